#include "engine/study_record.hpp"

#include "engine/input_names.hpp"
#include "engine/json_text.hpp"
#include "engine/shortest_number.hpp"
#include "engine/study_figure_rows.hpp"
#include "engine/study_keys.hpp"

namespace rectifier::engine {

namespace {

using study::parameterCount;

StudyNode node(Single value) { return {value}; }
StudyNode node(std::uint64_t value) { return {value}; }
StudyNode node(std::string_view value) { return {std::string(value)}; }
StudyNode node(std::optional<Single> value) { return value ? node(*value) : StudyNode{}; }

StudyNode parametersOf(const study::Deviation& deviation) {
    StudyObject object;
    for (std::size_t k = 0; k < parameterCount; ++k) object.emplace_back(study::parameterKeys[k], node(deviation[k]));
    return {object};
}

StudyNode designOf(const DesignCase& c) {
    const std::optional<RegulatorNeeds>& regulator = c.supply.regulator;
    return {StudyObject{{"circuit", node(circuitName(c.circuit))},
                        {"core", node(namesOf(c.core).cyrillic)},
                        {"voltage", node(c.voltage)},
                        {"current", node(c.current)},
                        {"ripple", node(c.ripple)},
                        {"frequency", node(c.constants.supplyFrequency)},
                        {"diode_drop", node(c.constants.diodeDrop)},
                        {"flux_density", node(c.constants.fluxDensity)},
                        {"mains_tolerance", node(c.constants.mainsTolerance)},
                        {"winding_voltage", c.checked ? node(c.checked->windingVoltage) : StudyNode{}},
                        {"filter_capacitance", c.checked ? node(c.checked->capacitance) : StudyNode{}},
                        {"regulator_minimum_input", regulator ? node(regulator->minimumInput) : StudyNode{}},
                        {"regulator_output", regulator ? node(regulator->output) : StudyNode{}}}};
}

StudyNode spreadsOf(const study::Spreads& spreads) {
    StudyObject object;
    for (std::size_t k = 0; k < parameterCount; ++k) {
        const study::Spread& s = spreads[k];
        const bool normal = s.distribution == study::Distribution::Normal;
        object.emplace_back(study::parameterKeys[k],
                            StudyNode{StudyObject{
                                {study_keys::low, node(s.low)},
                                {study_keys::centre, node(s.centre)},
                                {study_keys::high, node(s.high)},
                                {study_keys::unit, node(study::parameterUnits[k])},
                                {study_keys::distribution, node(normal ? study_keys::normal : study_keys::uniform)}}});
    }
    return {object};
}

StudyObject figureHeading(std::size_t f) {
    const bool highest = study::figureWorst[f] == study::Worst::Highest;
    const auto figure = static_cast<study::Figure>(f);
    return {{study_keys::figure, node(studyFigureKey(figure))},
            {study_keys::unit, node(std::string_view(studyFigureUnit(figure)))},
            {study_keys::worst, node(highest ? study_keys::highest : study_keys::lowest)}};
}

StudyNode cornersOf(const StudyResult& result) {
    StudyList corners;
    for (const study::WorstCorner& corner : result.corners) {
        const std::size_t f = study::indexOf(corner.figure);
        StudyObject object = figureHeading(f);
        object.emplace_back(study_keys::nominal, result.nominal ? node((*result.nominal)[f]) : StudyNode{});
        object.emplace_back(study_keys::value, node(corner.worst.value));
        object.emplace_back(study_keys::cornersEvaluated, node(std::uint64_t{corner.cornersEvaluated}));
        object.emplace_back(study_keys::corner, parametersOf(corner.worst.deviation));
        corners.push_back({object});
    }
    return {corners};
}

StudyNode sampleOf(const std::optional<study::Sample>& sample) {
    if (!sample) return {};
    return {StudyObject{{study_keys::sample, node(sample->index)},
                        {study_keys::parameters, parametersOf(sample->deviation)}}};
}

StudyNode figureStatisticsOf(std::size_t f, const study::FigureStatistics& statistics) {
    const study::FigureSummary summary = study::summaryOf(statistics);
    StudyObject object = figureHeading(f);
    object.emplace_back(study_keys::count, node(summary.count));
    const bool any = summary.count > 0;
    const auto figure = [any](Single value) { return any ? node(value) : StudyNode{}; };
    object.emplace_back(study_keys::minimum, figure(summary.minimum));
    object.emplace_back(study_keys::maximum, figure(summary.maximum));
    object.emplace_back(study_keys::mean, figure(summary.mean));
    object.emplace_back(study_keys::standardDeviation, figure(summary.standardDeviation));
    for (std::size_t p = 0; p < study::percentileLevels.size(); ++p) {
        object.emplace_back(study_keys::percentile(p), figure(summary.percentiles[p]));
    }
    if (summary.worst) {
        StudyObject worst{{study_keys::value, node(summary.worst->value)},
                          {study_keys::sample, node(summary.worst->sample.index)},
                          {study_keys::parameters, parametersOf(summary.worst->sample.deviation)}};
        object.emplace_back(study_keys::worstSample, StudyNode{worst});
    } else {
        object.emplace_back(study_keys::worstSample, StudyNode{});
    }
    return {object};
}

StudyNode monteCarloOf(const StudyResult& result) {
    const study::PartialStatistics& statistics = *result.monteCarlo;
    StudyObject object{{study_keys::samples, node(statistics.sampleCount)},
                       {study_keys::seed, node(result.seed)},
                       {study_keys::simulated, node(result.simulated ? study_keys::yes : study_keys::no)},
                       {study_keys::failures, node(statistics.failures)},
                       {study_keys::firstFailure, sampleOf(statistics.firstFailure)}};
    StudyList figures;
    for (const study::Figure figure : result.figures) {
        const std::size_t f = study::indexOf(figure);
        figures.push_back(figureStatisticsOf(f, statistics.figures[f]));
    }
    object.emplace_back(study_keys::figures, StudyNode{figures});
    StudyList limits;
    for (std::size_t l = 0; l < result.limits.size(); ++l) {
        const std::uint64_t within = statistics.withinLimit[l];
        const Single yield =
            static_cast<Single>(static_cast<double>(within) / static_cast<double>(statistics.sampleCount));
        limits.push_back({StudyObject{{study_keys::limit, node(limitText(result.limits[l]))},
                                      {study_keys::within, node(within)},
                                      {study_keys::yield, node(yield)}}});
    }
    object.emplace_back(study_keys::limits, StudyNode{limits});
    return {object};
}

void appendJson(std::string& text, const StudyNode& node) {
    std::visit(
        [&text](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                text += "null";
            } else if constexpr (std::is_same_v<T, Single>) {
                text += shortestText(value);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                text += std::to_string(value);
            } else if constexpr (std::is_same_v<T, std::string>) {
                appendJsonString(text, value);
            } else if constexpr (std::is_same_v<T, StudyList>) {
                text += '[';
                for (std::size_t k = 0; k < value.size(); ++k) {
                    if (k > 0) text += ',';
                    appendJson(text, value[k]);
                }
                text += ']';
            } else {
                text += '{';
                for (std::size_t k = 0; k < value.size(); ++k) {
                    if (k > 0) text += ',';
                    appendJsonString(text, value[k].first);
                    text += ':';
                    appendJson(text, value[k].second);
                }
                text += '}';
            }
        },
        node.value);
}

}  // namespace

std::string limitText(const study::Limit& limit) {
    return std::string(studyFigureKey(limit.figure)) + (limit.atLeast ? ">=" : "<=") + shortestText(limit.bound);
}

StudyNode studyRecord(const StudyResult& result) {
    StudyObject object{{study_keys::design, designOf(result.designCase)}};
    if (result.error.empty()) {
        object.emplace_back(study_keys::spreads, spreadsOf(result.spreads));
        object.emplace_back(study_keys::corners, cornersOf(result));
        if (result.monteCarlo) object.emplace_back(study_keys::monteCarlo, monteCarloOf(result));
        object.emplace_back(study_keys::error, StudyNode{});
    } else {
        object.emplace_back(study_keys::error, node(std::string_view(result.error)));
    }
    return {object};
}

std::string studyJson(const StudyNode& record) {
    std::string text;
    appendJson(text, record);
    text += '\n';
    return text;
}

}  // namespace rectifier::engine

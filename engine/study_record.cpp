#include "engine/study_record.hpp"

#include "engine/input_names.hpp"
#include "engine/json_text.hpp"
#include "engine/shortest_number.hpp"
#include "engine/study_figure_rows.hpp"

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
                            StudyNode{StudyObject{{"low", node(s.low)},
                                                  {"centre", node(s.centre)},
                                                  {"high", node(s.high)},
                                                  {"unit", node(study::parameterUnits[k])},
                                                  {"distribution", node(normal ? "normal" : "uniform")}}});
    }
    return {object};
}

StudyObject figureHeading(std::size_t f) {
    const bool highest = study::figureWorst[f] == study::Worst::Highest;
    const auto figure = static_cast<study::Figure>(f);
    return {{"figure", node(studyFigureKey(figure))},
            {"unit", node(std::string_view(studyFigureUnit(figure)))},
            {"worst", node(highest ? "highest" : "lowest")}};
}

StudyNode cornersOf(const StudyResult& result) {
    StudyList corners;
    for (const study::WorstCorner& corner : result.corners) {
        const std::size_t f = study::indexOf(corner.figure);
        StudyObject object = figureHeading(f);
        object.emplace_back("nominal", result.nominal ? node((*result.nominal)[f]) : StudyNode{});
        object.emplace_back("value", node(corner.worst.value));
        object.emplace_back("corners_evaluated", node(std::uint64_t{corner.cornersEvaluated}));
        object.emplace_back("corner", parametersOf(corner.worst.deviation));
        corners.push_back({object});
    }
    return {corners};
}

StudyNode sampleOf(const std::optional<study::Sample>& sample) {
    if (!sample) return {};
    return {StudyObject{{"sample", node(sample->index)}, {"parameters", parametersOf(sample->deviation)}}};
}

StudyNode figureStatisticsOf(std::size_t f, const study::FigureStatistics& statistics) {
    const study::FigureSummary summary = study::summaryOf(statistics);
    StudyObject object = figureHeading(f);
    object.emplace_back("count", node(summary.count));
    const bool any = summary.count > 0;
    const auto figure = [any](Single value) { return any ? node(value) : StudyNode{}; };
    object.emplace_back("min", figure(summary.minimum));
    object.emplace_back("max", figure(summary.maximum));
    object.emplace_back("mean", figure(summary.mean));
    object.emplace_back("standard_deviation", figure(summary.standardDeviation));
    for (std::size_t p = 0; p < study::percentileLevels.size(); ++p) {
        object.emplace_back("p" + std::to_string(study::percentileLevels[p]), figure(summary.percentiles[p]));
    }
    if (summary.worst) {
        StudyObject worst{{"value", node(summary.worst->value)},
                          {"sample", node(summary.worst->sample.index)},
                          {"parameters", parametersOf(summary.worst->sample.deviation)}};
        object.emplace_back("worst_sample", StudyNode{worst});
    } else {
        object.emplace_back("worst_sample", StudyNode{});
    }
    return {object};
}

StudyNode monteCarloOf(const StudyResult& result) {
    const study::PartialStatistics& statistics = *result.monteCarlo;
    StudyObject object{{"samples", node(statistics.sampleCount)},
                       {"seed", node(result.seed)},
                       {"simulated", node(result.simulated ? "yes" : "no")},
                       {"failures", node(statistics.failures)},
                       {"first_failure", sampleOf(statistics.firstFailure)}};
    StudyList figures;
    for (const study::Figure figure : result.figures) {
        const std::size_t f = study::indexOf(figure);
        figures.push_back(figureStatisticsOf(f, statistics.figures[f]));
    }
    object.emplace_back("figures", StudyNode{figures});
    StudyList limits;
    for (std::size_t l = 0; l < result.limits.size(); ++l) {
        const std::uint64_t within = statistics.withinLimit[l];
        const Single yield =
            static_cast<Single>(static_cast<double>(within) / static_cast<double>(statistics.sampleCount));
        limits.push_back({StudyObject{
            {"limit", node(limitText(result.limits[l]))}, {"within", node(within)}, {"yield", node(yield)}}});
    }
    object.emplace_back("limits", StudyNode{limits});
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
    StudyObject object{{"design", designOf(result.designCase)}};
    if (result.error.empty()) {
        object.emplace_back("spreads", spreadsOf(result.spreads));
        object.emplace_back("corners", cornersOf(result));
        if (result.monteCarlo) object.emplace_back("monte_carlo", monteCarloOf(result));
        object.emplace_back("error", StudyNode{});
    } else {
        object.emplace_back("error", node(std::string_view(result.error)));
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

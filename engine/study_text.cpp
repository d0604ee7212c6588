// A tolerance study for people: the design and its spreads, each figure's worst corner
// with the parameters that move it, and the Monte Carlo statistics and yields.

#include <string>

#include "engine/input_names.hpp"
#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"
#include "engine/study_figure_rows.hpp"
#include "engine/study_keys.hpp"
#include "engine/study_record.hpp"
#include "engine/study_writers.hpp"

namespace rectifier::engine {

namespace {

using study::parameterCount;

std::string labelOf(std::string_view key) {
    std::string label(key);
    for (char& c : label) c = c == '_' ? ' ' : c;
    return label;
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string figureLabel(std::size_t f) {
    const auto figure = static_cast<study::Figure>(f);
    return labelOf(studyFigureKey(figure)) + ", " + studyFigureUnit(figure);
}

// "+10 %", "-20 %", "1.1 V".
std::string parameterValue(std::size_t k, Single value, int digits) {
    const bool percent = k < 3;
    const std::string number = roundedText(value, digits);
    return (percent && value > 0 ? "+" : "") + number + " " + std::string(study::parameterUnits[k]);
}

std::string parametersText(const study::Deviation& deviation, int digits,
                           const std::function<bool(std::size_t)>& shown) {
    std::string text;
    for (std::size_t k = 0; k < parameterCount; ++k) {
        if (!shown(k)) continue;
        if (!text.empty()) text += ", ";
        text += labelOf(study::parameterKeys[k]) + " " + parameterValue(k, deviation[k], digits);
    }
    return text.empty() ? "every part at its nominal" : text;
}

void appendSpreads(std::string& text, const StudyResult& result, int digits) {
    const DesignCase& c = result.designCase;
    if (c.checked) {
        const Single microfarads = static_cast<Single>(Extended{c.checked->capacitance} * 1000000);
        text += "Tolerance study of the supply as built: " + std::string(circuitName(c.circuit)) + ", winding " +
                shortestText(c.checked->windingVoltage) + " V, C " + roundedText(microfarads, 9) + " µF, I0 " +
                shortestText(c.current) + " A";
        text += result.error.empty()
                    ? ": U " + roundedText(c.voltage, digits) + " V, ripple " + roundedText(c.ripple, digits) + " %\n"
                    : "\n";
    } else {
        text += "Tolerance study of the design: " + std::string(circuitName(c.circuit)) + ", " +
                std::string(namesOf(c.core).cyrillic) + ", U0 " + shortestText(c.voltage) + " V, I0 " +
                shortestText(c.current) + " A, ripple " + shortestText(c.ripple) + " %\n";
    }
    if (const std::optional<RegulatorNeeds>& regulator = c.supply.regulator) {
        text += "  regulator: minimum input " + shortestText(regulator->minimumInput) + " V" +
                (regulator->output ? ", output " + shortestText(*regulator->output) + " V" : std::string()) + "\n";
    }
    if (!result.error.empty()) {
        text += "error: " + result.error + "\n";
        return;
    }
    for (std::size_t k = 0; k < parameterCount; ++k) {
        const study::Spread& s = result.spreads[k];
        text += "  " + padded(labelOf(study::parameterKeys[k]), 20);
        if (s.low == s.high) {
            text += parameterValue(k, s.low, digits) + "\n";
            continue;
        }
        text += parameterValue(k, s.low, digits) + " to " + parameterValue(k, s.high, digits) +
                (s.distribution == study::Distribution::Normal ? ", normal (ends at 3 sigma)" : ", uniform") + "\n";
    }
}

constexpr std::size_t labelWidth = 36;
constexpr std::size_t numberWidth = 11;

// A number's text right-aligned in its column.
std::string aligned(std::string_view text) {
    return std::string(text.size() < numberWidth ? numberWidth - text.size() : 1, ' ') + std::string(text);
}

std::string number(Single value, int digits) { return aligned(roundedText(value, digits)); }

void appendCorners(std::string& text, const StudyResult& result, int digits) {
    text += "\nWorst corners\n" + padded("", labelWidth) + aligned(study_keys::nominal) + aligned(study_keys::worst) +
            "  at\n";
    for (const CornerLine& line : cornerLines(result, digits)) {
        text += padded(line.figure + ", " + line.unit, labelWidth);
        text += line.nominal.empty() ? std::string(numberWidth, ' ') : aligned(line.nominal);
        text += line.worst ? aligned(*line.worst) : "   no cut-off angle";
        text += "  " + line.corner + "\n";
    }
}

void appendMonteCarlo(std::string& text, const StudyResult& result, int digits) {
    const study::PartialStatistics& statistics = *result.monteCarlo;
    text += "\nMonte Carlo" + std::string(result.simulated ? " simulated in ngspice" : "") + ": " +
            std::to_string(statistics.sampleCount) + " samples, seed " + std::to_string(result.seed) + ", " +
            std::to_string(statistics.failures) +
            (result.simulated ? " without figures (no cut-off angle, or the simulation failed)\n"
                              : " without a cut-off angle\n");
    if (statistics.firstFailure) {
        text += "  the first: sample " + std::to_string(statistics.firstFailure->index) + ", " +
                parametersText(statistics.firstFailure->deviation, digits, [](std::size_t) { return true; }) + "\n";
    }
    text += padded("", labelWidth);
    using namespace std::string_view_literals;
    for (const std::string_view heading : {study_keys::minimum, "1 %"sv, "5 %"sv, "50 %"sv, "95 %"sv, "99 %"sv,
                                           study_keys::maximum, study_keys::mean, "std dev"sv}) {
        text += aligned(heading);
    }
    text += "\n";
    for (const study::Figure figure : result.figures) {
        const std::size_t f = study::indexOf(figure);
        const study::FigureSummary s = study::summaryOf(statistics.figures[f]);
        text += padded(figureLabel(f), labelWidth);
        if (s.count == 0) {
            text += "  no sample has it\n";
            continue;
        }
        text += number(s.minimum, digits);
        for (const Single p : s.percentiles) text += number(p, digits);
        text += number(s.maximum, digits) + number(s.mean, digits) + number(s.standardDeviation, digits) + "\n";
    }
    text += "\nWorst samples\n";
    for (const study::Figure figure : result.figures) {
        const std::size_t f = study::indexOf(figure);
        const std::optional<study::WorstSample>& worst = statistics.figures[f].worst;
        if (!worst) continue;
        text += padded(figureLabel(f), labelWidth) + number(worst->value, digits) + "  sample " +
                std::to_string(worst->sample.index) + ": " +
                parametersText(worst->sample.deviation, digits,
                               [&](std::size_t k) {
                                   return movesFigure(result.spreads, figure, static_cast<study::Parameter>(k));
                               }) +
                "\n";
    }
    if (result.limits.empty()) return;
    text += "\nYield\n";
    for (std::size_t l = 0; l < result.limits.size(); ++l) {
        const std::uint64_t within = statistics.withinLimit[l];
        const double share = 100 * static_cast<double>(within) / static_cast<double>(statistics.sampleCount);
        text += "  " + padded(limitText(result.limits[l]), labelWidth - 2) +
                roundedText(static_cast<Single>(share), digits) + " % (" + std::to_string(within) + " of " +
                std::to_string(statistics.sampleCount) + ")\n";
    }
}

}  // namespace

std::vector<CornerLine> cornerLines(const StudyResult& result, int digits) {
    std::vector<CornerLine> lines;
    for (const study::WorstCorner& corner : result.corners) {
        const std::size_t f = study::indexOf(corner.figure);
        CornerLine line{.figure = labelOf(studyFigureKey(corner.figure)), .unit = studyFigureUnit(corner.figure)};
        if (result.nominal) line.nominal = roundedText((*result.nominal)[f], digits);
        if (corner.worst.value) line.worst = roundedText(*corner.worst.value, digits);
        line.corner = parametersText(corner.worst.deviation, digits, [&](std::size_t k) {
            return movesFigure(result.spreads, corner.figure, static_cast<study::Parameter>(k));
        });
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string studyText(const StudyResult& result, int digits) {
    std::string text;
    appendSpreads(text, result, digits);
    if (!result.error.empty()) return text;
    appendCorners(text, result, digits);
    if (result.monteCarlo) appendMonteCarlo(text, result, digits);
    return text;
}

void writeStudy(const StudyResult& result, OutputFormat format, int digits, const TextEncoder& encoder,
                ByteOutput& output) {
    switch (format) {
        case OutputFormat::Text: output.write(encoder(studyText(result, digits))); break;
        case OutputFormat::Csv: output.write(studyCsv(result)); break;
        case OutputFormat::Json: output.write(studyJson(studyRecord(result))); break;
    }
}

}  // namespace rectifier::engine

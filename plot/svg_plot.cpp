#include "plot/svg_plot.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <vector>

#include "plot/axis_scale.hpp"
#include "plot/curve_style.hpp"
#include "plot/svg_text.hpp"

namespace rectifier {

namespace {

constexpr double canvasWidth = 760;
constexpr double plotLeft = 80;
constexpr double plotTop = 50;
constexpr double plotWidth = 640;
constexpr double plotHeight = 360;
constexpr double plotBottom = plotTop + plotHeight;
constexpr double legendTop = plotBottom + 70;
constexpr double rowHeight = 20;
constexpr double tickLength = 5;
constexpr std::size_t noteWidth = 88;  // characters of a note row that fit right of plotLeft

// The scales of both axes and the mapping of a point to the picture.
struct Frame {
    AxisScale current;
    AxisScale voltage;

    double xOf(double amperes) const {
        return plotLeft + (amperes - current.low()) / (current.high() - current.low()) * plotWidth;
    }
    double yOf(double volts) const {
        return plotBottom - (volts - voltage.low()) / (voltage.high() - voltage.low()) * plotHeight;
    }
};

// Currents from zero to the largest asked for (with a voltage or not) or rated;
// voltages over every plotted and rated voltage.
Frame frameOf(std::span<const PlottedDesign> designs) {
    double highestCurrent = 0;
    double lowestVoltage = std::numeric_limits<double>::infinity();
    double highestVoltage = -lowestVoltage;
    const auto include = [&](double amperes, double volts) {
        highestCurrent = std::max(highestCurrent, amperes);
        lowestVoltage = std::min(lowestVoltage, volts);
        highestVoltage = std::max(highestVoltage, volts);
    };
    for (const PlottedDesign& design : designs) {
        include(design.input.loadCurrent, design.input.outputVoltage);
        for (const CurvePoint& point : design.points) {
            highestCurrent = std::max(highestCurrent, static_cast<double>(point.current));
            if (point.voltage) include(point.current, *point.voltage);
        }
    }
    if (lowestVoltage > highestVoltage) lowestVoltage = highestVoltage = 0;
    return {axisScaleCovering(0, highestCurrent), axisScaleCovering(lowestVoltage, highestVoltage)};
}

void appendLine(std::string& svg, double x1, double y1, double x2, double y2, std::string_view style) {
    svg += "<line x1=\"" + coordinateText(x1) + "\" y1=\"" + coordinateText(y1) + "\" x2=\"" +
           coordinateText(x2) + "\" y2=\"" + coordinateText(y2) + "\" " + std::string(style) + "/>\n";
}

void appendText(std::string& svg, double x, double y, std::string_view attributes,
                std::string_view text) {
    svg += "<text x=\"" + coordinateText(x) + "\" y=\"" + coordinateText(y) + "\" " +
           std::string(attributes) + ">" + escapedXml(text) + "</text>\n";
}

constexpr std::string_view gridStyle = "stroke=\"#dddddd\" stroke-width=\"1\"";
constexpr std::string_view axisStyle = "stroke=\"#000000\" stroke-width=\"1\"";

// The grid line, tick and label of every current tick.
void appendCurrentTicks(std::string& svg, const Frame& frame) {
    const std::vector<std::string> labels = tickLabels(frame.current);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const double x = frame.xOf(static_cast<double>(frame.current.firstTick + static_cast<long>(k)) *
                                   frame.current.step);
        appendLine(svg, x, plotTop, x, plotBottom, gridStyle);
        appendLine(svg, x, plotBottom, x, plotBottom + tickLength, axisStyle);
        appendText(svg, x, plotBottom + 20, "text-anchor=\"middle\"", labels[k]);
    }
}

// The grid line, tick and label of every voltage tick.
void appendVoltageTicks(std::string& svg, const Frame& frame) {
    const std::vector<std::string> labels = tickLabels(frame.voltage);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const double y = frame.yOf(static_cast<double>(frame.voltage.firstTick + static_cast<long>(k)) *
                                   frame.voltage.step);
        appendLine(svg, plotLeft, y, plotLeft + plotWidth, y, gridStyle);
        appendLine(svg, plotLeft - tickLength, y, plotLeft, y, axisStyle);
        appendText(svg, plotLeft - 9, y + 4, "text-anchor=\"end\"", labels[k]);
    }
}

// How far the voltage labels reach left of the canvas: the width of their characters
// beyond the four that fit between the axis and its name (a digit of the 13-pixel font
// is about 7.5 pixels wide). The picture is widened to the left by as much.
double labelOverhang(const Frame& frame) {
    constexpr std::size_t fittingCharacters = 4;
    constexpr double characterWidth = 7.5;
    std::size_t widest = 0;
    for (const std::string& label : tickLabels(frame.voltage)) widest = std::max(widest, label.size());
    return widest > fittingCharacters ? static_cast<double>(widest - fittingCharacters) * characterWidth : 0;
}

// The title, the frame of the plot area and the names of the axes with their units; the
// voltage axis's name `overhang` further left.
void appendAxes(std::string& svg, double overhang) {
    appendText(svg, plotLeft + plotWidth / 2, 30, "text-anchor=\"middle\" font-size=\"16\"",
               "Load characteristic");
    svg += "<rect x=\"" + coordinateText(plotLeft) + "\" y=\"" + coordinateText(plotTop) +
           "\" width=\"" + coordinateText(plotWidth) + "\" height=\"" + coordinateText(plotHeight) +
           "\" fill=\"none\" " + std::string(axisStyle) + "/>\n";
    appendText(svg, plotLeft + plotWidth / 2, plotBottom + 45, "text-anchor=\"middle\"",
               "Load current I, A");
    const std::string middle = coordinateText(plotTop + plotHeight / 2);
    const std::string titleX = overhang == 0 ? "24" : coordinateText(24 - overhang);
    svg += "<text x=\"0\" y=\"0\" text-anchor=\"middle\" transform=\"translate(" + titleX + " " + middle +
           ") rotate(-90)\">" + escapedXml("Output voltage U, V") + "</text>\n";
}

// The points of a design with a voltage, by rising current: the load currents may be
// given in any order, and U is a function of I, so the curve joins them left to right.
std::vector<CurvePoint> pointsByCurrent(const PlottedDesign& design) {
    std::vector<CurvePoint> points;
    for (const CurvePoint& point : design.points) {
        if (point.voltage) points.push_back(point);
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const CurvePoint& a, const CurvePoint& b) { return a.current < b.current; });
    return points;
}

// The curve through every loaded point with a voltage, a marker on each; the no-load
// point a hollow marker of its own (the method gives nothing between no load and
// 0.1 · I0 to join it by); then the rated point (I0, U0) as a ring.
void appendCurve(std::string& svg, const Frame& frame, const PlottedDesign& design,
                 std::size_t index) {
    std::string path;
    std::string markers;
    for (const CurvePoint& point : pointsByCurrent(design)) {
        const double x = frame.xOf(point.current);
        const double y = frame.yOf(*point.voltage);
        const bool noLoad = point.current == 0;
        markers += curveMarker(index, x, y, noLoad);
        if (noLoad) continue;
        path += (path.empty() ? "M " : " L ") + coordinateText(x) + " " + coordinateText(y);
    }
    if (!path.empty()) {
        svg += "<path d=\"" + path + "\" fill=\"none\" stroke-width=\"2\" " + curveStroke(index) + "/>\n";
    }
    svg += markers;
    if (!design.error.empty()) return;
    svg += "<circle cx=\"" + coordinateText(frame.xOf(design.input.loadCurrent)) + "\" cy=\"" +
           coordinateText(frame.yOf(design.input.outputVoltage)) +
           "\" r=\"6\" fill=\"none\" stroke-width=\"2\" " + curveStroke(index) + "/>\n";
}

bool hasNoLoadPoint(std::span<const PlottedDesign> designs) {
    for (const PlottedDesign& design : designs) {
        for (const CurvePoint& point : design.points) {
            if (point.current == 0 && point.voltage) return true;
        }
    }
    return false;
}

// One row per design: a stretch of its line with its marker, and its name; then what
// the ring and the hollow marker mean.
double appendLegend(std::string& svg, std::span<const PlottedDesign> designs, const VaryingConstants& varying) {
    double y = legendTop;
    for (std::size_t k = 0; k < designs.size(); ++k, y += rowHeight) {
        appendLine(svg, plotLeft, y - 4, plotLeft + 30, y - 4, "stroke-width=\"2\" " + curveStroke(k));
        svg += curveMarker(k, plotLeft + 15, y - 4);
        appendText(svg, plotLeft + 40, y, "", legendText(designs[k], varying));
    }
    svg += "<circle cx=\"" + coordinateText(plotLeft + 15) + "\" cy=\"" + coordinateText(y - 4) +
           "\" r=\"6\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>\n";
    appendText(svg, plotLeft + 40, y, "", "rated point (I0, U0)");
    y += rowHeight;
    if (hasNoLoadPoint(designs)) {
        svg += curveMarker(6, plotLeft + 15, y - 4, true);  // the black one
        appendText(svg, plotLeft + 40, y, "", "no load, not joined: nothing is computed between 0 and 0.1 · I0");
        y += rowHeight;
    }
    return y;
}

// What the curves leave out: a design without any curve, or the currents without a
// cut-off angle.
std::vector<std::string> noteLines(std::span<const PlottedDesign> designs, const VaryingConstants& varying) {
    std::vector<std::string> lines;
    for (const PlottedDesign& design : designs) {
        if (!design.error.empty()) {
            lines.push_back(legendText(design, varying) + ": " + design.error + ", no curve");
            continue;
        }
        std::string currents;
        for (const CurvePoint& point : design.points) {
            if (point.voltage) continue;
            if (!currents.empty()) currents += ", ";
            currents += shortestText(point.current);
        }
        if (!currents.empty()) {
            lines.push_back(legendText(design, varying) + ": no cut-off angle at " + currents + " A, left out");
        }
    }
    return lines;
}

// The characters of UTF-8 text (its bytes that start a character).
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// `text` in rows of at most `width` characters where it can be broken after ", " (SVG
// text does not wrap); a piece without such a break stays whole.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> rows{""};
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t comma = text.find(", ", start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma + 2;
        const std::string piece = text.substr(start, end - start);
        if (!rows.back().empty() && characterCount(rows.back()) + characterCount(piece) > width) {
            rows.emplace_back();
        }
        rows.back() += piece;
        start = end;
    }
    for (std::string& row : rows) {
        if (row.ends_with(' ')) row.pop_back();
    }
    return rows;
}

}  // namespace

VaryingConstants varyingConstantsOf(std::span<const PlottedDesign> designs) {
    VaryingConstants varying;
    if (designs.empty()) return varying;
    const DesignConstants& first = designs.front().constants;
    for (const PlottedDesign& design : designs) {
        varying.frequency |= design.constants.supplyFrequency != first.supplyFrequency;
        varying.diodeDrop |= design.constants.diodeDrop != first.diodeDrop;
        varying.fluxDensity |= design.constants.fluxDensity != first.fluxDensity;
        varying.mainsTolerance |= design.constants.mainsTolerance != first.mainsTolerance;
    }
    return varying;
}

std::string legendText(const PlottedDesign& design, const VaryingConstants& varying) {
    const DesignConstants& c = design.constants;
    std::string text = design.circuit + ", " + design.core + ", U0 = " + shortestText(design.input.outputVoltage) +
                       " V, I0 = " + shortestText(design.input.loadCurrent) + " A, ripple " +
                       shortestText(design.ripplePercent) + " %";
    if (varying.frequency) text += ", " + shortestText(c.supplyFrequency) + " Hz";
    if (varying.diodeDrop) text += ", diode drop " + shortestText(c.diodeDrop) + " V";
    if (varying.fluxDensity) text += ", " + shortestText(c.fluxDensity) + " T";
    if (varying.mainsTolerance) text += ", mains ±" + shortestText(c.mainsTolerance) + " %";
    return text;
}

std::string loadCharacteristicSvg(std::span<const PlottedDesign> designs) {
    const Frame frame = frameOf(designs);
    std::string body;
    appendCurrentTicks(body, frame);
    appendVoltageTicks(body, frame);
    const double overhang = labelOverhang(frame);
    appendAxes(body, overhang);
    for (std::size_t k = 0; k < designs.size(); ++k) appendCurve(body, frame, designs[k], k);
    const VaryingConstants varying = varyingConstantsOf(designs);
    double y = appendLegend(body, designs, varying);
    for (const std::string& line : noteLines(designs, varying)) {
        const std::vector<std::string> rows = wrapped(line, noteWidth);
        for (std::size_t k = 0; k < rows.size(); ++k, y += rowHeight) {
            appendText(body, k == 0 ? plotLeft : plotLeft + 20, y, "class=\"note\"", rows[k]);
        }
    }
    const std::string height = coordinateText(y);
    const std::string width = coordinateText(canvasWidth + overhang);
    const std::string left = overhang == 0 ? "0" : coordinateText(-overhang);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + width +
           "\" height=\"" + height + "\" viewBox=\"" + left + " 0 " + width + " " + height +
           "\" font-family=\"sans-serif\" font-size=\"13\">\n"
           "<rect " + (overhang == 0 ? "" : "x=\"" + left + "\" ") +
           "width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" + body + "</svg>\n";
}

}  // namespace rectifier

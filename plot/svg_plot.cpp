#include "plot/svg_plot.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "plot/curve_groups.hpp"
#include "plot/curve_style.hpp"
#include "plot/svg_text.hpp"

namespace rectifier {

namespace {

constexpr double rowHeight = 20;
constexpr double tickLength = 5;
constexpr double titleTop = 30;
constexpr double plotTopBelowTitle = 20;  // from the title's last row to the plot area
// The characters of a row that fit: of the 16-pixel title across the plot, of a note
// right of plotLeft, of a legend entry right of its sample (about 8.2 and 7.2 pixels a
// character).
std::size_t titleWidth(double plotWidth) { return static_cast<std::size_t>(plotWidth / 8.2); }
std::size_t noteWidth(double plotWidth) { return static_cast<std::size_t>((plotWidth + plotRightMargin) / 7.7); }
std::size_t legendWidth(double plotWidth) { return static_cast<std::size_t>((plotWidth - 35) / 7.2); }
constexpr double markerSpacing = 9;       // between no-load markers set side by side
constexpr std::size_t spreadMarkers = 3;  // no-load markers side by side; more are counted

void appendLine(std::string& svg, double x1, double y1, double x2, double y2, std::string_view style) {
    svg += "<line x1=\"" + coordinateText(x1) + "\" y1=\"" + coordinateText(y1) + "\" x2=\"" + coordinateText(x2) +
           "\" y2=\"" + coordinateText(y2) + "\" " + std::string(style) + "/>\n";
}

void appendText(std::string& svg, double x, double y, std::string_view attributes, std::string_view text) {
    svg += "<text x=\"" + coordinateText(x) + "\" y=\"" + coordinateText(y) + "\" " + std::string(attributes) + ">" +
           escapedXml(text) + "</text>\n";
}

constexpr std::string_view minorGridStyle = "stroke=\"#eeeeee\" stroke-width=\"1\"";
constexpr std::string_view gridStyle = "stroke=\"#cccccc\" stroke-width=\"1\"";
constexpr std::string_view axisStyle = "stroke=\"#000000\" stroke-width=\"1\"";

// The axis values of the scale's ticks, and of the minor grid between them: five
// parts of a step of 1 or 5, four of a step of 2.
std::vector<double> tickValues(const AxisScale& scale) {
    std::vector<double> values;
    for (long tick = scale.firstTick; tick <= scale.lastTick; ++tick)
        values.push_back(static_cast<double>(tick) * scale.step);
    return values;
}

std::vector<double> minorValues(const AxisScale& scale) {
    const int parts = scale.stepMantissa == 2 ? 4 : 5;
    std::vector<double> values;
    for (long tick = scale.firstTick; tick < scale.lastTick; ++tick) {
        for (int part = 1; part < parts; ++part) {
            values.push_back((static_cast<double>(tick) + static_cast<double>(part) / parts) * scale.step);
        }
    }
    return values;
}

// The grid lines, ticks and labels of both axes.
void appendTicks(std::string& svg, const PlotFrame& frame) {
    const double top = frame.top();
    const double bottom = frame.bottom();
    const double right = frame.right();
    for (const double value : minorValues(frame.currentScale())) {
        appendLine(svg, frame.xOf(value), top, frame.xOf(value), bottom, minorGridStyle);
    }
    for (const double value : minorValues(frame.voltageScale())) {
        appendLine(svg, plotLeft, frame.yOf(value), right, frame.yOf(value), minorGridStyle);
    }
    const std::vector<std::string> currentLabels = tickLabels(frame.currentScale());
    const std::vector<double> currents = tickValues(frame.currentScale());
    for (std::size_t k = 0; k < currents.size(); ++k) {
        const double x = frame.xOf(currents[k]);
        appendLine(svg, x, top, x, bottom, gridStyle);
        appendLine(svg, x, bottom, x, bottom + tickLength, axisStyle);
        appendText(svg, x, bottom + 20, "text-anchor=\"middle\"", currentLabels[k]);
    }
    const std::vector<std::string> voltageLabels = tickLabels(frame.voltageScale());
    const std::vector<double> voltages = tickValues(frame.voltageScale());
    for (std::size_t k = 0; k < voltages.size(); ++k) {
        const double y = frame.yOf(voltages[k]);
        appendLine(svg, plotLeft, y, right, y, gridStyle);
        appendLine(svg, plotLeft - tickLength, y, plotLeft, y, axisStyle);
        appendText(svg, plotLeft - 9, y + 4, "text-anchor=\"end\"", voltageLabels[k]);
    }
}

// How far the voltage labels reach left of the canvas: the width of their characters
// beyond the four that fit between the axis and its name (a digit of the 13-pixel font
// is about 7.5 pixels wide). The picture is widened to the left by as much.
double labelOverhang(const PlotFrame& frame) {
    constexpr std::size_t fittingCharacters = 4;
    constexpr double characterWidth = 7.5;
    std::size_t widest = 0;
    for (const std::string& label : tickLabels(frame.voltageScale())) widest = std::max(widest, label.size());
    return widest > fittingCharacters ? static_cast<double>(widest - fittingCharacters) * characterWidth : 0;
}

// The characters of UTF-8 text (its bytes that start a character).
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The pieces of `text` after each ", " or "; ", and a piece wider than `width` after
// each of its spaces.
std::vector<std::string> breakablePieces(const std::string& text, std::size_t width) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t comma = std::min(text.find(", ", start), text.find("; ", start));
        const std::size_t end = comma == std::string::npos ? text.size() : comma + 2;
        const std::string piece = text.substr(start, end - start);
        start = end;
        if (characterCount(piece) <= width) {
            pieces.push_back(piece);
            continue;
        }
        for (std::size_t from = 0; from < piece.size();) {
            const std::size_t space = piece.find(' ', from);
            const std::size_t to = space == std::string::npos ? piece.size() : space + 1;
            pieces.push_back(piece.substr(from, to - from));
            from = to;
        }
    }
    return pieces;
}

// `text` in rows of at most `width` characters where it can be broken, after ", " or
// "; " first (SVG text does not wrap); a word wider than a row stays whole.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> rows{""};
    for (const std::string& piece : breakablePieces(text, width)) {
        if (!rows.back().empty() && characterCount(rows.back()) + characterCount(piece) > width) rows.emplace_back();
        rows.back() += piece;
    }
    for (std::string& row : rows) {
        if (row.ends_with(' ')) row.pop_back();
    }
    return rows;
}

// "Load characteristic: bridge, ШЛ, U0 = 12 V, I0 = 1 A, ripple 5 %" for one design,
// "Load characteristic of 7 designs: bridge, ..." with what a sweep's designs share.
std::vector<std::string> titleRows(std::span<const PlottedDesign> designs, const DesignNaming& naming,
                                   double plotWidth) {
    std::string title = "Load characteristic";
    if (designs.size() > 1) title += " of " + std::to_string(designs.size()) + " designs";
    if (!naming.shared().empty()) title += ": " + naming.shared();
    return wrapped(title, titleWidth(plotWidth));
}

// The title, the frame of the plot area and the names of the axes with their units; the
// voltage axis's name `overhang` further left.
void appendAxes(std::string& svg, const PlotFrame& frame, const std::vector<std::string>& title, double overhang) {
    for (std::size_t k = 0; k < title.size(); ++k) {
        appendText(svg, plotLeft + frame.width() / 2, titleTop + rowHeight * static_cast<double>(k),
                   "text-anchor=\"middle\" font-size=\"16\"", title[k]);
    }
    svg += "<rect x=\"" + coordinateText(plotLeft) + "\" y=\"" + coordinateText(frame.top()) + "\" width=\"" +
           coordinateText(frame.width()) + "\" height=\"" + coordinateText(plotHeight) + "\" fill=\"none\" " +
           std::string(axisStyle) + "/>\n";
    appendText(svg, plotLeft + frame.width() / 2, frame.bottom() + 45, "text-anchor=\"middle\"",
               frame.axis() == PlotAxis::Relative ? "Load current relative to the rated, I / I0" : "Load current I, A");
    const std::string middle = coordinateText(frame.top() + plotHeight / 2);
    const std::string titleX = overhang == 0 ? "24" : coordinateText(24 - overhang);
    svg += "<text x=\"0\" y=\"0\" text-anchor=\"middle\" transform=\"translate(" + titleX + " " + middle +
           ") rotate(-90)\">" + escapedXml("Output voltage U, V") + "</text>\n";
}

std::string pathData(const std::vector<Pixel>& line) {
    std::string path;
    for (const Pixel& vertex : line) {
        path += (path.empty() ? "M " : " L ") + pixelText(vertex.x) + " " + pixelText(vertex.y);
    }
    return path;
}

double pixelX(const Pixel& place) { return static_cast<double>(place.x) / 100; }
double pixelY(const Pixel& place) { return static_cast<double>(place.y) / 100; }

// The line through every loaded point with a marker on each, then the rated point
// (I0, U0) as a ring.
void appendCurve(std::string& svg, const CurveGroup& group) {
    const DrawnCurve& curve = group.curve;
    if (!curve.line.empty()) {
        svg += "<path d=\"" + pathData(curve.line) + "\" fill=\"none\" stroke-width=\"2\" " + curveStroke(group.style) +
               "/>\n";
    }
    for (const Pixel& place : curve.markers) svg += curveMarker(group.style, pixelX(place), pixelY(place));
    if (!curve.rated) return;
    svg += "<circle cx=\"" + pixelText(curve.rated->x) + "\" cy=\"" + pixelText(curve.rated->y) +
           "\" r=\"6\" fill=\"none\" stroke-width=\"2\" " + curveStroke(group.style) + "/>\n";
}

// The hollow no-load markers. Those that would hide each other stand side by side to
// the left of I = 0, inside the frame's margin; a pile of more is counted beside it.
// Returns whether any pile was counted.
bool appendNoLoadMarkers(std::string& svg, const std::vector<CurveGroup>& groups) {
    std::vector<const CurveGroup*> loaded;
    for (const CurveGroup& group : groups) {
        if (group.curve.noLoad) loaded.push_back(&group);
    }
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const CurveGroup* a, const CurveGroup* b) { return a->curve.noLoad->y < b->curve.noLoad->y; });
    const long apart = static_cast<long>(markerSpacing * 100);
    bool counted = false;
    for (std::size_t first = 0; first < loaded.size();) {
        std::size_t end = first + 1;
        while (end < loaded.size() && loaded[end]->curve.noLoad->y - loaded[end - 1]->curve.noLoad->y < apart) ++end;
        for (std::size_t k = first; k < end; ++k) {
            const Pixel place = *loaded[k]->curve.noLoad;
            const double shift = markerSpacing * static_cast<double>(std::min(k - first, spreadMarkers - 1));
            svg += curveMarker(loaded[k]->style, pixelX(place) - shift, pixelY(place), true);
        }
        if (end - first > spreadMarkers) {
            const Pixel place = *loaded[first]->curve.noLoad;
            appendText(svg, pixelX(place) + 8, pixelY(place) + 4, "font-size=\"11\"",
                       "×" + std::to_string(end - first));
            counted = true;
        }
        first = end;
    }
    return counted;
}

// The rows of a legend entry right of its sample, from `y`; returns the row after them.
double appendLegendText(std::string& svg, double y, const std::string& text, const PlotFrame& frame) {
    for (const std::string& row : wrapped(text, legendWidth(frame.width()))) {
        appendText(svg, plotLeft + 40, y, "", row);
        y += rowHeight;
    }
    return y;
}

// One entry per curve, in the order of the curves at the right edge: a stretch of its
// line with its marker, and what sets it apart; then what the ring and the hollow
// marker mean.
double appendLegend(std::string& svg, std::span<const PlottedDesign> designs, const DesignNaming& naming,
                    const std::vector<CurveGroup>& groups, const PlotFrame& frame, bool counted) {
    double y = frame.bottom() + 70;
    bool noLoad = false;
    for (const CurveGroup& group : groups) {
        appendLine(svg, plotLeft, y - 4, plotLeft + 30, y - 4, "stroke-width=\"2\" " + curveStroke(group.style));
        svg += curveMarker(group.style, plotLeft + 15, y - 4);
        y = appendLegendText(svg, y, groupLabel(designs, naming, group), frame);
        noLoad = noLoad || group.curve.noLoad.has_value();
    }
    svg += "<circle cx=\"" + coordinateText(plotLeft + 15) + "\" cy=\"" + coordinateText(y - 4) +
           "\" r=\"6\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>\n";
    y = appendLegendText(svg, y, frame.axis() == PlotAxis::Relative ? "rated point (1, U0)" : "rated point (I0, U0)",
                         frame);
    if (noLoad) {
        svg += curveMarker(6, plotLeft + 15, y - 4, true);  // the black one
        y = appendLegendText(svg, y,
                             std::string("no load, not joined: nothing is computed between 0 and 0.1 · I0") +
                                 (counted ? "; ×N: N at one place" : ""),
                             frame);
    }
    return y;
}

// What the curves leave out: a design without any curve, or the currents without a
// cut-off angle.
std::vector<std::string> noteLines(std::span<const PlottedDesign> designs, const DesignNaming& naming) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < designs.size(); ++k) {
        const PlottedDesign& design = designs[k];
        if (!design.error.empty()) {
            lines.push_back(designLabel(designs, naming, k) + ": " + design.error + ", no curve");
            continue;
        }
        std::string currents;
        for (const CurvePoint& point : design.points) {
            if (point.voltage) continue;
            if (!currents.empty()) currents += ", ";
            currents += shortestText(point.current);
        }
        if (!currents.empty()) {
            lines.push_back(designLabel(designs, naming, k) + ": no cut-off angle at " + currents + " A, left out");
        }
    }
    return lines;
}

}  // namespace

std::string loadCharacteristicSvg(std::span<const PlottedDesign> designs, PlotAxis axis, double width) {
    const double pictureWidth = std::clamp(width, narrowestPictureWidth, widestPictureWidth);
    const double plotWidth = pictureWidth - plotLeft - plotRightMargin;
    const DesignNaming naming(designs);
    const std::vector<std::string> title = titleRows(designs, naming, plotWidth);
    const PlotFrame frame(designs, axis,
                          titleTop + rowHeight * static_cast<double>(title.size() - 1) + plotTopBelowTitle, plotWidth);
    std::string body;
    appendTicks(body, frame);
    const double overhang = labelOverhang(frame);
    appendAxes(body, frame, title, overhang);
    const std::vector<CurveGroup> groups = curveGroupsOf(designs, frame);
    std::vector<const CurveGroup*> inCallOrder;
    for (const CurveGroup& group : groups) inCallOrder.push_back(&group);
    std::sort(inCallOrder.begin(), inCallOrder.end(),
              [](const CurveGroup* a, const CurveGroup* b) { return a->style < b->style; });
    for (const CurveGroup* group : inCallOrder) appendCurve(body, *group);
    const bool counted = appendNoLoadMarkers(body, groups);
    double y = appendLegend(body, designs, naming, groups, frame, counted);
    for (const std::string& line : noteLines(designs, naming)) {
        const std::vector<std::string> rows = wrapped(line, noteWidth(plotWidth));
        for (std::size_t k = 0; k < rows.size(); ++k, y += rowHeight) {
            appendText(body, k == 0 ? plotLeft : plotLeft + 20, y, "class=\"note\"", rows[k]);
        }
    }
    const std::string height = coordinateText(y);
    const std::string canvasWidth = coordinateText(pictureWidth + overhang);
    const std::string left = overhang == 0 ? "0" : coordinateText(-overhang);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           canvasWidth + "\" height=\"" + height + "\" viewBox=\"" + left + " 0 " + canvasWidth + " " + height +
           "\" font-family=\"sans-serif\" font-size=\"13\">\n"
           "<rect " +
           (overhang == 0 ? "" : "x=\"" + left + "\" ") + "width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" + body +
           "</svg>\n";
}

}  // namespace rectifier

#include "plot/plot_frame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace rectifier {

namespace {

// The margins inside the frame: wide enough on the left for three no-load markers side by side.
constexpr double currentMargin = 24;
constexpr double voltageMargin = 10;

// The current scale of about ten ticks, or of five where its labels would not fit
// between the ticks (a character of the 13-pixel font is about 7.5 pixels wide).
AxisScale currentScaleCovering(double highest, double plotWidth) {
    const AxisScale fine = axisScaleCovering(0, highest);
    std::size_t widest = 0;
    for (const std::string& label : tickLabels(fine)) widest = std::max(widest, label.size());
    const double spacing = (plotWidth - 2 * currentMargin) / static_cast<double>(fine.lastTick - fine.firstTick);
    return static_cast<double>(widest) * 7.5 + 10 < spacing ? fine : axisScaleCovering(0, highest, 5);
}

}  // namespace

Pixel pixelOf(double x, double y) { return {std::lround(x * 100), std::lround(y * 100)}; }

std::string pixelText(long hundredths) {
    const long whole = std::labs(hundredths);
    std::string text = (hundredths < 0 ? "-" : "") + std::to_string(whole / 100) + ".";
    const long cents = whole % 100;
    return text + (cents < 10 ? "0" : "") + std::to_string(cents);
}

PlotFrame::PlotFrame(std::span<const PlottedDesign> designs, PlotAxis axis, double top, double width)
    : axis_(axis), top_(top), width_(width) {
    double highestCurrent = 0;
    double lowestVoltage = std::numeric_limits<double>::infinity();
    double highestVoltage = -lowestVoltage;
    const auto include = [&](double volts) {
        lowestVoltage = std::min(lowestVoltage, volts);
        highestVoltage = std::max(highestVoltage, volts);
    };
    for (const PlottedDesign& design : designs) {
        highestCurrent = std::max(highestCurrent, currentValue(design, design.input.loadCurrent));
        include(design.input.outputVoltage);
        for (const CurvePoint& point : design.points) {
            highestCurrent = std::max(highestCurrent, currentValue(design, point.current));
            if (point.voltage) include(*point.voltage);
        }
    }
    if (lowestVoltage > highestVoltage) lowestVoltage = highestVoltage = 0;
    current_ = currentScaleCovering(highestCurrent, width_);
    voltage_ = axisScaleCovering(lowestVoltage, highestVoltage);
}

double PlotFrame::currentValue(const PlottedDesign& design, Single current) const {
    const double rated = design.input.loadCurrent;
    if (axis_ == PlotAxis::Absolute || !(rated > 0)) return current;
    const double relative = current / rated;
    return std::isfinite(relative) ? relative : 0;
}

double PlotFrame::xOf(double value) const {
    const double span = width_ - 2 * currentMargin;
    return plotLeft + currentMargin + (value - current_.low()) / (current_.high() - current_.low()) * span;
}

double PlotFrame::yOf(double volts) const {
    const double span = plotHeight - 2 * voltageMargin;
    return bottom() - voltageMargin - (volts - voltage_.low()) / (voltage_.high() - voltage_.low()) * span;
}

}  // namespace rectifier

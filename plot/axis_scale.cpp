#include "plot/axis_scale.hpp"

#include <charconv>
#include <cmath>

namespace rectifier {

namespace {

constexpr int aimedTickCount = 6;

// The round step (1, 2 or 5 times a power of ten) nearest above span / aimed ticks,
// with the decimals that its labels need.
AxisScale roundStep(double span) {
    const double rough = span / aimedTickCount;
    int exponent = static_cast<int>(std::floor(std::log10(rough)));
    // The tolerance keeps a rough step that is round up to rounding (0.05) as it is.
    const double fraction = rough / std::pow(10.0, exponent) * (1 - 1e-9);
    int mantissa = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    if (mantissa == 10) {
        mantissa = 1;
        ++exponent;
    }
    AxisScale scale;
    scale.step = mantissa * std::pow(10.0, exponent);
    scale.decimals = exponent < 0 ? -exponent : 0;
    return scale;
}

}  // namespace

AxisScale axisScaleCovering(double low, double high) {
    if (high <= low) {
        const double margin = low == 0 ? 1 : std::fabs(low) / 10;
        low -= margin;
        high += margin;
    }
    AxisScale scale = roundStep(high - low);
    // The tolerance keeps a bound that is a tick up to rounding from adding a step.
    const double slack = scale.step * 1e-9;
    scale.firstTick = std::lround(std::floor((low + slack) / scale.step));
    scale.lastTick = std::lround(std::ceil((high - slack) / scale.step));
    return scale;
}

std::vector<std::string> tickLabels(const AxisScale& scale) {
    std::vector<std::string> labels;
    for (long tick = scale.firstTick; tick <= scale.lastTick; ++tick) {
        // A tick of zero is written from the integer, so that no "-0" appears.
        const double value = tick == 0 ? 0.0 : static_cast<double>(tick) * scale.step;
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                       scale.decimals).ptr;
        labels.emplace_back(text, end);
    }
    return labels;
}

}  // namespace rectifier

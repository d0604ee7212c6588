#include "plot/axis_scale.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace rectifier {

namespace {

// The round step (1, 2 or 5 times a power of ten) nearest above span / aimed ticks,
// with the decimals that its labels need.
AxisScale roundStep(double span, int aimedTicks) {
    const double rough = span / aimedTicks;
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
    scale.stepMantissa = mantissa;
    scale.stepExponent = exponent;
    scale.decimals = exponent < 0 ? -exponent : 0;
    return scale;
}

// The tick's value: the double nearest to the exact decimal tick × mantissa × 10^exponent,
// so that no drift of tick × step shows in its shortest decimal. Zero has no sign.
double tickValue(const AxisScale& scale, long tick) {
    const std::string decimal = std::to_string(tick * scale.stepMantissa) + "e" + std::to_string(scale.stepExponent);
    double value = 0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    return value;
}

std::string fixedText(double value, int decimals) {
    char text[400];  // a double's largest fixed form
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return {text, end};
}

// The shortest mantissa that reads back as `value`, with an exponent: "1.5e+06".
std::string exponentText(double value) {
    if (value == 0) return "0";
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    return {text, end};
}

constexpr std::size_t longestFixedLabel = 6;  // characters, the sign not counted

}  // namespace

AxisScale axisScaleCovering(double low, double high, int aimedTicks) {
    if (high <= low) {
        const double margin = low == 0 ? 1 : std::fabs(low) / 10;
        low -= margin;
        high += margin;
    }
    AxisScale scale = roundStep(high - low, aimedTicks);
    // The tolerance keeps a bound that is a tick up to rounding from adding a step.
    const double slack = scale.step * 1e-9;
    scale.firstTick = std::lround(std::floor((low + slack) / scale.step));
    scale.lastTick = std::lround(std::ceil((high - slack) / scale.step));
    return scale;
}

std::vector<std::string> tickLabels(const AxisScale& scale) {
    std::vector<std::string> fixed;
    bool compact = true;
    for (long tick = scale.firstTick; tick <= scale.lastTick; ++tick) {
        fixed.push_back(fixedText(tickValue(scale, tick), scale.decimals));
        compact = compact && fixed.back().size() - (tick < 0 ? 1 : 0) <= longestFixedLabel;
    }
    if (compact) return fixed;
    std::vector<std::string> exponent;
    for (long tick = scale.firstTick; tick <= scale.lastTick; ++tick)
        exponent.push_back(exponentText(tickValue(scale, tick)));
    return exponent;
}

}  // namespace rectifier

#pragma once
// The scale of one plot axis: a range widened to round tick values (1, 2 or 5 times
// a power of ten) and the text of each tick.

#include <string>
#include <vector>

namespace rectifier {

struct AxisScale {
    long firstTick = 0;    // the lowest tick, in steps from zero
    long lastTick = 0;     // the highest tick, in steps from zero
    double step = 1;       // the distance between ticks: stepMantissa × 10^stepExponent
    int stepMantissa = 1;  // 1, 2 or 5
    int stepExponent = 0;
    int decimals = 0;  // the digits a tick label needs after the decimal point

    double low() const { return static_cast<double>(firstTick) * step; }
    double high() const { return static_cast<double>(lastTick) * step; }
};

// The scale covering low to high (low <= high) with about half to once `aimedTicks`
// steps; a range of one value is widened around it.
AxisScale axisScaleCovering(double low, double high, int aimedTicks = 10);

// The label of every tick, lowest first: each with the scale's decimals while every
// label is that way at most six characters long, else each with an exponent, in the
// form of the legend's large and small numbers ("2.5e+30", "5e-07"; zero as "0").
std::vector<std::string> tickLabels(const AxisScale& scale);

}  // namespace rectifier

#pragma once
// Where the plot area stands in the picture, the scales of its axes, and the place of
// a point in it.

#include <span>

#include "plot/axis_scale.hpp"
#include "plot/plotted_design.hpp"

namespace rectifier {

inline constexpr double plotLeft = 80;
inline constexpr double plotHeight = 360;
inline constexpr double plotRightMargin = 40;  // from the plot area's right edge to the picture's

// A place in the picture in hundredths of a pixel, as its coordinates are written: two
// places that are equal are drawn the same.
struct Pixel {
    long x = 0;
    long y = 0;
    auto operator<=>(const Pixel&) const = default;
};

Pixel pixelOf(double x, double y);

// The coordinate's text, e.g. "123.46".
std::string pixelText(long hundredths);

class PlotFrame {
public:
    // The scales that hold every point and rated point of `designs`, the current from
    // zero; the area's top edge at `top`, its width `width`.
    PlotFrame(std::span<const PlottedDesign> designs, PlotAxis axis, double top, double width);

    PlotAxis axis() const { return axis_; }
    const AxisScale& currentScale() const { return current_; }
    const AxisScale& voltageScale() const { return voltage_; }
    double top() const { return top_; }
    double width() const { return width_; }
    double right() const { return plotLeft + width_; }
    double bottom() const { return top_ + plotHeight; }

    // The axis's value of a design's current: I, or I / I0.
    double currentValue(const PlottedDesign& design, Single current) const;

    // The picture's x of a current axis value, the y of a voltage: inside the frame by
    // a margin, so that the markers at no load and at the extremes clear its edges.
    double xOf(double value) const;
    double yOf(double volts) const;

private:
    PlotAxis axis_;
    double top_;
    double width_;
    AxisScale current_;
    AxisScale voltage_;
};

}  // namespace rectifier

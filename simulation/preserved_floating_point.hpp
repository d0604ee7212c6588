#pragma once
// Arithmetic outside the numeric model (in double, or in ngspice) kept from the
// design's: the floating-point environment (rounding, precision, flags) is saved and
// put back, so that a flag raised meanwhile is never taken for a fault of a formula.

#include <cfenv>

namespace rectifier {

class PreservedFloatingPoint {
public:
    PreservedFloatingPoint() { std::fegetenv(&saved_); }
    ~PreservedFloatingPoint() { std::fesetenv(&saved_); }
    PreservedFloatingPoint(const PreservedFloatingPoint&) = delete;
    PreservedFloatingPoint& operator=(const PreservedFloatingPoint&) = delete;

private:
    std::fenv_t saved_{};
};

}  // namespace rectifier

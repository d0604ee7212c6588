#pragma once
// Arithmetic outside the numeric model (in double, in ngspice, in Python) kept from the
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

    // Puts the saved environment back before the end, for work to be done in it.
    void reinstate() const { std::fesetenv(&saved_); }

private:
    std::fenv_t saved_{};
};

}  // namespace rectifier

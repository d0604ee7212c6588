/*
 * Performs each operation on long double, through the language's own operators,
 * ExtendedFormat<long double> or the project's elementary functions. Raised flags accumulate, so a
 * caller clears them, makes one call and then reads them; a second call in between would mix its
 * faults into the result.
 */
#include "arith/tests/differential/x87_operations.hpp"

#include "arith/power.hpp"
#include "arith/trigonometry.hpp"

namespace rectifier::x87 {

using Format = ExtendedFormat<long double>;

void clearFlags() { Format::clearFaults(); }
unsigned flags() { return Format::raisedFaults(); }

long double add(long double a, long double b) { return a + b; }
long double subtract(long double a, long double b) { return a - b; }
long double multiply(long double a, long double b) { return a * b; }
long double divide(long double a, long double b) { return a / b; }
long double squareRoot(long double x) { return Format::squareRoot(x); }
long double floor(long double x) { return Format::floor(x); }
long double nearestInteger(long double x) { return Format::nearestInteger(x); }
long double scaled(long double x, int power) { return Format::scaled(x, power); }
float toSingle(long double x) { return static_cast<float>(x); }
long double fromSingle(float x) { return x; }
long double fromInteger(long long x) { return static_cast<long double>(x); }

int compare(long double a, long double b) {
    if (a < b) {
        return -1;
    }
    if (a == b) {
        return 0;
    }
    // A NaN operand makes all three tests false, which leaves 2, the same code the comparison
    // trial gives an unordered software result.
    return a > b ? 1 : 2;
}

long double sine(long double x) { return elementary::sine(x); }
long double cosine(long double x) { return elementary::cosine(x); }
long double tangent(long double x) { return elementary::tangent(x); }
long double power(long double base, long double exponent) { return elementary::power(base, exponent); }

}  // namespace rectifier::x87

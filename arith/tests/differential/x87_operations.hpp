#pragma once
// The x87 unit's side of the differential test. Each operation is a call into another
// translation unit, so the compiler cannot move it across the clearing and reading of
// the exception flags around it (it models no floating-point environment).

namespace rectifier::x87 {

void clearFlags();
// The fault flags raised since clearFlags, as ExtendedFormat<long double> bits.
unsigned flags();

long double add(long double a, long double b);
long double subtract(long double a, long double b);
long double multiply(long double a, long double b);
long double divide(long double a, long double b);
long double squareRoot(long double x);
long double floor(long double x);
long double nearestInteger(long double x);
long double scaled(long double x, int power);
float toSingle(long double x);
long double fromSingle(float x);
long double fromInteger(long long x);
// -1, 0 or 1 for less, equal and greater; 2 for unordered.
int compare(long double a, long double b);

long double sine(long double x);
long double cosine(long double x);
long double tangent(long double x);
long double power(long double base, long double exponent);

}  // namespace rectifier::x87

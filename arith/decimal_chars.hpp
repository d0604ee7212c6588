#pragma once
// The decimal text of float and double exactly as std::to_chars writes it and the
// numbers std::from_chars reads, built on the C library's printf and strtod: for a
// standard library without the floating-point forms of <charconv> (emscripten's,
// where std_charconv_floats.hpp supplies them from these). The native test compares
// each with the standard library's own.

#include <charconv>

namespace rectifier::decimal_chars {

// The shortest decimal that reads back as `value`, fixed or scientific, whichever
// is shorter (fixed on a tie); or in the one `format` asked for (general as without
// a format: the program asks for no other).
std::to_chars_result toChars(char* first, char* last, float value);
std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format);
// `precision` digits as printf's %f, %e or %g give them.
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format, int precision);

// The general form (no hexadecimal) at the start of [first, last), correctly rounded;
// result_out_of_range, `value` unchanged, beyond the range or below its smallest
// denormal.
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);

}  // namespace rectifier::decimal_chars

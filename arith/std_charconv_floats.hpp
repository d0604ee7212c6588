#pragma once
// std::to_chars and std::from_chars for float and double where the standard library
// has only their integer forms (emscripten's libc++ 13): forced into each source file
// of such a build, they forward to decimal_chars, which gives the same text.

#include <charconv>

#include "decimal_chars.hpp"  // beside it: the header is forced in by its path

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
_LIBCPP_BEGIN_NAMESPACE_STD
inline to_chars_result to_chars(char* first, char* last, float value) {
    return rectifier::decimal_chars::toChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return rectifier::decimal_chars::toChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return rectifier::decimal_chars::toChars(first, last, value, format);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return rectifier::decimal_chars::toChars(first, last, value, format);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    return rectifier::decimal_chars::toChars(first, last, static_cast<double>(value), format, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    return rectifier::decimal_chars::toChars(first, last, value, format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return rectifier::decimal_chars::fromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return rectifier::decimal_chars::fromChars(first, last, value);
}
_LIBCPP_END_NAMESPACE_STD
#endif

#pragma once
// The text of a printed number: a sign position and at most 7 significant digits,
// in fixed-point form or, beyond 7 digits on either side of the point, exponent form.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "arith/numeric.hpp"

namespace rectifier {

// A number's text held in place, with room for the blank of a printed item: a load
// row prints two numbers, and a string each would cost more than their digits.
class SingleText {
public:
    std::string_view view() const { return {bytes_.data(), length_}; }
    void push_back(char byte) { bytes_[length_++] = byte; }

    // The longest text, "-1.234568E+07", and its blank fit; its writer moves 8 bytes
    // at a time and needs 16 in all.
    static constexpr std::size_t room = 16;
    // The writer's way in: it writes from `end()` through a plain pointer and gives
    // `finish` the end it reached.
    char* end() { return bytes_.data() + length_; }
    void finish(const char* end) { length_ = static_cast<std::size_t>(end - bytes_.data()); }

private:
    std::array<char, room> bytes_{};
    std::size_t length_ = 0;
};

// The sign position and body of `value` (finite), without the trailing blank of a
// printed item: " 0", " .5", "-3", " 1.234568E+07".
SingleText singleText(Single value);
// The same text written at `out`, which has SingleText::room bytes of room; its end.
char* putSingleText(char* out, Single value);
std::string formatSingle(Single value);

// The same text with the digits always taken from the C library's exact decimal
// expansion, as formatSingle takes them for the magnitudes its integer digits do not
// reach (below about 1E-24). For the tests that compare the two.
std::string formatSingleGenerally(Single value);

}  // namespace rectifier

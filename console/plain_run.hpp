#pragma once
// Where a redirected output's bytes stop moving the column on by one each: the first
// tab or line end (LF, VT, FF and CR all put the column back to 1).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rectifier {

inline bool movesColumnOtherwise(char code) { return code >= '\t' && code <= '\r'; }

namespace plain_run {

inline constexpr std::uint64_t ones = 0x0101010101010101u;

// Bit 7 of each byte of `word` from 9 to 13, and no other bit: 141 − b has bit 7 for
// b below 14, b + 119 for b above 8, each byte's sum and difference staying in its
// byte for the low seven bits; ~word drops the bytes of 128 and up.
inline std::uint64_t columnMovers(std::uint64_t word) {
    const std::uint64_t low = word & (0x7f * ones);
    return ((141 * ones - low) & ~word & (low + 119 * ones)) & (0x80 * ones);
}

}  // namespace plain_run

// The length of the run of `bytes` before the first that moves the column otherwise:
// all of them when none does.
std::size_t plainRunLength(std::string_view bytes);

// Whether none of `bytes`, 4 to 16 of them, moves the column otherwise: the first and
// the last eight (or four), which overlap, in a word each (each word tested alone: two
// bytes or'ed together can make a line end or hide one).
inline bool holdsNoColumnMover(std::string_view bytes) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (size >= 8) {
        std::memcpy(&first, data, 8);
        std::memcpy(&last, data + size - 8, 8);
    } else {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, data, 4);
        std::memcpy(&high, data + size - 4, 4);
        first = low | std::uint64_t{high} << 32;
    }
    return (plain_run::columnMovers(first) | plain_run::columnMovers(last)) == 0;
}

// Whether `bytes`, at most 16 of them, all move the column on by one.
inline bool isShortPlainRun(std::string_view bytes) {
    if (bytes.size() > 16) return false;
    if (bytes.size() >= 4) return holdsNoColumnMover(bytes);
    for (const char code : bytes) {
        if (movesColumnOtherwise(code)) return false;
    }
    return true;
}

}  // namespace rectifier

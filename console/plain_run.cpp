#include "console/plain_run.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace rectifier {

namespace {

using plain_run::columnMovers;

// The first byte that columnMovers marks (little-endian: the lowest).
std::size_t firstMarked(std::uint64_t marks) { return static_cast<std::size_t>(std::countr_zero(marks)) / 8; }

std::uint64_t wordAt(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Fewer than 8 bytes: from 4 on, the first four and the last four, which overlap.
std::size_t shortRunLength(std::string_view bytes) {
    const std::size_t size = bytes.size();
    if (size < 4) {
        std::size_t length = 0;
        while (length < size && !movesColumnOtherwise(bytes[length])) ++length;
        return length;
    }
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, bytes.data(), sizeof first);
    std::memcpy(&last, bytes.data() + size - 4, sizeof last);
    const std::uint64_t marks = columnMovers(first | std::uint64_t{last} << 32);
    if (marks == 0) return size;
    const std::size_t at = firstMarked(marks);
    return at < 4 ? at : size - 8 + at;
}

}  // namespace

// Eight bytes at a time; the last word overlaps the one before, whose bytes passed.
std::size_t plainRunLength(std::string_view bytes) {
    const std::size_t size = bytes.size();
    if (size < 8) return shortRunLength(bytes);
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        const std::uint64_t marks = columnMovers(wordAt(bytes.data() + at));
        if (marks != 0) return at + firstMarked(marks);
    }
    if (at == size) return size;
    const std::uint64_t marks = columnMovers(wordAt(bytes.data() + size - 8));
    return marks == 0 ? size : size - 8 + firstMarked(marks);
}

}  // namespace rectifier

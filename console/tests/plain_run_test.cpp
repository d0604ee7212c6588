// The word-at-a-time run length, and the test of a short item in line, against the
// byte-by-byte run length they replace.

#include "console/plain_run.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace rectifier {
namespace {

std::size_t runLengthByBytes(std::string_view bytes) {
    std::size_t length = 0;
    while (length < bytes.size() && !movesColumnOtherwise(bytes[length])) ++length;
    return length;
}

// Whether both word-at-a-time answers for `bytes` are the byte-by-byte one's.
bool agreeOn(std::string_view bytes) {
    const std::size_t length = runLengthByBytes(bytes);
    const bool shortPlain = bytes.size() <= 16 && length == bytes.size();
    return plainRunLength(bytes) == length && isShortPlainRun(bytes) == shortPlain;
}

// Every byte value at every place of every length up to three words, among fillers
// that only move the column on (a letter, the arrow 25, the highest bytes of code
// page 866) and after a second byte that stops the run.
TEST(PlainRun, EveryByteAtEveryPlaceStopsTheRunWhereBytesByBytesWould) {
    int mismatches = 0;
    for (const char filler : {'a', '\x19', '\x80', '\xff', '\x08', '\x0e'}) {
        for (std::size_t size = 0; size <= 24; ++size) {
            for (std::size_t place = 0; place < size; ++place) {
                for (int value = 0; value < 256; ++value) {
                    std::string bytes(size, filler);
                    bytes[place] = static_cast<char>(value);
                    if (!agreeOn(bytes)) ++mismatches;
                    bytes[size - 1 - (place * 5 % size)] = '\n';
                    if (!agreeOn(bytes)) ++mismatches;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Random texts of every length with the stopping bytes rare and common.
TEST(PlainRun, RandomTextsStopWhereBytesByBytesWould) {
    std::mt19937 random(25);
    int mismatches = 0;
    for (int text = 0; text < 200'000; ++text) {
        std::string bytes(random() % 40, ' ');
        const unsigned rarity = 2 + random() % 60;
        for (char& byte : bytes) byte = static_cast<char>(random() % rarity == 0 ? 9 + random() % 5 : random() % 256);
        if (!agreeOn(bytes)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace rectifier

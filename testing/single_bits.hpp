#pragma once
// The bit pattern of a Single: the tests compare the system's numbers by their bits,
// never within a tolerance, and show them with nine digits when they differ.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "arith/numeric.hpp"

namespace rectifier::test_support {

inline std::uint32_t bitsOf(Single value) { return std::bit_cast<std::uint32_t>(value); }

// Nine significant digits: enough to tell any two Singles apart.
inline std::string nineDigits(Single value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

}  // namespace rectifier::test_support

// The same bits, shown with nine digits on failure.
#define EXPECT_SINGLE_EQ_BITS(actual, expected)                                                       \
    EXPECT_EQ(::rectifier::test_support::bitsOf(actual), ::rectifier::test_support::bitsOf(expected)) \
        << ::rectifier::test_support::nineDigits(actual) << " vs " << ::rectifier::test_support::nineDigits(expected)

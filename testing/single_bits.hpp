#pragma once
// The bit pattern of a Single: the tests compare the system's numbers by their bits,
// never within a tolerance.

#include <bit>
#include <cstdint>

#include "arith/numeric.hpp"

namespace rectifier::test_support {

inline std::uint32_t bitsOf(Single value) { return std::bit_cast<std::uint32_t>(value); }

}  // namespace rectifier::test_support

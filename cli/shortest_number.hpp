#pragma once
// Numbers for machines: the shortest decimal that reads back as the same Single.

#include <string>

#include "arith/numeric.hpp"

namespace rectifier::cli {

// "0.93246055", "1e-05", "50": never rounded for show.
std::string shortestText(Single value);

}  // namespace rectifier::cli

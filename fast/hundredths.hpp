#pragma once
// A voltage of the load table cut to hundredths, in double arithmetic: the very Single
// of inHundredths (design/load_point.hpp), floor(v × 100) ÷ 100 in Extended rounded to
// Single, for every finite Single v (the tests of fast/ compare all of them in the long
// proof). The Extended division was a tenth of a load row.

#include "arith/numeric.hpp"

namespace rectifier {

// For a finite `voltage`; it raises no flag but inexact, as the plain formula raises
// none but that.
Single fastInHundredths(Single voltage);

}  // namespace rectifier

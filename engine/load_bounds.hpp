#pragma once
// The load currents a command line may ask for: 0, or 0.1 to 1.5 times every rated
// current of the sweep, both bounds inclusive, tested on the decimals as typed.

#include <string>
#include <string_view>
#include <vector>

#include "arith/numeric.hpp"
#include "engine/exact_decimal.hpp"

namespace rectifier::engine {

// A number option's value: the text given, its Single, and the decimal it stands for.
struct TypedNumber {
    std::string text;
    Single value = 0;
    ExactDecimal decimal{};
};

// The decimal of a value: as typed when the text is a plain decimal, else (a form
// such as &H10) the shortest decimal of the Single it was read as.
ExactDecimal typedDecimalOf(std::string_view text, Single value);

// A load suits every rated current when it suits the smallest and the largest: from
// 0.1 times the largest to 1.5 times the smallest.
class LoadBounds {
public:
    explicit LoadBounds(const std::vector<TypedNumber>& currents);  // at least one current

    bool permits(ExactDecimal load) const;
    // What a refused load must be: "must be 0 or from 0.5 to 7.5 A (0.1 to 1.5 times --current 5)".
    std::string rule() const;

private:
    TypedNumber smallest_;
    TypedNumber largest_;
};

}  // namespace rectifier::engine

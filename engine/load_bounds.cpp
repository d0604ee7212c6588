#include "engine/load_bounds.hpp"

#include <limits>

#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

// A tenth of the number, exactly.
ExactDecimal tenthOf(ExactDecimal number) {
    return {.significand = number.significand, .exponent = number.exponent - 1};
}

// 1.5 times the number as text: exact where 15 times its significand fits, else its Single's.
std::string textOfThreeHalves(const TypedNumber& number) {
    if (number.decimal.significand <= std::numeric_limits<std::int64_t>::max() / 15) {
        return decimalText({.significand = number.decimal.significand * 15, .exponent = number.decimal.exponent - 1});
    }
    return shortestText(static_cast<Single>(1.5 * static_cast<double>(number.value)));
}

}  // namespace

ExactDecimal typedDecimalOf(std::string_view text, Single value) {
    if (const auto typed = parseExactDecimal(text)) return *typed;
    return parseExactDecimal(shortestText(value)).value();
}

LoadBounds::LoadBounds(const std::vector<TypedNumber>& currents) : smallest_(currents.at(0)), largest_(currents.at(0)) {
    for (const TypedNumber& current : currents) {
        if (compareExactly(current.decimal, smallest_.decimal) < 0) smallest_ = current;
        if (compareExactly(current.decimal, largest_.decimal) > 0) largest_ = current;
    }
}

// Both sides of the upper bound are doubled, 2 · load <= 3 · I0, so that each stays an
// integer significand (of at most 18 digits, times 2 or 3) at its own exponent.
bool LoadBounds::permits(ExactDecimal load) const {
    if (load.significand == 0) return true;
    if (compareExactly(load, tenthOf(largest_.decimal)) < 0) return false;
    const ExactDecimal doubled{.significand = 2 * load.significand, .exponent = load.exponent};
    const ExactDecimal tripled{.significand = 3 * smallest_.decimal.significand,
                               .exponent = smallest_.decimal.exponent};
    return compareExactly(doubled, tripled) <= 0;
}

std::string LoadBounds::rule() const {
    const std::string lowest = decimalText(tenthOf(largest_.decimal));
    const std::string highest = textOfThreeHalves(smallest_);
    const bool oneCurrent = compareExactly(smallest_.decimal, largest_.decimal) == 0;
    const std::string multiples =
        oneCurrent ? "0.1 to 1.5 times --current " + smallest_.text
                   : "0.1 times --current " + largest_.text + " to 1.5 times --current " + smallest_.text;
    if (!oneCurrent && !permits(tenthOf(largest_.decimal))) {
        return "must be 0: no other load suits both --current " + smallest_.text + " and --current " + largest_.text +
               " (0.1 to 1.5 times each)";
    }
    return "must be 0 or from " + lowest + " to " + highest + " A (" + multiples + ")";
}

}  // namespace rectifier::engine

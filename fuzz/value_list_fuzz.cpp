// Random option texts into the list and range parser: a refusal names an item of the
// text and keeps no value; a list holds non-empty values without commas, each of
// which the reply conversion takes or refuses; a range's values read back as exact
// decimals, evenly spaced, in the order their exact comparison gives.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arith/runtime_error.hpp"
#include "console/reply_conversion.hpp"
#include "engine/exact_decimal.hpp"
#include "engine/value_list.hpp"
#include "testing/fuzz_require.hpp"

namespace {

using rectifier::engine::ExactDecimal;

using rectifier::test_support::require;

void convert(std::string_view value) {
    try {
        rectifier::convertNumberReply(value);
    } catch (const rectifier::RuntimeError& fault) {
        require(fault.number() == rectifier::ErrorNumber::Overflow ||
                fault.number() == rectifier::ErrorNumber::TypeMismatch);
    }
}

// Consecutive values of one range differ by the same exact amount, not zero.
void requireEvenSteps(const std::vector<std::string>& values) {
    std::vector<ExactDecimal> numbers;
    // The finest exponent among the values, whatever their size: 1e300:2e300 steps at 1e300.
    // A zero, written "0" at exponent 0, fits at every exponent and does not count.
    int exponent = std::numeric_limits<int>::max();
    for (const std::string& text : values) {
        const auto number = rectifier::engine::parseExactDecimal(text);
        require(number.has_value());
        numbers.push_back(*number);
        if (number->significand != 0) exponent = std::min(exponent, number->exponent);
    }
    std::optional<std::int64_t> previous;
    std::optional<std::int64_t> step;
    for (const ExactDecimal& number : numbers) {
        // Values of a range fit at its own exponent, so they fit at a coarser one too.
        const auto aligned = rectifier::engine::significandAt(number, exponent);
        require(aligned.has_value());
        if (previous) {
            require(*aligned != *previous);
            if (step) require(*aligned - *previous == *step);
            step = *aligned - *previous;
        }
        previous = aligned;
    }
    // The exact order of the values, whatever their written exponents, is the range's.
    for (std::size_t k = 1; k < numbers.size(); ++k) {
        const auto order = rectifier::engine::compareExactly(numbers[k - 1], numbers[k]);
        require(order == (*step > 0 ? std::strong_ordering::less : std::strong_ordering::greater));
        require(rectifier::engine::compareExactly(numbers[k], numbers[k - 1]) == 0 <=> order);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const rectifier::engine::ValueList list = rectifier::engine::parseValueList(text);
    if (list.refusal) {
        require(list.values.empty());
        require(text.find(list.refusal->item) != std::string_view::npos);
        return 0;
    }
    require(!list.values.empty() && list.values.size() <= rectifier::engine::maximumListValues);
    const bool oneRange = text.find(',') == std::string_view::npos && text.find(':') != std::string_view::npos;
    if (list.values.size() > 1000) return 0;  // long ranges: their shape is checked on short ones
    for (const std::string& value : list.values) {
        require(!value.empty() && value.find(',') == std::string::npos);
        convert(value);
    }
    if (oneRange) requireEvenSteps(list.values);
    return 0;
}

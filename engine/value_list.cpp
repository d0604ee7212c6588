#include "engine/value_list.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/exact_decimal.hpp"

namespace rectifier::engine {

namespace {

struct Range {
    ExactDecimal start;
    ExactDecimal stop;
    ExactDecimal step;
};

// START:STOP:STEP as three exact decimals; the refusal's rule when it is not one.
std::optional<Range> parseRange(std::string_view item, std::string& rule) {
    const std::size_t first = item.find(':');
    const std::size_t second = item.find(':', first + 1);
    if (second == std::string_view::npos || item.find(':', second + 1) != std::string_view::npos) {
        rule = "a range is START:STOP:STEP";
        return std::nullopt;
    }
    const auto start = parseExactDecimal(item.substr(0, first));
    const auto stop = parseExactDecimal(item.substr(first + 1, second - first - 1));
    const auto step = parseExactDecimal(item.substr(second + 1));
    if (!start || !stop || !step) {
        rule = "START, STOP and STEP of a range must be decimal numbers of at most 18 digits";
        return std::nullopt;
    }
    return Range{*start, *stop, *step};
}

// The values of a range, counted at the finest exponent of the three.
struct RangeSteps {
    std::int64_t start = 0;
    std::uint64_t stride = 0;  // the step's size
    bool rising = true;
    std::uint64_t count = 0;
    int exponent = 0;
};

// START, START + STEP, ... up to STOP (down to it for a negative step); the refusal's
// rule when there is no such range.
std::optional<RangeSteps> stepsOf(const Range& range, std::string& rule) {
    const int exponent = std::min({range.start.exponent, range.stop.exponent, range.step.exponent});
    const auto start = significandAt(range.start, exponent);
    const auto stop = significandAt(range.stop, exponent);
    const auto step = significandAt(range.step, exponent);
    // Every value between the ends has no more digits than the larger end, so values
    // that each read back as an exact decimal of at most 18 digits.
    constexpr std::int64_t digitsLimit = 1'000'000'000'000'000'000;
    const auto fits = [](std::optional<std::int64_t> value) {
        return value && *value<digitsLimit&& * value> - digitsLimit;
    };
    if (!fits(start) || !fits(stop) || !fits(step)) {
        rule = "START, STOP and STEP of a range need at most 18 digits together";
        return std::nullopt;
    }
    if (*step == 0) {
        rule = "the STEP of a range must not be 0";
        return std::nullopt;
    }
    // Both ends fit in an int64_t; their difference and every value between them fit in
    // the unsigned span.
    const bool rising = *step > 0;
    if (rising ? *stop < *start : *stop > *start) {
        rule = "the range holds no value";
        return std::nullopt;
    }
    const auto span = rising ? static_cast<std::uint64_t>(*stop) - static_cast<std::uint64_t>(*start)
                             : static_cast<std::uint64_t>(*start) - static_cast<std::uint64_t>(*stop);
    const auto stride = rising ? static_cast<std::uint64_t>(*step) : 0 - static_cast<std::uint64_t>(*step);
    return RangeSteps{*start, stride, rising, span / stride + 1, exponent};
}

// Appends the values of `range` to `values`.
std::optional<std::string> expandRange(const Range& range, std::vector<std::string>& values) {
    std::string rule;
    const auto steps = stepsOf(range, rule);
    if (!steps) return rule;
    if (steps->count > maximumListValues - values.size()) {
        return "more than " + std::to_string(maximumListValues) + " values";
    }
    for (std::uint64_t index = 0; index < steps->count; ++index) {
        const std::uint64_t offset = index * steps->stride;
        const auto start = static_cast<std::uint64_t>(steps->start);
        const auto value = static_cast<std::int64_t>(steps->rising ? start + offset : start - offset);
        values.push_back(decimalText({.significand = value, .exponent = steps->exponent}));
    }
    return std::nullopt;
}

// How many values one item gives, or nothing when it is not valid.
std::optional<std::uint64_t> itemCount(std::string_view item) {
    if (item.empty()) return std::nullopt;
    if (item.find(':') == std::string_view::npos) return 1;
    std::string rule;
    const auto range = parseRange(item, rule);
    if (!range) return std::nullopt;
    const auto steps = stepsOf(*range, rule);
    if (!steps) return std::nullopt;
    return steps->count;
}

// Appends the values of one item of the list; the refusal's rule when it is not valid.
std::optional<std::string> appendItem(std::string_view item, std::vector<std::string>& values) {
    if (item.empty()) return "empty value";
    if (item.find(':') == std::string_view::npos) {
        if (values.size() == maximumListValues) {
            return "more than " + std::to_string(maximumListValues) + " values";
        }
        values.emplace_back(item);
        return std::nullopt;
    }
    std::string rule;
    const auto range = parseRange(item, rule);
    if (!range) return rule;
    return expandRange(*range, values);
}

}  // namespace

ValueList parseValueList(std::string_view text) {
    ValueList list;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        if (auto rule = appendItem(item, list.values)) {
            list.values.clear();
            list.refusal = ListRefusal{std::string(item), std::move(*rule)};
            return list;
        }
        if (comma == std::string_view::npos) return list;
        text.remove_prefix(comma + 1);
    }
}

std::uint64_t valueCount(std::string_view text) {
    std::uint64_t count = 0;
    for (;;) {
        const std::size_t comma = text.find(',');
        const auto items = itemCount(text.substr(0, comma));
        if (!items) return count;
        count = *items > UINT64_MAX - count ? UINT64_MAX : count + *items;
        if (comma == std::string_view::npos) return count;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace rectifier::engine

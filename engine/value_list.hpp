#pragma once
// The value of a list option: items separated by commas, each one value or a range
// START:STOP:STEP. A range is counted out in exact decimal arithmetic, so 0.1:1.5:0.1
// gives 0.1, 0.2, ..., 1.5 with no drift, the stop included when a step lands on it.
// The values stay texts: each is read afterwards as a typed number reply is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rectifier::engine {

// More values than this in one option are refused rather than kept in memory.
inline constexpr std::size_t maximumListValues = 1'000'000;

struct ListRefusal {
    std::string item;  // the item at fault, as given
    std::string rule;  // what it breaks
};

struct ValueList {
    std::vector<std::string> values;
    std::optional<ListRefusal> refusal;  // set when the text is not a valid list
};

// The values of a list text, ranges expanded, in the order given.
ValueList parseValueList(std::string_view text);

// How many values the list gives, counted from its text alone (a range by its ends and
// step, nothing expanded): its items up to the first that is not valid, which its
// reading then refuses; the largest count for any more.
std::uint64_t valueCount(std::string_view text);

}  // namespace rectifier::engine

// Numbers and their texts both ways: the first four bytes as a Single's bits, whose
// shortest text reads back as those bits and whose read-back text reads back as the
// Single a reply of it gives, by the reply's conversion and as a plain decimal; the
// rest as a reply, whose number (where the conversion takes it) the read-back text
// gives again. A number handed to the engine as its Single means what that text means.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "arith/runtime_error.hpp"
#include "console/reply_conversion.hpp"
#include "engine/shortest_number.hpp"
#include "testing/fuzz_require.hpp"

namespace {

using rectifier::Single;
using rectifier::test_support::require;

std::uint32_t bitsOf(Single value) { return std::bit_cast<std::uint32_t>(value); }

Single plainDecimal(const std::string& text) {
    Single value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    require(failure == std::errc{} && end == text.data() + text.size());
    return value;
}

void requireReadsBack(Single value) {
    if (!std::isfinite(value)) return;
    require(bitsOf(plainDecimal(rectifier::engine::shortestText(value))) == bitsOf(value));
    const std::string text = rectifier::engine::readBackText(value);
    require(bitsOf(plainDecimal(text)) == bitsOf(value));
    const std::optional<Single> reply = rectifier::convertNumberReply(text);
    require(reply && bitsOf(*reply) == bitsOf(rectifier::replySingle(value)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rectifier::resetArithmeticFaults();
    if (size >= 4) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, data, 4);
        requireReadsBack(std::bit_cast<Single>(bits));
    }
    const std::string_view reply(reinterpret_cast<const char*>(data) + std::min<std::size_t>(size, 4),
                                 size - std::min<std::size_t>(size, 4));
    try {
        if (const std::optional<Single> value = rectifier::convertNumberReply(reply)) requireReadsBack(*value);
    } catch (const rectifier::RuntimeError&) {
        // A reply the conversion refuses (overflow, not a number) has no Single to read back.
    }
    rectifier::resetArithmeticFaults();
    return 0;
}

// The text of a Single that an option reads back as that Single, by either reader.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "console/reply_conversion.hpp"
#include "engine/shortest_number.hpp"
#include "testing/proof_mode.hpp"

namespace rectifier::engine {
namespace {

TEST(ReadBackText, EveryReaderGetsTheSameSingle) {
    const struct {
        Single value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {50, "50"},
        {-1.5f, "-1.5"},
        {1e-7f, "1e-07"},
        {std::numeric_limits<Single>::max(), "3.4028235e+38"},
        {std::numeric_limits<Single>::denorm_min(), "1e-45"},
        // The reply's conversion (to double, then to Single) takes 7.038531e-26, the
        // shortest text of this one, for its upper neighbour.
        {0x1.5c87fap-84f, "7.03853069e-26"},
    };
    for (const auto& c : cases) {
        const std::string text = readBackText(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(convertNumberReply(text), c.value) << text;
        Single read = 0;
        std::from_chars(text.data(), text.data() + text.size(), read);
        EXPECT_EQ(read, c.value) << text;
    }
}

// Every finite Single, or a sample of every 9973rd bit pattern: its text reads back as
// the Single a reply of it gives (a zero as +0), by the reply's conversion and as a
// plain decimal. So a number handed over as its Single means what its text would.
TEST(ReadBackText, ReadsBackAsItsSingleOverTheBitPatterns) {
    const std::uint64_t stride = test_support::longProofs() ? 1 : 9973;
    const int failures = test_support::sumOverProofThreads([&](int part, int parts) {
        int failed = 0;
        for (std::uint64_t bits = stride * static_cast<std::uint64_t>(part); bits <= UINT32_MAX;
             bits += stride * static_cast<std::uint64_t>(parts)) {
            const auto value = std::bit_cast<Single>(static_cast<std::uint32_t>(bits));
            if (!std::isfinite(value)) continue;
            const std::string text = readBackText(value);
            Single plain = 0;
            std::from_chars(text.data(), text.data() + text.size(), plain);
            const bool same = convertNumberReply(text) == replySingle(value) &&
                              std::bit_cast<std::uint32_t>(plain) == std::bit_cast<std::uint32_t>(value);
            if (!same && failed++ < 5) ADD_FAILURE() << text << " for bits " << bits;
        }
        return failed;
    });
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace rectifier::engine

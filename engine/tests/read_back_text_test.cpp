// The text of a Single that an option reads back as that Single, by either reader.

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <string>

#include "engine/shortest_number.hpp"
#include "console/reply_conversion.hpp"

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

}  // namespace
}  // namespace rectifier::engine

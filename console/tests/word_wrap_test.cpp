#include "console/word_wrap.hpp"

#include <gtest/gtest.h>

namespace rectifier {
namespace {

struct WrapCase {
    const char* text;
    std::size_t columns;
    const char* wrapped;
};

TEST(WordWrap, BreaksAtTheLastSpaceThatFits) {
    const WrapCase cases[] = {
        {"", 10, ""},
        {"one two three", 13, "one two three"},
        {"one two three", 12, "one two|three"},
        {"one two three", 7, "one two|three"},
        {"one two three", 6, "one|two|three"},
        {"a longword b", 4, "a|longword|b"},  // a word longer than a line stands alone
        {"ШЛ ОЛ ПЛ", 5, "ШЛ ОЛ|ПЛ"},          // Cyrillic letters take one column each
        {"end ", 10, "end"},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrapAtSpaces(c.text, c.columns, "|"), c.wrapped) << c.text << " in " << c.columns;
    }
}

}  // namespace
}  // namespace rectifier

// Text for people in the terminal's character set.

#include "platform/text_in_character_set.hpp"

#include <gtest/gtest.h>

namespace rectifier::platform {
namespace {

struct TextCase {
    const char* codeset;
    const char* utf8;
    const char* shown;
};

TEST(TextInCharacterSet, EachCharacterAsTheSetHasItElseItsPlainSpelling) {
    const TextCase cases[] = {
        {"UTF-8", "core ШЛ: 6319.444 µF, 0.93 Ω", "core ШЛ: 6319.444 µF, 0.93 Ω"},
        {"UTF-8", "\xFF stays", "\xFF stays"},
        {"KOI8-R", "core ШЛ, ОЛ, ПЛ", "core \xFB\xEC, \xEF\xEC, \xF0\xEC"},
        {"KOI8-R", "6319.444 µF, 0.93 Ω", "6319.444 uF, 0.93 Ohm"},
        {"ANSI_X3.4-1968", "core ШЛ, ОЛ, ПЛ: 0.93 Ω", "core SHL, OL, PL: 0.93 Ohm"},
        {"ANSI_X3.4-1968", "Я\n", "?\n"},         // no plain spelling: a question mark
        {"ANSI_X3.4-1968", "\xFF\xD0", "??"},     // not UTF-8
        {"KOI8-R", "\xC0\x9B[2J", "?[2J"},        // an overlong ESC is no ESC
        {"ANSI_X3.4-1968", "\xE0\x80\x8A", "?"},  // nor an overlong line feed
        {"KOI8-R", "\xED\xA0\x80", "?"},          // a surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textInCharacterSet(c.utf8, TerminalCharacterSet::forCodeset(c.codeset)), c.shown)
            << c.codeset << ": " << c.utf8;
    }
}

}  // namespace
}  // namespace rectifier::platform

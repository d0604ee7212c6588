// The whole program at a terminal whose locale is ru_RU.KOI8-R: the screen comes
// out in KOI8-R and letters typed in KOI8-R are taken as the same letters. And at a
// UTF-8 terminal whose locale is named but not installed: still UTF-8.
//
// Not under tmux: tmux reads whatever a pane's program writes as UTF-8, whatever
// the pane's locale, and drops KOI8-R bytes before they reach its screen
// (capture-pane shows nothing where they were); a client started in a KOI8-R
// locale gets "_" for every Cyrillic letter. Only its send-keys -H types raw
// bytes. So this test runs the program on a pseudo-terminal of its own, types
// KOI8-R bytes and reads the very bytes the program writes.

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "testing/pseudo_terminal.hpp"
#include "testing/text_files.hpp"

namespace rectifier::test_support {
namespace {

constexpr const char* koi8Locale = "ru_RU.KOI8-R";

// Whether the C library can load locale `name`.
bool localeInstalled(const char* name) {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, name, locale_t{});
    if (locale == locale_t{}) return false;
    ::freelocale(locale);
    return true;
}

// The KOI8-R bytes of a UTF-8 text.
std::string koi8(std::string_view utf8) { return convertText("UTF-8", "KOI8-R", utf8).value_or(""); }

// The program on a fresh 80 x 25 xterm pseudo-terminal whose locale LANG names,
// LC_ALL and LC_CTYPE unset; what it writes is kept, byte for byte.
PseudoTerminal localeTerminal(const char* locale) {
    return PseudoTerminal([locale] {
        PseudoTerminal::execProgram([locale] {
            ::setenv("TERM", "xterm", 1);
            ::setenv("LANG", locale, 1);
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_CTYPE");
        });
    });
}

// Answers the question whose prompt holds `prompt` (UTF-8) with `reply` (KOI8-R
// bytes); returns where the output after the prompt begins.
std::size_t answer(PseudoTerminal& terminal, std::string_view prompt, std::string_view reply, std::size_t from) {
    const std::size_t at = terminal.waitFor(koi8(prompt), from);
    EXPECT_NE(at, std::string::npos) << "no prompt " << prompt;
    terminal.type(reply);
    terminal.type("\r");
    return at == std::string::npos ? from : at;
}

TEST(CharacterSetEndToEnd, AKoi8RTerminalShowsTheTitleAndTakesPlTypedInKoi8R) {
    if (!localeInstalled(koi8Locale)) {
        GTEST_SKIP() << "locale " << koi8Locale << " is not installed; make it with: "
                     << "localedef -i ru_RU -f KOI8-R ru_RU.KOI8-R";
    }
    PseudoTerminal terminal = localeTerminal(koi8Locale);
    ASSERT_TRUE(terminal.started());
    for (const std::string_view word : {"ПРОГРАММА", "РАСЧЕТА", "ВЫПРЯМИТЕЛЯ."}) {
        EXPECT_NE(terminal.waitFor(koi8(word)), std::string::npos) << "title word " << word;
    }
    EXPECT_EQ(terminal.output().find("ПРОГРАММА"), std::string::npos) << "the title came out in UTF-8";

    std::size_t at = answer(terminal, "-'4'", "3", 0);
    at = answer(terminal, "ВЫПРЯМЛЕННОЕ", "12", at);
    at = answer(terminal, "НАГРУЗКИ,", "1", at);
    at = answer(terminal, "СЕРДЕЧНИКА", koi8("ПЛ"), at);
    const std::size_t next = terminal.waitFor(koi8("ПУЛЬСАЦИЙ,"), at);
    ASSERT_NE(next, std::string::npos) << "ПЛ was not taken";
    const std::string afterCore = terminal.output().substr(at, next - at);
    EXPECT_NE(afterCore.find(koi8("ИЛИ")), std::string::npos);
    const std::size_t replyPrompt = afterCore.find("? ");
    ASSERT_NE(replyPrompt, std::string::npos);
    EXPECT_NE(afterCore.find(koi8("ПЛ"), replyPrompt), std::string::npos) << "the reply is not echoed in KOI8-R";
    EXPECT_EQ(afterCore.find(koi8("НЕЛЬЗЯ")), std::string::npos) << "ПЛ was refused";
}

TEST(CharacterSetEndToEnd, AnUninstalledUtf8LocaleNameStillGivesAUtf8Screen) {
    constexpr const char* uninstalled = "xx_XX.UTF-8";
    ASSERT_FALSE(localeInstalled(uninstalled));
    PseudoTerminal terminal = localeTerminal(uninstalled);
    ASSERT_TRUE(terminal.started());
    EXPECT_NE(terminal.waitFor("ПРОГРАММА РАСЧЕТА"), std::string::npos) << terminal.output();
    std::size_t at = 0;
    for (const auto& [prompt, reply] :
         {std::pair{"-'4'", "3"}, {"ВЫПРЯМЛЕННОЕ", "12"}, {"НАГРУЗКИ,", "1"}, {"СЕРДЕЧНИКА", "ПЛ"}}) {
        at = terminal.waitFor(prompt, at);
        ASSERT_NE(at, std::string::npos) << "no prompt " << prompt << ": " << terminal.output();
        terminal.type(reply);
        terminal.type("\r");
    }
    const std::size_t next = terminal.waitFor("ПУЛЬСАЦИЙ,", at);
    ASSERT_NE(next, std::string::npos) << "ПЛ typed in UTF-8 was not taken";
    const std::string afterCore = terminal.output().substr(at, next - at);
    EXPECT_NE(afterCore.find("ПЛ", afterCore.find("? ")), std::string::npos) << "the reply is not echoed in UTF-8";
}

}  // namespace
}  // namespace rectifier::test_support

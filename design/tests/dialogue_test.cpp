#include "design/dialogue.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "console/code_page_866.hpp"
#include "design/coefficients.hpp"
#include "testing/case_name.hpp"
#include "testing/fake_console.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::FakeConsole;

using test_support::bitsOf;

// The bytes of a code page 866 text as a string (built at run time: clang 14 cannot
// evaluate the string constructor on such a literal inside a function).
std::string cp(std::string_view text) { return std::string(text); }

// The replies joined with the CR that ends each one.
std::string typed(std::initializer_list<std::string_view> replies) {
    std::string bytes;
    // An empty reply still adds its CR, so {"3", ""} gives "3", CR, CR. That is how the scripts
    // press Enter without typing anything.
    for (const auto reply : replies) bytes.append(reply).push_back('\r');
    return bytes;
}

// One script and the answers it must lead to. The replies may hold more entries than there are
// questions, since refused ones are followed by another attempt; rippleFraction is the typed
// percentage divided by 100.
struct AcceptedCase {
    const char* name;
    std::string replies;
    RectifierKind kind;
    Single voltage;
    Single current;
    Single coreFactor;
    Single rippleFraction;
};

class DialogueAccepts : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(DialogueAccepts, ReturnsTheAcceptedAnswersAndTheRowOfTheCircuit) {
    const AcceptedCase& c = GetParam();
    FakeConsole<TextConsole> redirected(ConsoleMode::Batch, c.replies);
    const DesignAnswers answers = runDesignDialogue(redirected.console);
    EXPECT_EQ(answers.input.kind, c.kind);
    // Comparing bit patterns requires the very same Single, with no tolerance: a typed 5 % must
    // give exactly the Single 0.05f.
    EXPECT_EQ(bitsOf(answers.input.outputVoltage), bitsOf(c.voltage));
    EXPECT_EQ(bitsOf(answers.input.loadCurrent), bitsOf(c.current));
    EXPECT_EQ(bitsOf(answers.input.coreFactor), bitsOf(c.coreFactor));
    EXPECT_EQ(bitsOf(answers.input.rippleFraction), bitsOf(c.rippleFraction));
    // The dialogue returns the coefficients along with the input, so they are compared field by
    // field with the row selected directly for the expected circuit.
    const CircuitCoefficients row = selectCircuitCoefficients(c.kind);
    EXPECT_EQ(bitsOf(answers.coefficients.pulseCount), bitsOf(row.pulseCount));
    EXPECT_EQ(bitsOf(answers.coefficients.resistanceCoeff), bitsOf(row.resistanceCoeff));
    EXPECT_EQ(bitsOf(answers.coefficients.diodesInPath), bitsOf(row.diodesInPath));
    EXPECT_EQ(bitsOf(answers.coefficients.voltageCoeff), bitsOf(row.voltageCoeff));
    EXPECT_EQ(bitsOf(answers.coefficients.currentCoeff), bitsOf(row.currentCoeff));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DialogueAccepts,
    ::testing::Values(AcceptedCase{"BridgeShl", typed({"3", "12", "1", "ШЛ"_cp866, "5"}), RectifierKind::Bridge, 12, 1,
                                   1, 0.05f},
                      AcceptedCase{"TwoPointZeroIsTheCentreTap", typed({"2.0", "0.5", "0.5", "ПЛ"_cp866, "1"}),
                                   RectifierKind::FullWaveCenterTap, 0.5f, 0.5f, 2, 0.01f},
                      AcceptedCase{"OlAndNoUpperLimit", typed({"1", "1E30", "7", "ОЛ"_cp866, "150"}),
                                   RectifierKind::HalfWave, 1E30f, 7, 1, 1.5f},
                      AcceptedCase{"CoreTypeWithBlanksAround", typed({"4", "5", "2", "  ПЛ  "_cp866, "10"}),
                                   RectifierKind::Doubler, 5, 2, 2, 0.1f},
                      // Every refused answer is replaced by the next accepted one; the ± supply's
                      // code 5 is no menu code.
                      AcceptedCase{"AfterRefusals",
                                   typed({"1.5", "0", "5", "-1", "2", "0", "-3", "24", "0", "2", "пл"_cp866, "", "PL",
                                          "ПЛ"_cp866, "0.99", "0", "3"}),
                                   RectifierKind::FullWaveCenterTap, 24, 2, 2, 0.03f}),
    test_support::CaseName{});

TEST(DialogueTranscript, ARefusedAnswerRepeatsOnlyItsOwnQuestion) {
    FakeConsole<TextConsole> redirected(ConsoleMode::Batch, typed({"3", "-12", "12", "1", "", "ШЛ"_cp866, "0", "5"}));
    runDesignDialogue(redirected.console);
    const std::string zone2(14, ' ');
    const std::string refusal = zone2 + cp("НЕЛЬЗЯ   !!!"_cp866) + "\r\n";
    const std::string voltage = zone2 + cp("ВЫПРЯМЛЕННОЕ НАПРЯЖЕНИЕ, V "_cp866) + "? ";
    const std::string core =
        zone2 + cp("ТИП СЕРДЕЧНИКА :"_cp866) + "\r\n" + zone2 + cp("ШЛ, ОЛ ИЛИ ПЛ               "_cp866) + "? ";
    const std::string ripple = zone2 + cp("КОЭФФИЦИЕНТ ПУЛЬСАЦИЙ, %   "_cp866) + "? ";
    const std::string& out = redirected.output.bytes;
    EXPECT_NE(out.find("? 3\r\n" + voltage + "-12\r\n" + refusal + voltage + "12\r\n"), std::string::npos);
    EXPECT_NE(out.find(core + "\r\n" + refusal + core + cp("ШЛ"_cp866) + "\r\n"), std::string::npos);
    EXPECT_NE(out.find(ripple + "0\r\n" + refusal + ripple + "5\r\n"), std::string::npos);
    EXPECT_EQ(out.find("ТИП ВЫПРЯМИТЕЛЯ"_cp866), out.rfind("ТИП ВЫПРЯМИТЕЛЯ"_cp866));
}

TEST(RejectInput, PrintsTheMessageAloneFromColumn15) {
    FakeConsole<TextConsole> screen(ConsoleMode::InputRedirected);
    // Four empty lines bring the print position from row 1 to row 5, so the test sees that the
    // message appears on the current row and not at a fixed place.
    for (int row = 1; row < 5; ++row) screen.console.printText("", PrintSeparator::EndLine);
    rejectInput(screen.console);
    EXPECT_EQ(screen.row(5), std::string(14, ' ') + cp("НЕЛЬЗЯ   !!!"_cp866));
    // The message ends its own line, which leaves the next output at the start of row 6.
    EXPECT_EQ(screen.screen().position(), (PrintPosition{6, 1}));
}

}  // namespace
}  // namespace rectifier

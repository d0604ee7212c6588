#include "design/load_characteristic.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "arith/runtime_error.hpp"
#include "console/code_page_866.hpp"
#include "testing/fake_console.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::FakeConsole;

using test_support::bitsOf;

// The bytes of a code page 866 text as a string (built at run time: clang 14 cannot
// evaluate the string constructor on such a literal inside a function).
std::string cp(std::string_view text) { return std::string(text); }

// The rated current stands first here, while isPermittedCurrent takes the load current first.
struct BoundCase {
    Single ratedCurrent;
    Single current;
    bool permitted;
};

TEST(LoadCharacteristic, BoundsAreTheUnroundedProductsWithTheSingleConstants) {
    const BoundCase cases[] = {
        {1, 0.1f, true}, {2, 0.2f, true},   {5, 0.5f, false},  {10, 1, false},   {1, 1.5f, true},  {0.1f, 0.15f, false},
        {1, 0, true},    {1, -0.5f, false}, {1, 0.05f, false}, {1, 1.6f, false}, {1, -0.0f, true}, {1, 1E-30f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPermittedCurrent(c.current, c.ratedCurrent), c.permitted)
            << "I0 " << c.ratedCurrent << " I " << c.current;
    }
}

// The bridge design for 12 V, 1 A, core ШЛ, 5 %.
struct BridgeDesign {
    DesignInput input{};
    CircuitCoefficients coefficients{};
    DesignResult result{};
    BridgeDesign() {
        input.kind = RectifierKind::Bridge;
        input.outputVoltage = 12;
        input.loadCurrent = 1;
        coefficients.pulseCount = 2;
        coefficients.voltageCoeff = 1;
        // Taken as constants instead of from computeDesign, so a change there cannot shift the
        // points expected here.
        result.totalResistance = 1.86579394f;
        result.windingVoltage = 12.3268967f;
    }
};

struct PointCase {
    Single current;
    Single paramA;
    Single cutoffAngle;
    Single voltage;
};

// The voltage is the peak voltage times the cosine of the cut-off angle: at 1 A, 17.43287 times
// cos 0.81158 gives 12.000001. At zero current A and the angle are zero and the full peak voltage
// remains; the solver cannot supply that row, because it divides by A.
TEST(LoadCharacteristic, PointsOfTheWorkedExample) {
    const BridgeDesign design;
    const Single peakVoltage = 17.4328651f;
    const PointCase cases[] = {
        {0, 0, 0, 17.4328651f},
        {0.1f, 0.0244231671f, 0.410152048f, 15.9869871f},
        {0.5f, 0.122115828f, 0.669769585f, 13.6667519f},
        {1.5f, 0.366347492f, 0.903207183f, 10.7925911f},
        // One rounding of A, not the design's two: the last bit differs.
        {1, 0.244231656f, 0.811577439f, 12.000001f},
    };
    for (const auto& c : cases) {
        const auto point = loadPointAt(c.current, peakVoltage, design.input, design.coefficients, design.result);
        ASSERT_TRUE(point.has_value()) << c.current;
        EXPECT_EQ(bitsOf(point->paramA), bitsOf(c.paramA)) << c.current;
        EXPECT_EQ(bitsOf(point->cutoffAngle), bitsOf(c.cutoffAngle)) << c.current;
        EXPECT_EQ(bitsOf(point->voltage), bitsOf(c.voltage)) << c.current;
    }
}

// A comes to about 1.96, while the solver finds angles only up to about 0.9427. The outcome is an
// empty point, not an exception.
TEST(LoadCharacteristic, NoPointWhereTheSolverFindsNoAngle) {
    BridgeDesign design;
    design.result.totalResistance = 10;  // A = 3.14159 / 24 * 1.5 * 10, far past the solver's limit
    EXPECT_FALSE(loadPointAt(1.5f, 17, design.input, design.coefficients, design.result).has_value());
}

// A row whose parameter A faults reports the fault and the place of its formula.
TEST(LoadCharacteristic, ARowsFaultIsThatOfItsFormula) {
    for (const Single outputVoltage : {0.0f, 1E-45f}) {  // division by zero; A beyond the Single range
        BridgeDesign design;
        design.input.outputVoltage = outputVoltage;
        // With the smallest Single as output voltage, this resistance pushes A to about 1.7E83,
        // far beyond the Single range.
        design.result.totalResistance = 3E38f;
        std::optional<RuntimeError> expected;
        try {
            // The peak voltage of 17 need not match the table's own, since the fault arises in A,
            // before any voltage is worked out.
            loadPointAt(0.5f, 17, design.input, design.coefficients, design.result);
        } catch (const RuntimeError& error) {
            expected = error;
        }
        resetArithmeticFaults();
        ASSERT_TRUE(expected.has_value()) << outputVoltage;
        // 0.5 lies within the limits for 1 A, so the row reaches the formula instead of being
        // refused. The 999 ends the input should no fault come.
        FakeConsole<TextConsole> redirected(ConsoleMode::Batch, "0.5\r999\r");
        PlainCutoffSolver plain;
        try {
            runLoadCharacteristic(redirected.console, design.input, design.coefficients, design.result, plain);
            // Records the failure without leaving the test, so the reset below still runs and the
            // other voltage is still tried.
            ADD_FAILURE() << "no fault for U0 = " << outputVoltage;
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), expected->number()) << outputVoltage;
            EXPECT_EQ(error.location(), expected->location()) << outputVoltage;
        }
        resetArithmeticFaults();
    }
}

// What one pass of the input line writes: 16 blanks, a blank, "? ", the reply.
std::string inputLine(std::string_view reply) { return std::string(17, ' ') + "? " + std::string(reply) + "\r\n"; }

TEST(LoadCharacteristic, RowsRefusalsAndTheEnd) {
    const BridgeDesign design;
    // 0.05 is below the 0.1 A limit and draws the refusal. The 0.5 after 999 must stay unread: a
    // row for it would follow the expected text and break the comparison of the output's end.
    FakeConsole<TextConsole> redirected(ConsoleMode::Batch, "0\r0.05\r1.5\r999\r0.5\r");
    PlainCutoffSolver plain;
    runLoadCharacteristic(redirected.console, design.input, design.coefficients, design.result, plain);
    const std::string& out = redirected.output.bytes;
    const std::string header = std::string(14, ' ') + cp("ТОК НАГРУЗКИ ,A :     НАПРЯЖЕНИЕ ,V :"_cp866);
    const std::string refusal = std::string(14, ' ') + cp("НЕЛЬЗЯ   !!!"_cp866) + "\r\n";
    // The voltage item begins after 38 characters whatever the width of the current: 1 + 17 + 3 +
    // 17 for 0, and 1 + 17 + 5 + 15 for 1.5.
    const std::string expectedTable = header + "\r\n" + inputLine("0") + "\x19" + std::string(17, ' ') + " 0 " +
                                      std::string(17, ' ') + " 17.43 \r\n" + inputLine("0.05") + refusal +
                                      inputLine("1.5") + "\x19" + std::string(17, ' ') + " 1.5 " +
                                      std::string(15, ' ') + " 10.79 \r\n" + inputLine("999");
    // Guards the subtraction below, which would wrap around on a shorter output and make substr
    // throw.
    ASSERT_GE(out.size(), expectedTable.size());
    EXPECT_EQ(out.substr(out.size() - expectedTable.size()), expectedTable);
}

TEST(LoadCharacteristic, ACurrentWithoutAngleGetsANoteInsteadOfTheVoltage) {
    BridgeDesign design;
    design.result.totalResistance = 10;
    FakeConsole<TextConsole> redirected(ConsoleMode::Batch, "1.5\r999\r");
    PlainCutoffSolver plain;
    runLoadCharacteristic(redirected.console, design.input, design.coefficients, design.result, plain);
    const std::string row =
        "\x19" + std::string(17, ' ') + " 1.5 " + std::string(15, ' ') + cp("УГОЛ ОТСЕЧКИ НЕ НАЙДЕН"_cp866) + "\r\n";
    EXPECT_NE(redirected.output.bytes.find(inputLine("1.5") + row + inputLine("999")), std::string::npos);
}

}  // namespace
}  // namespace rectifier

// The numeric model: Extended evaluation, assignment to Single, the
// elementary operations and the arithmetic faults.

#include "arith/numeric.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "arith/runtime_error.hpp"
#include "testing/single_bits.hpp"

#ifndef RECTIFIER_SOFT_EXTENDED
#include <fpu_control.h>
#endif

namespace rectifier {
namespace {

// Operands the compiler cannot fold: every fault below is raised at run time.
volatile Single zero = 0;
volatile Single one = 1;

using test_support::bitsOf;

bool negative(Extended x) { return ExtendedFormat<Extended>::signBit(x); }

// Keeps an evaluation whose value the test discards from being optimised away.
volatile Single discarded = 0;
void discard(Extended x) { discarded = static_cast<Single>(x); }

// The error number that `work` raises, or nothing.
template <typename Work>
std::optional<ErrorNumber> faultOf(Work&& work) {
    try {
        work();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return std::nullopt;
}

class NumericTest : public ::testing::Test {
protected:
    void SetUp() override { resetArithmeticFaults(); }
};

TEST_F(NumericTest, IntegerPartRoundsTowardMinusInfinity) {
    EXPECT_EQ(integerPart(-0.5L), -1.0L);
    EXPECT_EQ(integerPart(Extended{1528.9924f}), 1528.0L);
    EXPECT_EQ(integerPart(0.0L), 0.0L);
    EXPECT_EQ(integerPart(-3.0L), -3.0L);
    EXPECT_EQ(integerPart(2.9L), 2.0L);
    EXPECT_EQ(integerPart(-2.1L), -3.0L);
}

TEST_F(NumericTest, IntegerPartIsTakenFromTheExtendedValue) {
    // 69.99999880... would be 70 as a Single; the integer part sees the Extended value.
    EXPECT_EQ(integerPart(Extended{1.4f} * 50), 69.0L);
    EXPECT_EQ(integerPart(Extended{checkedSingle(Extended{1.4f} * 50)}), 70.0L);
}

TEST_F(NumericTest, SignOfZeroIsTheZero) {
    EXPECT_EQ(signOf(0.0L), 0.0L);
    EXPECT_FALSE(negative(signOf(0.0L)));
    EXPECT_TRUE(negative(signOf(-0.0L)));
    EXPECT_EQ(signOf(Extended{-0.003f}), -1.0L);
    EXPECT_EQ(signOf(Extended{1E-30f}), 1.0L);
    EXPECT_EQ(signOf(Extended{3E38f}), 1.0L);
}

TEST_F(NumericTest, AbsoluteValueClearsTheSign) {
    EXPECT_EQ(absoluteValue(-0.25L), 0.25L);
    EXPECT_EQ(absoluteValue(0.25L), 0.25L);
    EXPECT_FALSE(negative(absoluteValue(-0.0L)));
}

TEST_F(NumericTest, AssignRoundsToNearestSingle) {
    EXPECT_EQ(checkedSingle(Extended{1.4f} * 50), 70.0f);
    EXPECT_EQ(checkedSingle(1.0L / 3), 1.0f / 3);
    // A value just above the largest Single that rounds down to it is not a fault.
    EXPECT_EQ(checkedSingle(0x1.fffffefp127L), std::numeric_limits<Single>::max());
}

TEST_F(NumericTest, AssignmentBeyondSingleRangeIsOverflow) {
    volatile Single a = 2E20f;
    volatile Single b = 3E20f;
    EXPECT_EQ(faultOf([&] { checkedSingle(Extended{a} * b); }), ErrorNumber::Overflow);
    EXPECT_EQ(faultOf([&] { checkedSingle(0x1p128L); }), ErrorNumber::Overflow);
    // The midpoint between the largest Single and 2^128 rounds to even, upward.
    EXPECT_EQ(faultOf([&] { checkedSingle(0x1.ffffffp127L); }), ErrorNumber::Overflow);
    EXPECT_EQ(faultOf([&] { checkedSingle(-0x1p128L); }), ErrorNumber::Overflow);
}

TEST_F(NumericTest, PartialResultBeyondSingleRangeIsFine) {
    volatile Single a = 2E20f;
    volatile Single b = 3E20f;
    Single quotient = 0;
    EXPECT_NO_THROW(quotient = checkedSingle((Extended{a} * b) / 1E10f));
    EXPECT_NEAR(quotient / 6E30f, 1.0f, 1E-6f);
    EXPECT_EQ(checked(Extended{a} * b), Extended{2E20f} * 3E20f);
}

TEST_F(NumericTest, PartialResultBeyondExtendedRangeIsOverflow) {
    volatile Single big = 3E38f;
    Extended product = 1;
    for (int i = 0; i < 130; ++i) {
        product = product * big;  // 3E38 to the 130th passes 1.19E4932
    }
    // Divided back the value is finite (zero), but the overflow has happened.
    EXPECT_EQ(faultOf([&] { checkedSingle(1 / product); }), ErrorNumber::Overflow);
}

TEST_F(NumericTest, CheckedPartialResultReportsItsFaults) {
    EXPECT_EQ(faultOf([] { checked(Extended{one} / zero); }), ErrorNumber::DivisionByZero);
    EXPECT_EQ(faultOf([] { checked(Extended{zero} / zero); }), ErrorNumber::Overflow);
    EXPECT_EQ(checked(1.5L), 1.5L);
}

TEST_F(NumericTest, UnderflowIsNoFault) {
    const Single denormal = checkedSingle(1E-40L);
    EXPECT_EQ(std::fpclassify(denormal), FP_SUBNORMAL);
    EXPECT_EQ(bitsOf(denormal), 0x000116C2u);  // 71362 times 2^-149, the nearest to 1E-40
    EXPECT_EQ(bitsOf(denormal), bitsOf(1E-40f));
    EXPECT_EQ(bitsOf(checkedSingle(1E-46L)), 0u);
    volatile Single tiny = 1E-30f;
    EXPECT_EQ(checkedSingle(Extended{tiny} * tiny), 0.0f);
    EXPECT_EQ(checkedSingle(2.5L), 2.5f);  // no flag was left for the next assignment
}

TEST_F(NumericTest, DivisionOfNonZeroByZeroIsDivisionByZero) {
    EXPECT_EQ(faultOf([] { checkedSingle(Extended{one} / zero); }), ErrorNumber::DivisionByZero);
    EXPECT_EQ(faultOf([] { checkedSingle(-Extended{one} / zero); }), ErrorNumber::DivisionByZero);
}

TEST_F(NumericTest, ZeroDividedByZeroIsOverflow) {
    EXPECT_EQ(faultOf([] { checkedSingle(Extended{zero} / zero); }), ErrorNumber::Overflow);
}

TEST_F(NumericTest, DivisionByZeroIsReportedBeforeTheInvalidOperationItCauses) {
    // (1/0) - (1/0) raises both flags; the division came first.
    EXPECT_EQ(faultOf([] { checkedSingle(Extended{one} / zero - Extended{one} / zero); }), ErrorNumber::DivisionByZero);
}

TEST_F(NumericTest, FaultIsSeenAtTheNextCheckedPoint) {
    discard(Extended{one} / zero);
    EXPECT_EQ(faultOf([] { checkedSingle(1.0L); }), ErrorNumber::DivisionByZero);
    EXPECT_EQ(checkedSingle(1.0L), 1.0f);  // the fault took its flags with it
}

TEST_F(NumericTest, ResetForgetsFlagsOfOtherWork) {
    discard(Extended{zero} / zero);
    resetArithmeticFaults();
    EXPECT_EQ(checkedSingle(1.0L), 1.0f);
}

TEST_F(NumericTest, FaultNamesTheCallersLocation) {
    const auto here = SourceLocation::current();
    try {
        checkedSingle(Extended{one} / zero, here);
        FAIL() << "no fault";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.location(), FaultLocation::of(here));
    }
}

#ifndef RECTIFIER_SOFT_EXTENDED
// The x87 unit's precision and rounding control, which the software type does not have.
TEST_F(NumericTest, ResetInstallsRoundToNearestInTheFullSignificand) {
    std::fesetround(FE_UPWARD);
    fpu_control_t control = 0;
    _FPU_GETCW(control);
    control = (control & ~_FPU_EXTENDED) | _FPU_DOUBLE;
    _FPU_SETCW(control);
    resetArithmeticFaults();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    volatile Extended tiny = 0x1p-63L;
    EXPECT_NE(1 + tiny, 1.0L);  // a 53-bit significand would lose it
    volatile Extended tinier = 0x1p-70L;
    EXPECT_EQ(1 + tinier, 1.0L);  // rounded to nearest, not upward
}
#endif

TEST_F(NumericTest, SquareRootOfNegativeIsIllegalFunctionCall) {
    EXPECT_EQ(faultOf([] { squareRoot(Extended{-1E-30f}); }), ErrorNumber::IllegalFunctionCall);
    EXPECT_EQ(faultOf([] { squareRoot(-1.0L); }), ErrorNumber::IllegalFunctionCall);
    EXPECT_TRUE(negative(squareRoot(-0.0L)));  // the square root of -0 is -0
}

TEST_F(NumericTest, SquareRootReportsTheFaultOfItsArgumentFirst) {
    // 0/0 is the first fault; the root of its NaN is not an Illegal function call.
    EXPECT_EQ(faultOf([] { squareRoot(Extended{zero} / zero); }), ErrorNumber::Overflow);
    EXPECT_EQ(faultOf([] { squareRoot(-Extended{one} / zero); }), ErrorNumber::DivisionByZero);
}

TEST_F(NumericTest, SquareRootOfTwoIsTheNearestExtended) {
    const Extended root = squareRoot(2);
    EXPECT_EQ(root, 0x1.6a09e667f3bcc908p0L);  // 1.6A09E667F3BCC908|B2FB... rounded down
    EXPECT_NE(root, Extended{std::sqrt(2.0f)});
    EXPECT_EQ(squareRoot(Extended{2.25f}), 1.5L);
}

TEST_F(NumericTest, PowerOutsideItsDomainIsIllegalFunctionCall) {
    EXPECT_EQ(faultOf([] { power(-16, 0.25L); }), ErrorNumber::IllegalFunctionCall);
    EXPECT_EQ(faultOf([] { power(0, -1); }), ErrorNumber::IllegalFunctionCall);
    EXPECT_EQ(power(-2, 3), -8.0L);
    EXPECT_EQ(power(16, 0.25L), 2.0L);
    EXPECT_EQ(power(0, 0.25L), 0.0L);
}

TEST_F(NumericTest, ElementaryFunctionsAtZero) {
    EXPECT_EQ(sine(0.0L), 0.0L);
    EXPECT_TRUE(negative(sine(-0.0L)));
    EXPECT_EQ(cosine(0.0L), 1.0L);
    EXPECT_EQ(tangent(0.0L), 0.0L);
    EXPECT_TRUE(negative(tangent(-0.0L)));
}

}  // namespace
}  // namespace rectifier

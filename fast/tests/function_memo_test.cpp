// The kept functions of a design against the functions themselves: the very values,
// kept or not, and the faults raised at the caller's place every time.

#include "fast/function_memo.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "arith/runtime_error.hpp"
#include "testing/proof_mode.hpp"

namespace rectifier {
namespace {

bool sameBits(Extended a, Extended b) { return bitsOf(a) == bitsOf(b); }

// Every 4099th Single angle from 1e-7 to 1.2 rad (every one in the long proof),
// ±0 among them, through a memo small enough to start over many times, twice over:
// the second round finds them kept.
TEST(FunctionMemo, GivesTheAngleFunctionsWhetherKeptOrNot) {
    const std::uint32_t stride = test_support::longProofs() ? 1 : 4099;
    FunctionMemo memo(1024);
    for (int round = 0; round < 2; ++round) {
        for (std::uint32_t bits = 0x33d6bf95; bits <= 0x3f99999a; bits += stride) {
            const auto theta = __builtin_bit_cast(Single, bits);
            const AngleFunctions kept = memo.angleFunctionsOf(theta);
            const AngleFunctions plain = plainAngleFunctionsOf(theta);
            ASSERT_TRUE(sameBits(kept.sine, plain.sine) && sameBits(kept.cosine, plain.cosine) &&
                        sameBits(kept.doubleCosine, plain.doubleCosine) && sameBits(kept.doubleSine, plain.doubleSine))
                << "θ = " << theta << ", round " << round;
        }
        for (const Single zero : {0.0f, -0.0f}) {
            const AngleFunctions kept = memo.angleFunctionsOf(zero);
            EXPECT_TRUE(sameBits(kept.sine, sine(zero)) && sameBits(kept.doubleSine, sine(2 * Extended{zero})));
        }
    }
}

// Bases of the fourth root as the charging path makes them, over many binades, and
// ones that differ from a kept base in the last bit of Extended alone.
TEST(FunctionMemo, GivesTheFourthRootWhetherKeptOrNot) {
    std::vector<Extended> bases;
    for (Extended base = 1e-12L; base < 1e12L; base *= 1.0007L) bases.push_back(base);
    const std::size_t count = bases.size();
    for (std::size_t i = 0; i < count; i += 97) bases.push_back(bases[i] * (1 + 0x1p-63L));
    FunctionMemo memo(2048);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < bases.size(); ++i) {
            ASSERT_TRUE(sameBits(memo.fourthRootOf(bases[i], SourceLocation::current()), power(bases[i], 0.25L)))
                << "base " << i << ", round " << round;
        }
    }
}

// A base out of the domain raises at the caller's place, each time; nothing is kept
// that would hide it.
TEST(FunctionMemo, RaisesTheFaultOfTheFourthRootAtTheCallersPlaceEachTime) {
    FunctionMemo memo;
    for (int call = 0; call < 2; ++call) {
        const SourceLocation here = SourceLocation::current();
        try {
            memo.fourthRootOf(-1, here);
            ADD_FAILURE() << "no fault";
        } catch (const RuntimeError& fault) {
            EXPECT_EQ(fault.number(), ErrorNumber::IllegalFunctionCall);
            EXPECT_EQ(fault.location(), FaultLocation::of(here));
        }
    }
}

// A value whose evaluation found a fault flag up is handed out but not kept: the next
// call evaluates it again, and the flags it raises are there for the check after it.
TEST(FunctionMemo, KeepsNoValueEvaluatedWithAFaultFlagUp) {
    FunctionMemo memo;
    resetArithmeticFaults();
    volatile Single zero = 0;
    const Extended infinity = 1 / Extended{zero};  // division by zero raised
    ExtendedFormat<Extended>::evaluated(infinity);
    EXPECT_TRUE(sameBits(memo.fourthRootOf(16, SourceLocation::current()), power(16, 0.25L)));
    EXPECT_NE(ExtendedFormat<Extended>::raisedFaults(), 0u);
    resetArithmeticFaults();
    EXPECT_TRUE(sameBits(memo.fourthRootOf(16, SourceLocation::current()), power(16, 0.25L)));
    EXPECT_EQ(ExtendedFormat<Extended>::raisedFaults(), 0u);
}

}  // namespace
}  // namespace rectifier

// The fast solver in the formulas of design/ against the plain one: the same load
// points and the same faults.

#include "fast/fast_cutoff_solver.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "arith/runtime_error.hpp"
#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "design/load_point.hpp"
#include "design/part_ratings.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::bitsOf;

// The bridge design for 12 V, 1 A, core ШЛ, 5 %: what the load points read of it.
struct BridgeDesign {
    DesignInput input{.kind = RectifierKind::Bridge, .outputVoltage = 12, .loadCurrent = 1};
    CircuitCoefficients coefficients{.pulseCount = 2, .voltageCoeff = 1};
    DesignResult result{.totalResistance = 1.86579394f, .windingVoltage = 12.3268967f};
};

// Every 12289th Single current of the permitted range, twice over with one solver,
// so that the second round finds every angle and cosine kept.
TEST(FastCutoffSolver, GivesThePlainLoadPoints) {
    const BridgeDesign design;
    const Single peakVoltage = 17.4328651f;
    FastCutoffSolver fast;
    PlainCutoffSolver plain;
    for (int round = 0; round < 2; ++round) {
        for (std::uint32_t bits = bitsOf(0.1f); bits <= bitsOf(1.5f); bits += 12289) {
            const auto current = std::bit_cast<Single>(bits);
            const auto kept = loadPointAt(current, peakVoltage, design.input, design.coefficients, design.result, fast);
            const auto fresh =
                loadPointAt(current, peakVoltage, design.input, design.coefficients, design.result, plain);
            ASSERT_TRUE(kept.has_value() && fresh.has_value()) << current;
            ASSERT_EQ(bitsOf(kept->cutoffAngle), bitsOf(fresh->cutoffAngle)) << current;
            ASSERT_EQ(bitsOf(kept->voltage), bitsOf(fresh->voltage)) << current;
        }
    }
}

// Whether two results hold the same bits in every figure (all of them Singles).
bool sameResult(const DesignResult& a, const DesignResult& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Designs of every circuit over a grid of voltages and currents, one fast solver for
// all of them as a sweep keeps it: the same figures as the plain solver's, and the
// same stop where there is no angle.
TEST(FastCutoffSolver, GivesThePlainDesigns) {
    FastCutoffSolver fast;
    PlainCutoffSolver plain;
    for (const RectifierKind kind :
         {RectifierKind::HalfWave, RectifierKind::FullWaveCenterTap, RectifierKind::Bridge, RectifierKind::Doubler}) {
        const CircuitCoefficients circuit = selectCircuitCoefficients(kind);
        for (Single volts = 1.5f; volts < 400; volts *= 1.37f) {
            for (Single amperes = 0.01f; amperes < 20; amperes *= 1.9f) {
                const DesignInput input{.kind = kind,
                                        .outputVoltage = volts,
                                        .loadCurrent = amperes,
                                        .coreFactor = 1,
                                        .rippleFraction = 0.05f};
                const DesignFigures kept = computeDesignFigures(input, circuit, {}, fast);
                const DesignFigures fresh = computeDesignFigures(input, circuit, {}, plain);
                ASSERT_EQ(kept.result.has_value(), fresh.result.has_value()) << volts << " V " << amperes << " A";
                if (kept.result) {
                    EXPECT_TRUE(sameResult(*kept.result, *fresh.result)) << volts << " V " << amperes << " A";
                    EXPECT_EQ(bitsOf(kept.cutoff->degrees), bitsOf(fresh.cutoff->degrees));
                }
            }
        }
    }
}

// The fault of `formulas` run by each solver, reset afterwards; nothing without one.
template <typename Formulas>
std::optional<RuntimeError> faultOf(CutoffSolver& solver, Formulas formulas) {
    std::optional<RuntimeError> fault;
    try {
        computedBy(solver, formulas);
    } catch (const RuntimeError& error) {
        fault = error;
    }
    resetArithmeticFaults();
    return fault;
}

// The fast solver checks the values alone and reads the flags once; a fault of any
// kind is raised by the run with every check: the same fault at the same place, the
// first in the formulas' order, however it showed in the first run.
template <typename Formulas>
void expectThePlainFault(const char* what, Formulas formulas) {
    PlainCutoffSolver plain;
    FastCutoffSolver fast;
    const std::optional<RuntimeError> expected = faultOf(plain, formulas);
    const std::optional<RuntimeError> found = faultOf(fast, formulas);
    ASSERT_TRUE(expected.has_value() && found.has_value()) << what;
    EXPECT_EQ(found->number(), expected->number()) << what;
    EXPECT_EQ(found->location(), expected->location()) << what;
}

TEST(FastCutoffSolver, RaisesThePlainFaultHoweverItShows) {
    volatile Single zero = 0;
    const Single big = 3E38f;
    // 1 ÷ (1 ÷ 0) is 0: the value passes, the flag alone tells the division by zero.
    expectThePlainFault("a flag alone", [&](auto check) {
        using Check = decltype(check);
        const Single a = Check::single(1 / (1 / Extended{zero}));
        return Check::single(Extended{a} + 1);
    });
    expectThePlainFault("a flag, then a value beyond the range", [&](auto check) {
        using Check = decltype(check);
        const Single a = Check::single(1 / (1 / Extended{zero}));
        return Check::single((Extended{big} * big) + a);
    });
    // The first run's flags are not the second's: its first check finds none.
    expectThePlainFault("a clean value, then a division by zero", [&](auto check) {
        using Check = decltype(check);
        const Single a = Check::single(Extended{big} + 1);
        return Check::single(Extended{a} / zero);
    });
    expectThePlainFault("a flag, then a function's domain", [&](auto check) {
        using Check = decltype(check);
        const Single a = Check::single(1 / (1 / Extended{zero}));
        return Check::single(power(-1 - Extended{a}, 0.5L));
    });
    expectThePlainFault("an unassigned bound",
                        [&](auto check) { return decltype(check)::partial(Extended{big} / zero) > 0; });
    expectThePlainFault("a square root", [&](auto check) {
        using Check = decltype(check);
        return Check::single(Check::root(Extended{zero} - 1));
    });
}

// Designs, their ratings and load rows at the edges of the Single range, where the
// formulas fault: each fast result and fault is the plain one.
TEST(FastCutoffSolver, GivesThePlainDesignsAndFaultsAtTheEdges) {
    const std::vector<Single> values = {0.0f, 1E-45f, 1E-33f, 1E-9f, 0.5f, 12.0f, 1E9f, 1E30f, 3E38f};
    FastCutoffSolver fast;
    PlainCutoffSolver plain;
    const auto designed = [](CutoffSolver& solver, const DesignInput& input, const CircuitCoefficients& circuit,
                             Single frequency) {
        std::vector<Single> figures;
        const DesignConstants constants{.supplyFrequency = frequency};
        const DesignFigures design = computeDesignFigures(input, circuit, constants, solver);
        if (!design.result) return figures;
        const PartRatings ratings = computePartRatings(input, circuit, *design.result, 10, solver);
        figures = {design.result->filterCapacitance, ratings.surgeCurrent, ratings.capacitorRippleCurrent};
        const Single peak = peakVoltageOf(circuit, *design.result);
        for (const Single current : {0.0f, 0.5f * input.loadCurrent, input.loadCurrent}) {
            const ShownPoint shown = shownPointAt(current, peak, input, circuit, *design.result, solver);
            figures.push_back(shown.voltage.value_or(-1));
        }
        return figures;
    };
    for (const RectifierKind kind : {RectifierKind::HalfWave, RectifierKind::Bridge, RectifierKind::Doubler}) {
        const CircuitCoefficients circuit = selectCircuitCoefficients(kind);
        for (const Single volts : values) {
            for (const Single amperes : values) {
                for (const Single frequency : {50.0f, 0.0f, 3E38f}) {
                    const DesignInput input{.kind = kind,
                                            .outputVoltage = volts,
                                            .loadCurrent = amperes,
                                            .coreFactor = 1,
                                            .rippleFraction = 0.05f};
                    std::optional<RuntimeError> expected;
                    std::optional<RuntimeError> found;
                    std::vector<Single> plainFigures;
                    std::vector<Single> fastFigures;
                    try {
                        plainFigures = designed(plain, input, circuit, frequency);
                    } catch (const RuntimeError& error) {
                        expected = error;
                    }
                    resetArithmeticFaults();
                    try {
                        fastFigures = designed(fast, input, circuit, frequency);
                    } catch (const RuntimeError& error) {
                        found = error;
                    }
                    resetArithmeticFaults();
                    const std::string what = std::to_string(volts) + " V " + std::to_string(amperes) + " A " +
                                             std::to_string(frequency) + " Hz";
                    ASSERT_EQ(found.has_value(), expected.has_value()) << what;
                    if (expected) {
                        EXPECT_EQ(found->number(), expected->number()) << what;
                        EXPECT_EQ(found->location(), expected->location()) << what;
                    } else {
                        ASSERT_EQ(fastFigures.size(), plainFigures.size()) << what;
                        for (std::size_t i = 0; i < fastFigures.size(); ++i) {
                            EXPECT_EQ(bitsOf(fastFigures[i]), bitsOf(plainFigures[i])) << what << ", figure " << i;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace rectifier

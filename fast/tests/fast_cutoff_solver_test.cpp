// The fast solver in the formulas of design/ against the plain one: the same load
// points and the same faults.

#include "fast/fast_cutoff_solver.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "arith/runtime_error.hpp"
#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "design/load_point.hpp"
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
            const auto fresh = loadPointAt(current, peakVoltage, design.input, design.coefficients, design.result, plain);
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
                const DesignInput input{.kind = kind, .outputVoltage = volts, .loadCurrent = amperes,
                                        .coreFactor = 1, .rippleFraction = 0.05f};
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

}  // namespace
}  // namespace rectifier

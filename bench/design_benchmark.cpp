// The cost of the design computation and of one solver call.

#include <benchmark/benchmark.h>

#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "design/solver.hpp"
#include "fast/fast_cutoff_solver.hpp"

namespace rectifier {
namespace {

// The worked example: bridge, 12 V, 1 A, core ШЛ, 5 % (seven passes).
const DesignInput bridgeInput{
    .kind = RectifierKind::Bridge, .outputVoltage = 12, .loadCurrent = 1, .coreFactor = 1, .rippleFraction = 0.05f};

// As the dialogue computes it: a fast solver of its own for each design.
void computeBridgeDesign(benchmark::State& state) {
    resetArithmeticFaults();
    const CircuitCoefficients circuit = selectCircuitCoefficients(RectifierKind::Bridge);
    for (auto _ : state) {
        FastCutoffSolver solver;
        benchmark::DoNotOptimize(computeDesign(bridgeInput, circuit, {}, solver));
    }
}
BENCHMARK(computeBridgeDesign);

// With the plain solver: the bisection and the reference tangent.
void computeBridgeDesignPlain(benchmark::State& state) {
    resetArithmeticFaults();
    const CircuitCoefficients circuit = selectCircuitCoefficients(RectifierKind::Bridge);
    for (auto _ : state) {
        benchmark::DoNotOptimize(computeDesign(bridgeInput, circuit));
    }
}
BENCHMARK(computeBridgeDesignPlain);

// One solve for each A of the load characteristic's example, and the
// longest one of the solver's test cases (A = 0.9425, 15 passes).
void solveOneAngle(benchmark::State& state) {
    resetArithmeticFaults();
    const Single cases[] = {0.024423167f, 0.12211583f, 0.36634749f, 0.9425f};
    const Single paramA = cases[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(solveCutoffAngle(paramA));
    }
}
BENCHMARK(solveOneAngle)->DenseRange(0, 3);

// A above the upper limit: all 64 passes and no angle, the slowest solve there is.
void solveWithoutAngle(benchmark::State& state) {
    resetArithmeticFaults();
    for (auto _ : state) {
        benchmark::DoNotOptimize(solveCutoffAngle(1.18f));
    }
}
BENCHMARK(solveWithoutAngle);

}  // namespace
}  // namespace rectifier

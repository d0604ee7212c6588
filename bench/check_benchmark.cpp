// The check of given parts beside the design they were taken from: 1,000 designs of the
// five circuits (random voltage, current, ripple, core), each designed as the command
// line designs it (the fast solver), and checked on its own winding, resistance and
// capacitance. Counters: value (a check), baseline (a design), medians in
// microseconds, and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "design/coefficients.hpp"
#include "design/supply_check.hpp"
#include "fast/fast_cutoff_solver.hpp"

namespace rectifier {
namespace {

using Clock = std::chrono::steady_clock;

struct Supply {
    DesignInput input;
    SupplyParts parts;
};

std::vector<Supply> randomSupplies() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Supply> supplies;
    const RectifierKind kinds[] = {RectifierKind::HalfWave, RectifierKind::FullWaveCenterTap, RectifierKind::Bridge,
                                   RectifierKind::Doubler, RectifierKind::Dual};
    while (supplies.size() < 1000) {
        const RectifierKind kind = kinds[supplies.size() % 5];
        const DesignInput input{.kind = kind,
                                .outputVoltage = static_cast<Single>(5 + 95 * unit(random)),
                                .loadCurrent = static_cast<Single>(0.1 + 4.9 * unit(random)),
                                .coreFactor = unit(random) < 0.5 ? 1.0f : 2.0f,
                                .rippleFraction = static_cast<Single>(0.01 + 0.1 * unit(random))};
        const std::optional<DesignResult> result = computeDesign(input, selectCircuitCoefficients(kind));
        if (!result) continue;
        supplies.push_back({input,
                            {.windingVoltage = result->windingVoltage,
                             .coreFactor = input.coreFactor,
                             .capacitance = result->filterCapacitance,
                             .loadCurrent = input.loadCurrent}});
    }
    return supplies;
}

template <typename Work>
double microsecondsEach(const std::vector<Supply>& supplies, Work work) {
    const auto start = Clock::now();
    for (const Supply& supply : supplies) work(supply);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / supplies.size();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void checkAgainstDesign(benchmark::State& state) {
    resetArithmeticFaults();
    const std::vector<Supply> supplies = randomSupplies();
    std::vector<double> checks;
    std::vector<double> designs;
    for (auto _ : state) {
        FastCutoffSolver solver;
        designs.push_back(microsecondsEach(supplies, [&](const Supply& s) {
            benchmark::DoNotOptimize(computeDesign(s.input, selectCircuitCoefficients(s.input.kind), {}, solver));
        }));
        checks.push_back(microsecondsEach(supplies, [&](const Supply& s) {
            benchmark::DoNotOptimize(checkSupply(s.input.kind, s.parts, selectCircuitCoefficients(s.input.kind), {}));
        }));
        state.SetIterationTime((designs.back() + checks.back()) * supplies.size() / 1e6);
    }
    state.counters["value"] = median(checks);
    state.counters["baseline"] = median(designs);
    state.counters["ratio"] = median(checks) / median(designs);
    state.SetLabel("us a supply: check / design");
}
BENCHMARK(checkAgainstDesign)->UseManualTime()->Iterations(20);

}  // namespace
}  // namespace rectifier

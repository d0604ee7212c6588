// The solver's tangent, reference and fast side by side, over the same 4,096 distinct
// Single angles spread over the solver's range (2^-33 to 1.1170099 radians, evenly by
// bit pattern, as the bisection's angles are spread over binades).

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "fast/fast_tangent.hpp"

namespace rectifier {
namespace {

const std::vector<Single>& solverAngles() {
    static const std::vector<Single> angles = [] {
        const std::uint32_t first = std::bit_cast<std::uint32_t>(0x1p-33f);
        const std::uint32_t last = std::bit_cast<std::uint32_t>(1.1170099f);
        constexpr std::uint32_t count = 4096;
        std::vector<Single> v;
        std::uint64_t mix = 0x9e3779b97f4a7c15;
        for (std::uint32_t i = 0; i < count; ++i) {
            mix = mix * 6364136223846793005 + 1442695040888963407;  // shuffles the order only
            v.push_back(std::bit_cast<Single>(first + static_cast<std::uint32_t>((mix >> 33) % (last - first + 1))));
        }
        return v;
    }();
    return angles;
}

template <typename Tangent>
void tangentOverAngles(benchmark::State& state, Tangent tangentOf) {
    const std::vector<Single>& angles = solverAngles();
    for (auto _ : state) {
        for (const Single angle : angles) {
            benchmark::DoNotOptimize(tangentOf(angle));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * angles.size()));
}

void referenceTangent(benchmark::State& state) {
    tangentOverAngles(state, [](Single angle) { return tangent(Extended{angle}); });
}
BENCHMARK(referenceTangent);

void fastTangent(benchmark::State& state) {
    tangentOverAngles(state, [](Single angle) { return tangentOfSingle(angle); });
}
BENCHMARK(fastTangent);

}  // namespace
}  // namespace rectifier

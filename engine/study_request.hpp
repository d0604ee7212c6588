#pragma once
// The options of `rectifier tolerance` beyond the design's: the tolerances and ranges
// of the parts and conditions, how each is drawn, the limits the figures must keep and
// the Monte Carlo samples. The design itself is one design of `rectifier design`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/design_request.hpp"
#include "engine/request_options.hpp"
#include "engine/sweep.hpp"
#include "study/monte_carlo.hpp"

namespace rectifier::engine {

// The texts as given; empty: the default.
struct StudyInput {
    std::string capacitorTolerance;          // "20" (either side) or "-20/+50", %; default 20
    std::string resistanceTolerance;         // the winding's resistance, as above; default 10
    std::string frequencyTolerance;          // the supply frequency, as above; default 0
    std::string diodeDrops;                  // "0.6:1.1" or one value, V; default the design's
    std::string loads;                       // "0.8:1.2" or one value, A; default the rated current
    std::vector<std::string> distributions;  // "normal", "capacitance=normal", ...
    std::vector<std::string> limits;         // "trough_voltage>=14.3", ...
    std::string samples;                     // none: corners only
    std::string seed;                        // default 1
    std::string capacitorRatedVoltage;       // V: the yield of capacitor_voltage within it
    std::string capacitorRatedRipple;        // A RMS: the yield of capacitor_ripple_current within it
};

// A tolerance either side of nominal, percent: the low end below, the high end above.
struct PercentBand {
    Single below = 0;
    Single above = 0;
};

struct ValueRange {
    Single low = 0;
    Single high = 0;
};

struct StudyRequest {
    DesignRequest design;  // one design
    PercentBand capacitance{20, 20};
    PercentBand resistance{10, 10};
    PercentBand frequency{0, 0};
    std::optional<ValueRange> diodeDrops{};  // none: the design's
    std::optional<ValueRange> loads{};       // none: the rated current
    std::array<study::Distribution, study::parameterCount> distributions{};
    // The regulator's minimum input (trough_voltage>=V) with a regulator, the capacitor's
    // ratings where given, then those asked for.
    std::vector<study::Limit> limits{};
    std::uint64_t samples = 0;  // 0: corners only
    std::uint64_t seed = 1;
};

// Reads and tests every option; raises RequestError with the one line that names the
// option, the value and the rule for the first refused, or when the design options make
// more than one design.
StudyRequest readStudyRequest(const RequestInput& designOptions, const StudyInput& options);

// The spreads of the study about the design case: the mains as the design allows for,
// the others as asked.
study::Spreads spreadsOf(const StudyRequest& request, const DesignCase& designCase);

// The help's sentence of such an option in a study: its jobs are threads of batches.
std::string studyOptionDescription(const RequestOption& option, bool latinCoreNames = false);

// The threads a study runs its batches in (or with --simulate its samples at once): its
// jobs, or one per processor it may run on.
unsigned studyThreads(const StudyRequest& request);

// The most samples a study takes.
inline constexpr std::uint64_t maximumSamples = 1'000'000'000'000ULL;

}  // namespace rectifier::engine

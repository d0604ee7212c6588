#pragma once
// The words of a tolerance study's record, spelt once: the JSON's keys and values, the
// CSV's headings and kinds of row, and the text's headings where they are the same words.

#include <cstddef>
#include <string>
#include <string_view>

#include "study/statistics.hpp"

namespace rectifier::engine::study_keys {

// The record's parts.
inline constexpr std::string_view design = "design";
inline constexpr std::string_view spreads = "spreads";
inline constexpr std::string_view corners = "corners";
inline constexpr std::string_view monteCarlo = "monte_carlo";
inline constexpr std::string_view error = "error";

// A parameter's spread.
inline constexpr std::string_view low = "low";
inline constexpr std::string_view centre = "centre";
inline constexpr std::string_view high = "high";
inline constexpr std::string_view distribution = "distribution";
inline constexpr std::string_view normal = "normal";
inline constexpr std::string_view uniform = "uniform";

// A figure: its key, unit and which end of it is the worst.
inline constexpr std::string_view figure = "figure";
inline constexpr std::string_view unit = "unit";
inline constexpr std::string_view worst = "worst";
inline constexpr std::string_view highest = "highest";
inline constexpr std::string_view lowest = "lowest";

// A worst corner.
inline constexpr std::string_view nominal = "nominal";
inline constexpr std::string_view value = "value";
inline constexpr std::string_view cornersEvaluated = "corners_evaluated";
inline constexpr std::string_view corner = "corner";

// The Monte Carlo statistics.
inline constexpr std::string_view samples = "samples";
inline constexpr std::string_view seed = "seed";
inline constexpr std::string_view simulated = "simulated";
inline constexpr std::string_view yes = "yes";
inline constexpr std::string_view no = "no";
inline constexpr std::string_view failures = "failures";
inline constexpr std::string_view firstFailure = "first_failure";
inline constexpr std::string_view figures = "figures";
inline constexpr std::string_view count = "count";
inline constexpr std::string_view minimum = "min";
inline constexpr std::string_view maximum = "max";
inline constexpr std::string_view mean = "mean";
inline constexpr std::string_view standardDeviation = "standard_deviation";
inline constexpr std::string_view worstSample = "worst_sample";
inline constexpr std::string_view sample = "sample";
inline constexpr std::string_view parameters = "parameters";
inline constexpr std::string_view limits = "limits";
inline constexpr std::string_view limit = "limit";
inline constexpr std::string_view within = "within";
inline constexpr std::string_view yield = "yield";

// The key of the p-th percentile level's figure: "p1", "p95".
inline std::string percentile(std::size_t p) { return "p" + std::to_string(study::percentileLevels[p]); }

}  // namespace rectifier::engine::study_keys

#pragma once
// A batch's statistics as bytes, for a batch computed in another process or on another
// machine (a process pool's worker, a Dask worker) and merged where the study was asked
// for: every field as it is held, so that the merge gives the same bits as in one process.
// Both ends are this program's build for the same byte order.

#include <string>
#include <string_view>

#include "study/statistics.hpp"

namespace rectifier::study {

std::string bytesOf(const PartialStatistics& statistics);

// Raises std::invalid_argument for bytes that are not such statistics.
PartialStatistics statisticsOf(std::string_view bytes);

}  // namespace rectifier::study

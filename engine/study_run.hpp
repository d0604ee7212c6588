#pragma once
// A tolerance study of one design: the design computed as `rectifier design` computes
// it, its worst corners, and its Monte Carlo statistics where samples are asked for.

#include <optional>
#include <string>
#include <vector>

#include "engine/study_request.hpp"
#include "study/corners.hpp"

namespace rectifier::engine {

struct StudyResult {
    DesignCase designCase{};
    std::string error{};  // the design's own, as `design` gives it; then nothing else is computed
    study::Spreads spreads{};
    std::vector<study::Figure> figures{};          // those studied: the regulator's with a regulator
    std::optional<study::FigureValues> nominal{};  // none where the nominal itself fails
    std::vector<study::WorstCorner> corners{};
    std::optional<study::PartialStatistics> monteCarlo{};
    bool simulated = false;  // the samples' figures from the simulator
    std::vector<study::Limit> limits{};
    std::uint64_t seed = 0;
};

// The one design of the request, as `rectifier design` computes it.
ComputedDesign studyDesign(const StudyRequest& request, CutoffSolver& solver);

// The supply the design builds.
study::BuiltSupply builtSupplyOf(const ComputedDesign& design);

// The study, its Monte Carlo batches `threads` at a time, or with --simulate its samples'
// simulations `threads` at a time, each in a child process (the same bits for any number).
StudyResult runStudy(const StudyRequest& request, unsigned threads);

// The parameters that move `figure` and are not held at one value: those the text names.
bool movesFigure(const study::Spreads& spreads, study::Figure figure, study::Parameter parameter);

}  // namespace rectifier::engine

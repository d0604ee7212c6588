#include "design/solver.hpp"

#include "design/constants.hpp"

namespace rectifier {

namespace {

// The bisection, for at most `passLimit` passes; calls
// `observe` with each pass's values before its stop test.
template <typename Observer>
std::optional<Single> bisect(Single paramA, int passLimit, Observer&& observe) {
    Single degrees = 32;
    Single step = 32;
    for (int pass = 0; pass < passLimit; ++pass) {
        const Single radians = checkedSingle((Extended{degrees} * piValue) / 180);
        const Single difference = checkedSingle(tangent(Extended{radians}) - radians);
        const Single relativeError = checkedSingle((Extended{difference} - paramA) / paramA);
        const Single sign = checkedSingle(signOf(relativeError));
        const Single magnitude = checkedSingle(absoluteValue(relativeError));
        observe(SolverPass{degrees, radians, difference, relativeError});
        if (magnitude < 0.01f) {
            return radians;
        }
        step = checkedSingle(Extended{0.5f} * step);
        degrees = checkedSingle(Extended{degrees} - Extended{sign} * step);
    }
    return std::nullopt;
}

}  // namespace

// Why 64 passes are enough. The bracket starts as 0° to 64° and halves with every
// move, so after k moves the root d* lies within 32 ÷ 2^k degrees of d. And once the
// halved step is below half the spacing of Single values at d, d no longer moves: every
// later pass evaluates the same angle and repeats the same test. That happens after
// about 24 moves at the top (d = 64°) and after at most about 56 at the smallest root
// the test can meet (below): the test can succeed only on an angle reached by then.
// - At or above about 0.9427: the angle climbs and reaches exactly 64° on the 24th
//   upward move in a row (pass 25), where tan θ − θ is 0.93328959, its largest value.
//   An A below 0.93328959 ÷ 0.99 meets the test there at the latest; for a larger A
//   tan θ − θ is below 0.99 A at every reachable angle and the test is never met.
// - From about 2e-26 to the upper limit: near the root a relative change of θ changes
//   tan θ − θ by 3 (small θ) to 5 (64°) times as much, so every d within d* ÷ 500 of d*
//   meets the test, and the bracket gets there once 32 ÷ 2^k < d* ÷ 500: by pass 37
//   at the smallest of these roots (d* about 2.2e-7°).
// - Below about 2e-26: tan θ − θ of a Single θ is an Extended difference next to θ,
//   so it takes only whole multiples of the ulp of θ (2^-63 θ); once that step is
//   more than 2 % of A, some A fall between two steps and are never met. Below
//   2^-95 ÷ 1.01 (about 2.5e-29, the "about 1e-28") none is: tan θ rounds to θ itself
//   (difference 0, error −1) up to θ of about 3.4e-10 rad, and the smallest nonzero
//   difference, 2^-95, is already above 1.01 A. The A of this band that are
//   met are met by pass 37, on a step the bracket reaches before d stops moving.
// Runs without the limit (200 passes) over every Single A from 2.4e-29 to 2.3e-26 and
// every 64th one from there to 0.9428 found the last success at pass 37 and none after
// the 64th; solver_test.cpp repeats a sample of them over the whole range.
// No design reaches the lower end: for Single inputs A stays above about 1e-21 (the
// winding resistance's share). The upper limit is reached by ordinary low-voltage
// designs (a 1.5 V bridge at 1 A).
std::optional<Single> solveCutoffAngle(Single paramA) {
    return bisect(paramA, maximumSolverPasses, [](const SolverPass&) {});
}

std::optional<CutoffSolution> cutoffSolutionOf(Single paramA) {
    Single lastDegrees = 0;
    const auto radians =
        bisect(paramA, maximumSolverPasses, [&lastDegrees](const SolverPass& pass) { lastDegrees = pass.degrees; });
    if (!radians) return std::nullopt;
    return CutoffSolution{.degrees = lastDegrees, .radians = *radians};
}

SolverTrace solveCutoffAngleTraced(Single paramA, int passLimit) {
    SolverTrace trace;
    trace.angle = bisect(paramA, passLimit, [&trace](const SolverPass& pass) { trace.passes.push_back(pass); });
    return trace;
}

}  // namespace rectifier

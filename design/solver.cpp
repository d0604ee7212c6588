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
        const Single radians = assign((Extended{degrees} * piValue) / 180);
        const Single difference = assign(tangent(radians) - radians);
        const Single relativeError = assign((Extended{difference} - paramA) / paramA);
        const Single sign = assign(signOf(relativeError));
        const Single magnitude = assign(absoluteValue(relativeError));
        observe(SolverPass{degrees, radians, difference, relativeError});
        if (magnitude < 0.01f) {
            return radians;
        }
        step = assign(Extended{0.5f} * step);
        degrees = assign(Extended{degrees} - Extended{sign} * step);
    }
    return std::nullopt;
}

}  // namespace

// Why 64 passes are enough. After k moves the step is 32 ÷ 2^k degrees, and the root
// d* lies within one step of d (the bracket starts as 0° to 64°).
// - A below the upper limit and above about 1e-27: near the root tan θ − θ grows at
//   most as 3 (θ ÷ θ*) times as fast as θ, relatively (exactly 3 for small θ, less
//   further up), so every d within d* ÷ 300 meets the 1 % test; that is reached once
//   32 ÷ 2^k < d* ÷ 300. The smallest such root (A about 1e-27, d* about 1e-7°) needs
//   k of about 37. Near the top the Single angle reaches exactly 64° on the 24th
//   upward move in a row (pass 25), where tan θ − θ is 0.93328959: an A below
//   0.93328959 ÷ 0.99 meets the test there at the latest, a larger one never does
//   (tan θ − θ is below 0.99 A at every reachable angle).
// - A below about 1e-27: tan θ − θ of a Single θ is resolved in Extended only to an
//   ulp of θ, 2^-63 θ, so its values come in steps; below about 2.5e-29 it is 0 or
//   larger than 1.01 A at every angle, and the test is never met (the angle just
//   keeps halving toward 0°). In between, the test can be met only on a step, and the
//   angle settles there within about 45 passes: after that the halved step is below
//   half the spacing of Single values at d, and d no longer moves.
// solver_test.cpp runs the solve without the limit over A from 1e-45 to 1 and finds
// no pass beyond the 48th meeting the test.
std::optional<Single> solveCutoffAngle(Single paramA) {
    return bisect(paramA, maximumSolverPasses, [](const SolverPass&) {});
}

SolverTrace solveCutoffAngleTraced(Single paramA, int passLimit) {
    SolverTrace trace;
    trace.angle = bisect(paramA, passLimit,
                         [&trace](const SolverPass& pass) { trace.passes.push_back(pass); });
    return trace;
}

}  // namespace rectifier

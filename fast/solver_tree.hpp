#pragma once
// The cut-off angle solver over a kept bisection tree. Where the bisection goes
// depends on A only through the signs of the relative errors: the angle in degrees,
// the step, θ and tan θ − θ at every pass are fixed by the signs that led there. The
// tree keeps those values, filled in as solves first reach them, so a pass it has
// seen costs one subtraction, one division and a compare.
//
// Each node holds its two children by index, so a node stands for its whole path:
// no key made of the signs, which would have to wrap after some number of passes.
//
// Each pass's sign falls as A grows (+1, then 0, then -1): the error (g − A) ÷ A does
// not grow with A, rounding and all (solver_tree.cpp). So the A that stop at one node
// form one run of consecutive Singles, found from the runs of the passes on its path.
// The runs of the stops met so far are kept by A's leading bits, and an A that falls
// in one is answered without a pass.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "arith/numeric.hpp"
#include "design/solver.hpp"

namespace rectifier {

class SolverTree {
public:
    // Up to `nodeLimit` nodes are kept; passes beyond them are computed as they go. The
    // default bounds the tree's memory, at a few tens of bytes a node, to some 10 MB
    // whatever a sweep's values of A.
    static constexpr std::size_t defaultNodeLimit = std::size_t{1} << 18;
    explicit SolverTree(std::size_t nodeLimit = defaultNodeLimit);

    // Where cutoffSolutionOf(paramA) stops, or nothing where it finds none, with the
    // same faults raised at the same place.
    std::optional<CutoffSolution> solve(Single paramA) {
        if (const StopRun* kept = keptRunOf(paramA)) return kept->stop;
        return solveByPasses(paramA);
    }
    // The solve by the passes of the tree, for an A that no kept run holds; kept out of
    // line, so that a kept stop is found without the frame of the passes.
    [[gnu::noinline]] std::optional<CutoffSolution> solveByPasses(Single paramA);
    std::size_t nodeCount() const { return nodes_.size(); }

    // The A (as Single bits) from `first` up to `end`, not included, whose solve stops
    // at the same pass with the same angle; the empty run is all zero.
    struct StopRun {
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        CutoffSolution stop;
        Extended cosine = 0;  // cosine(stop.radians), which a load point takes beside the angle
    };
    // The kept run that holds `paramA`, or null.
    const StopRun* keptRunOf(Single paramA) const {
        const std::uint32_t bits = __builtin_bit_cast(std::uint32_t, paramA);
        const std::size_t bucket = bucketOf(bits) - firstBucket_;  // below the first: wraps, beyond the size
        if (bucket >= runs_.size()) return nullptr;
        // Every run tested and the first that holds A taken, with no branch for each:
        // which run a row's A falls in cannot be foretold.
        const Bucket& runs = runs_[bucket];
        unsigned holding = 0;
        for (std::size_t i = 0; i < runsPerBucket; ++i) {
            holding |= static_cast<unsigned>(bits - runs[i].first < runs[i].end - runs[i].first) << i;
        }
        return holding == 0 ? nullptr : &runs[static_cast<std::size_t>(std::countr_zero(holding))];
    }
    // One run for each stop met so far, for the tests.
    std::vector<StopRun> stopRuns() const;

private:
    // Whether solve(paramA) works in the tree, where no fault can arise; for any other
    // parameter it is the plain solver's, faults and all.
    static bool solvesWithoutFault(Single paramA);

    // One pass's values, as the plain solver assigns them.
    struct Node {
        Single degrees = 0;
        Single step = 0;
        Single radians = 0;
        Single difference = 0;
        std::int32_t lower = -1;  // the child after a positive error (the angle moves down)
        std::int32_t upper = -1;  // the child after a negative one
        std::int32_t parent = -1;
        std::int32_t fromSide = 0;  // the sign of the parent's pass that led here
        // The first A (bits) whose pass here is not +1, and the first whose pass is -1;
        // 0 until found.
        std::uint32_t firstNotPositive = 0;
        std::uint32_t firstNegative = 0;
        std::int32_t run = -1;  // its stop's run among keptRuns_, once found
    };

    static Node evaluated(Single degrees, Single step);
    static Node child(const Node& parent, Single sign);
    // The index of the child of node `parent` on the side of `sign`, kept from now
    // on; -1 once the tree is full.
    std::int32_t childIndex(std::int32_t parent, Single sign);
    // The stop test of one solve's passes (fast/solver_tree.cpp).
    class StopTest;
    static std::optional<CutoffSolution> solveUncached(const StopTest& test, Node node, int pass);

    // The kept runs: a few in each bucket of A's exponent and leading six significand
    // bits, the latest first, for the buckets from firstBucket_ on that the kept A
    // span: a session's A fill a few neighbouring buckets, which take a few pages
    // (each first touch of a page costs more than a solve).
    static constexpr std::size_t runsPerBucket = 4;
    using Bucket = std::array<StopRun, runsPerBucket>;
    static std::uint32_t bucketOf(std::uint32_t bits) { return bits >> 17; }
    Bucket& bucketFor(std::uint32_t bits);
    static constexpr std::size_t reservedNodes = 4096;
    void reserveRoom();
    void keepRun(std::uint32_t bits, std::int32_t stopNode);
    StopRun runOf(std::int32_t stopNode);
    static void findThresholds(Node& node);

    std::size_t nodeLimit_;
    std::vector<Node> nodes_;
    std::vector<Bucket> runs_;
    std::uint32_t firstBucket_ = 0;
    std::vector<StopRun> keptRuns_;
};

}  // namespace rectifier

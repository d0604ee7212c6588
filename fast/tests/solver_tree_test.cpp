// The solver's kept tree against the plain solver, which stays the reference.

#include "fast/solver_tree.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "arith/runtime_error.hpp"
#include "design/solver.hpp"
#include "testing/proof_mode.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::bitsOf;

using test_support::longProofs;

bool sameStop(const std::optional<CutoffSolution>& a, const std::optional<CutoffSolution>& b) {
    return a.has_value() == b.has_value() &&
           (!a || (bitsOf(a->degrees) == bitsOf(b->degrees) && bitsOf(a->radians) == bitsOf(b->radians)));
}

// Compares the tree with the plain solver at every `stride`-th Single from `low` to
// `high`, the angle and the degrees where the solve stopped; returns the number of
// mismatches (each one is reported).
int mismatchesOver(SolverTree& tree, Single low, Single high, std::uint32_t stride) {
    int mismatches = 0;
    for (std::uint32_t bits = bitsOf(low); bits <= bitsOf(high); bits += stride) {
        const auto paramA = std::bit_cast<Single>(bits);
        const bool same = sameStop(tree.solve(paramA), cutoffSolutionOf(paramA));
        if (!same && ++mismatches <= 10) ADD_FAILURE() << "A = " << paramA << " (bits " << bits << ")";
    }
    return mismatches;
}

class SolverTreeTest : public ::testing::Test {
protected:
    void SetUp() override { resetArithmeticFaults(); }
};

// Every stride-th Single over the solver's whole range: the tiny A whose test is
// never met, the ordinary ones, and both sides of the upper limit of about 0.9427.
// The long proof (about 4 million A) runs in 8 threads, a tree each.
TEST_F(SolverTreeTest, GivesThePlainSolversAngleOverTheWholeRange) {
    const std::uint32_t stride = longProofs() ? 211 : test_support::sampleStride(24593u);
    const int mismatches = test_support::sumOverProofThreads([stride](int part, int parts) {
        SolverTree tree;
        const int found =
            mismatchesOver(tree, std::bit_cast<Single>(bitsOf(1E-30f) + part * stride), 1.2f, parts * stride);
        EXPECT_LE(tree.nodeCount(), SolverTree::defaultNodeLimit);
        return found;
    });
    EXPECT_EQ(mismatches, 0);
}

// Every Single near the limit, near a root of the load characteristic's example, and
// where the first pass's error (at 32°) is within a few ulps of ±1 %, the cases that
// the stop test decides from the Single error itself.
TEST_F(SolverTreeTest, GivesThePlainSolversAngleForNeighbouringParameters) {
    SolverTree tree;
    const std::uint32_t stride = longProofs() ? 1 : 7;
    EXPECT_EQ(mismatchesOver(tree, 0.9426f, 0.9428f, stride), 0);
    EXPECT_EQ(mismatchesOver(tree, 0.12211f, 0.12212f, stride), 0);
    const double differenceAt32 = 0.066363826f;
    for (const double bound : {differenceAt32 / 1.01, differenceAt32 / 0.99}) {
        const auto centre = static_cast<Single>(bound);
        EXPECT_EQ(mismatchesOver(tree, std::bit_cast<Single>(bitsOf(centre) - 300),
                                 std::bit_cast<Single>(bitsOf(centre) + 300), 1),
                  0);
    }
}

// The kept runs of A that stop at one pass, end to end: the tree answers as the plain
// solver just outside them, and the plain solver stops with the run's angle at the
// last A and at every stride-th one from the first (every one in the long proof, in 8
// threads).
TEST_F(SolverTreeTest, KeptRunsHoldOnlyParametersThatStopThere) {
    SolverTree tree;
    EXPECT_EQ(mismatchesOver(tree, 0.005f, 0.95f, test_support::sampleStride(4093u)), 0);
    const std::vector<SolverTree::StopRun> runs = tree.stopRuns();
    ASSERT_GT(runs.size(), 100u);
    int mismatches = 0;
    for (const SolverTree::StopRun& run : runs) {
        ASSERT_LT(run.first, run.end);
        mismatches += mismatchesOver(tree, std::bit_cast<Single>(run.first - 1), std::bit_cast<Single>(run.first), 1);
        mismatches += mismatchesOver(tree, std::bit_cast<Single>(run.end - 1), std::bit_cast<Single>(run.end), 1);
    }
    const std::uint32_t stride = longProofs() ? 1 : test_support::sampleStride(997u);
    mismatches += test_support::sumOverProofThreads([&runs, stride](int part, int parts) {
        int wrong = 0;
        for (std::size_t index = part; index < runs.size(); index += parts) {
            const SolverTree::StopRun& run = runs[index];
            const std::optional<CutoffSolution> stop = run.stop;
            for (std::uint32_t bits = run.first; bits - run.first < run.end - run.first; bits += stride) {
                if (!sameStop(cutoffSolutionOf(std::bit_cast<Single>(bits)), stop)) ++wrong;
            }
            if (!sameStop(cutoffSolutionOf(std::bit_cast<Single>(run.end - 1)), stop)) ++wrong;
        }
        return wrong;
    });
    EXPECT_EQ(mismatches, 0);
}

// A full tree computes the passes beyond it as it goes, with the same results.
TEST_F(SolverTreeTest, FullTreeGivesTheSameAngles) {
    for (const std::size_t limit : {0, 1, 40}) {
        SolverTree tree(limit);
        EXPECT_EQ(mismatchesOver(tree, 1E-30f, 1.2f, 1048573), 0) << "limit " << limit;
        EXPECT_EQ(mismatchesOver(tree, 0.9f, 0.95f, 4099), 0) << "limit " << limit;
        EXPECT_LE(tree.nodeCount(), limit);
    }
}

// The error and the place of a fault, or nothing.
std::optional<RuntimeError> faultOf(auto&& solve) {
    try {
        solve();
    } catch (const RuntimeError& error) {
        return error;
    }
    return std::nullopt;
}

// Parameters the tree leaves to the plain solver: the same fault, at the same place.
TEST_F(SolverTreeTest, RaisesThePlainSolversFaults) {
    for (const Single paramA : {0.0f, 1E-40f, -0.5f, std::numeric_limits<Single>::infinity()}) {
        SolverTree tree;
        const auto expected = faultOf([&] { solveCutoffAngle(paramA); });
        const auto found = faultOf([&] { tree.solve(paramA); });
        ASSERT_EQ(expected.has_value(), found.has_value()) << "A = " << paramA;
        if (expected) {
            EXPECT_EQ(found->number(), expected->number()) << "A = " << paramA;
            EXPECT_EQ(found->location(), expected->location()) << "A = " << paramA;
        }
        resetArithmeticFaults();
    }
    EXPECT_TRUE(faultOf([] { solveCutoffAngle(0); }).has_value());
}

}  // namespace
}  // namespace rectifier

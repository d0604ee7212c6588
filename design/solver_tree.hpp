#pragma once
// The cut-off angle solver over a kept bisection tree. Where the bisection goes
// depends on A only through the signs of the relative errors: the angle in degrees,
// the step, θ and tan θ − θ at every pass are fixed by the signs that led there. The
// tree keeps those values, filled in as solves first reach them, so a pass it has
// seen costs one subtraction, one division and a compare.
//
// Each node holds its two children by index, so a node stands for its whole path:
// no key made of the signs, which would have to wrap after some number of passes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "arith/numeric.hpp"
#include "design/solver.hpp"

namespace rectifier {

class SolverTree {
public:
    // Up to `nodeLimit` nodes are kept; passes beyond them are computed as they go.
    static constexpr std::size_t defaultNodeLimit = std::size_t{1} << 18;
    explicit SolverTree(std::size_t nodeLimit = defaultNodeLimit);

    // The same angle as solveCutoffAngle(paramA), or nothing where it finds none, with
    // the same faults raised at the same place.
    std::optional<Single> solve(Single paramA);
    // The same solve, also telling the angle in degrees at which it stopped, as
    // solveCutoffAngleWithDegrees does.
    std::optional<CutoffSolution> solveWithDegrees(Single paramA);
    // Whether solve(paramA) works in the tree, where no fault can arise; for any other
    // parameter it is the plain solver's, faults and all.
    static bool solvesWithoutFault(Single paramA);

    std::size_t nodeCount() const { return nodes_.size(); }

private:
    // One pass's values, as the plain solver assigns them.
    struct Node {
        Single degrees = 0;
        Single step = 0;
        Single radians = 0;
        Single difference = 0;
        std::int32_t lower = -1;  // the child after a positive error (the angle moves down)
        std::int32_t upper = -1;  // the child after a negative one
    };

    static Node evaluated(Single degrees, Single step);
    static Node child(const Node& parent, Single sign);
    // The index of the child of node `parent` on the side of `sign`, kept from now
    // on; -1 once the tree is full.
    std::int32_t childIndex(std::int32_t parent, Single sign);
    // The stop test of one solve's passes (design/solver_tree.cpp).
    class StopTest;
    static std::optional<CutoffSolution> solveUncached(const StopTest& test, Node node, int pass);

    std::size_t nodeLimit_;
    std::vector<Node> nodes_;
};

}  // namespace rectifier

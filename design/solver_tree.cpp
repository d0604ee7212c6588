#include "design/solver_tree.hpp"

#include <limits>

#include "arith/fast_tangent.hpp"
#include "design/constants.hpp"
#include "design/solver.hpp"

namespace rectifier {

namespace {

// From the smallest normal Single on, no pass can fault: |tan θ − θ| stays below 1
// for θ up to 64°, so the relative error (g − A) ÷ A is at most 1 + 1 ÷ A, within the
// Single range. Smaller, zero, negative or not a number: the plain solver raises
// whatever fault it raises, at its own place.
constexpr Single smallestTreeParameter = std::numeric_limits<Single>::min();

// The relative error of one pass, rounded to Single as its assignment rounds it; no
// fault can arise for a parameter the tree takes.
Single relativeError(Single difference, Single paramA) {
    return static_cast<Single>((Extended{difference} - paramA) / paramA);
}

constexpr Single stopBound = 0.01f;

}  // namespace

SolverTree::SolverTree(std::size_t nodeLimit) : nodeLimit_(nodeLimit) {}

// The stop test of every pass of one solve. Where |g − A| lies clearly inside or
// outside 1 % of A it is decided in double: the double difference and bounds are
// within 2^-52 of the exact ones, the Extended error within 2^-62, and 2^-12 of the
// bound is many half-ulps of the Single 0.01, so neither side's rounding can move the
// error across the bound. Near it the error is computed as the plain solver does.
class SolverTree::StopTest {
public:
    explicit StopTest(Single paramA)
        : paramA_(paramA),
          inner_(double{stopBound} * paramA * (1 - 0x1p-12)),
          outer_(double{stopBound} * paramA * (1 + 0x1p-12)) {}

    // 0 when a pass with this difference g meets the test, else the sign of the move:
    // +1 for a positive error (the angle moves down), -1 for a negative one.
    Single outcome(Single difference) const {
        const double gap = double{difference} - paramA_;
        const double size = gap < 0 ? -gap : gap;
        if (size < inner_) return 0;
        if (size > outer_) return gap > 0 ? 1 : -1;
        const Single error = relativeError(difference, paramA_);
        if ((error < 0 ? -error : error) < stopBound) return 0;
        return error > 0 ? 1 : -1;
    }

private:
    Single paramA_;
    double inner_;
    double outer_;
};

// The values of a pass at `degrees`, each formula as the plain solver writes it.
SolverTree::Node SolverTree::evaluated(Single degrees, Single step) {
    Node node{.degrees = degrees, .step = step};
    node.radians = assign((Extended{degrees} * piValue) / 180);
    node.difference = assign(tangentOfSingle(node.radians) - node.radians);
    return node;
}

// The next pass: the step halved, then the angle moved by it.
SolverTree::Node SolverTree::child(const Node& parent, Single sign) {
    const Single step = assign(Extended{0.5f} * parent.step);
    return evaluated(assign(Extended{parent.degrees} - Extended{sign} * step), step);
}

std::int32_t SolverTree::childIndex(std::int32_t parent, Single sign) {
    const auto link = [this, parent, sign]() -> std::int32_t& {
        return sign > 0 ? nodes_[parent].lower : nodes_[parent].upper;
    };
    if (link() < 0 && nodes_.size() < nodeLimit_) {
        const Node next = child(nodes_[parent], sign);
        link() = static_cast<std::int32_t>(nodes_.size());
        nodes_.push_back(next);
    }
    return link();
}

bool SolverTree::solvesWithoutFault(Single paramA) { return paramA >= smallestTreeParameter; }

std::optional<Single> SolverTree::solve(Single paramA) {
    const std::optional<CutoffSolution> solution = solveWithDegrees(paramA);
    if (!solution) return std::nullopt;
    return solution->radians;
}

std::optional<CutoffSolution> SolverTree::solveWithDegrees(Single paramA) {
    if (!solvesWithoutFault(paramA)) return solveCutoffAngleWithDegrees(paramA);
    const StopTest test(paramA);
    if (nodes_.empty()) {
        if (nodeLimit_ == 0) return solveUncached(test, evaluated(32, 32), 0);
        nodes_.push_back(evaluated(32, 32));
    }
    std::int32_t index = 0;
    for (int pass = 0; pass < maximumSolverPasses; ++pass) {
        const Single sign = test.outcome(nodes_[index].difference);
        if (sign == 0) return CutoffSolution{.degrees = nodes_[index].degrees, .radians = nodes_[index].radians};
        if (pass + 1 == maximumSolverPasses) break;
        const std::int32_t kept = sign > 0 ? nodes_[index].lower : nodes_[index].upper;
        const std::int32_t next = kept >= 0 ? kept : childIndex(index, sign);
        if (next < 0) return solveUncached(test, child(nodes_[index], sign), pass + 1);
        index = next;
    }
    return std::nullopt;
}

// The rest of a solve once the tree is full, from the pass `pass` at `node`.
std::optional<CutoffSolution> SolverTree::solveUncached(const StopTest& test, Node node, int pass) {
    for (;;) {
        const Single sign = test.outcome(node.difference);
        if (sign == 0) return CutoffSolution{.degrees = node.degrees, .radians = node.radians};
        if (++pass == maximumSolverPasses) return std::nullopt;
        node = child(node, sign);
    }
}

}  // namespace rectifier

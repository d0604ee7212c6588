#include "design/solver_tree.hpp"

#include <limits>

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

// The sign that moves the angle: +1 for a positive error (down), -1 otherwise.
Single moveSign(Single error) { return error > 0 ? Single{1} : Single{-1}; }

bool meetsStopTest(Single error) { return (error < 0 ? -error : error) < 0.01f; }

}  // namespace

SolverTree::SolverTree(std::size_t nodeLimit) : nodeLimit_(nodeLimit) {}

// The values of a pass at `degrees`, each formula as the plain solver writes it.
SolverTree::Node SolverTree::evaluated(Single degrees, Single step) {
    Node node{.degrees = degrees, .step = step};
    node.radians = assign((Extended{degrees} * piValue) / 180);
    node.difference = assign(tangent(node.radians) - node.radians);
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

std::optional<Single> SolverTree::solve(Single paramA) {
    if (!(paramA >= smallestTreeParameter)) return solveCutoffAngle(paramA);
    if (nodes_.empty()) {
        if (nodeLimit_ == 0) return solveUncached(paramA, evaluated(32, 32), 0);
        nodes_.push_back(evaluated(32, 32));
    }
    std::int32_t index = 0;
    for (int pass = 0; pass < maximumSolverPasses; ++pass) {
        const Single error = relativeError(nodes_[index].difference, paramA);
        if (meetsStopTest(error)) return nodes_[index].radians;
        if (pass + 1 == maximumSolverPasses) break;
        const Single sign = moveSign(error);
        const std::int32_t next = childIndex(index, sign);
        if (next < 0) return solveUncached(paramA, child(nodes_[index], sign), pass + 1);
        index = next;
    }
    return std::nullopt;
}

// The rest of a solve once the tree is full, from the pass `pass` at `node`.
std::optional<Single> SolverTree::solveUncached(Single paramA, Node node, int pass) const {
    for (;;) {
        const Single error = relativeError(node.difference, paramA);
        if (meetsStopTest(error)) return node.radians;
        if (++pass == maximumSolverPasses) return std::nullopt;
        node = child(node, moveSign(error));
    }
}

}  // namespace rectifier

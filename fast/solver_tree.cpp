#include "fast/solver_tree.hpp"

#include <algorithm>
#include <limits>

#include "design/constants.hpp"
#include "design/solver.hpp"
#include "fast/fast_tangent.hpp"

namespace rectifier {

namespace {

// From the smallest normal Single to the largest, no pass can fault: |tan θ − θ|
// stays below 1 for θ up to 64°, so the relative error (g − A) ÷ A is at most
// 1 + 1 ÷ A, within the Single range. Smaller, zero, negative, infinite or not a
// number: the plain solver raises whatever fault it raises, at its own place.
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
    node.radians = checkedSingle((Extended{degrees} * piValue) / 180);
    node.difference = checkedSingle(tangentOfSingle(node.radians) - node.radians);
    return node;
}

// The next pass: the step halved, then the angle moved by it.
SolverTree::Node SolverTree::child(const Node& parent, Single sign) {
    const Single step = checkedSingle(Extended{0.5f} * parent.step);
    return evaluated(checkedSingle(Extended{parent.degrees} - Extended{sign} * step), step);
}

std::int32_t SolverTree::childIndex(std::int32_t parent, Single sign) {
    const auto link = [this, parent, sign]() -> std::int32_t& {
        return sign > 0 ? nodes_[parent].lower : nodes_[parent].upper;
    };
    if (link() < 0 && nodes_.size() < nodeLimit_) {
        Node next = child(nodes_[parent], sign);
        next.parent = parent;
        next.fromSide = sign > 0 ? 1 : -1;
        link() = static_cast<std::int32_t>(nodes_.size());
        nodes_.push_back(next);
    }
    return link();
}

bool SolverTree::solvesWithoutFault(Single paramA) {
    return paramA >= smallestTreeParameter && paramA <= std::numeric_limits<Single>::max();
}

std::optional<CutoffSolution> SolverTree::solveByPasses(Single paramA) {
    if (!solvesWithoutFault(paramA)) return cutoffSolutionOf(paramA);
    const StopTest test(paramA);
    if (nodes_.empty()) {
        if (nodeLimit_ == 0) return solveUncached(test, evaluated(32, 32), 0);
        reserveRoom();
        nodes_.push_back(evaluated(32, 32));
    }
    std::int32_t index = 0;
    for (int pass = 0; pass < maximumSolverPasses; ++pass) {
        const Single sign = test.outcome(nodes_[index].difference);
        if (sign == 0) {
            keepRun(__builtin_bit_cast(std::uint32_t, paramA), index);
            return CutoffSolution{.degrees = nodes_[index].degrees, .radians = nodes_[index].radians};
        }
        if (pass + 1 == maximumSolverPasses) break;
        const std::int32_t kept = sign > 0 ? nodes_[index].lower : nodes_[index].upper;
        const std::int32_t next = kept >= 0 ? kept : childIndex(index, sign);
        if (next < 0) return solveUncached(test, child(nodes_[index], sign), pass + 1);
        index = next;
    }
    return std::nullopt;
}

// Why each pass's sign falls as A grows, for a g the tree holds (finite) and A from
// the smallest to the largest normal Single: where A > g ÷ 2^40 and A < g × 2^40,
// Extended{g} − A is exact, (g − A) ÷ A = g ÷ A − 1 falls strictly as A grows (g > 0),
// and neither rounding, to Extended then to Single, can reverse an order. Beyond those
// bounds the error is above 2^39 or within 2^-39 of −1 (at most −1 for g ≤ 0), where
// the sign is +1 or −1 throughout. So the sign is +1 for the A below a first
// threshold, 0 up to a second, −1 from there, either run possibly empty.
namespace {

constexpr std::uint32_t firstTreeBits = __builtin_bit_cast(std::uint32_t, std::numeric_limits<Single>::min());
constexpr std::uint32_t endOfTreeBits = __builtin_bit_cast(std::uint32_t, std::numeric_limits<Single>::max()) + 1;

// The first bits in [first, end) where `holds` (false, then true) holds; `end` if none.
template <typename Predicate>
std::uint32_t firstWhere(std::uint32_t first, std::uint32_t end, Predicate holds) {
    while (first < end) {
        const std::uint32_t middle = first + (end - first) / 2;
        if (holds(middle)) {
            end = middle;
        } else {
            first = middle + 1;
        }
    }
    return first;
}

// The same, looked for first within a few Singles of `near`: where `holds` is false
// below them and true above, the answer lies between.
template <typename Predicate>
std::uint32_t firstWhereNear(double near, std::uint32_t first, std::uint32_t end, Predicate holds) {
    constexpr std::uint32_t reach = 8;
    if (near >= std::numeric_limits<Single>::min() && near <= std::numeric_limits<Single>::max()) {
        const auto guess = __builtin_bit_cast(std::uint32_t, static_cast<Single>(near));
        if (guess >= first + reach && guess + reach < end && !holds(guess - reach) && holds(guess + reach)) {
            return firstWhere(guess - reach + 1, guess + reach, holds);
        }
    }
    return firstWhere(first, end, holds);
}

}  // namespace

// The error g ÷ A − 1 is 1 % where A = g ÷ 1.01 and −1 % where A = g ÷ 0.99: the
// thresholds are looked for there first.
void SolverTree::findThresholds(Node& node) {
    const auto signAt = [&node](std::uint32_t bits) {
        return StopTest(__builtin_bit_cast(Single, bits)).outcome(node.difference);
    };
    const double difference = node.difference;
    node.firstNotPositive = firstWhereNear(difference / (1 + double{stopBound}), firstTreeBits, endOfTreeBits,
                                           [&](std::uint32_t bits) { return signAt(bits) <= 0; });
    node.firstNegative = firstWhereNear(difference / (1 - double{stopBound}), node.firstNotPositive, endOfTreeBits,
                                        [&](std::uint32_t bits) { return signAt(bits) < 0; });
}

// The A that stop at `stopNode`: those whose pass there is 0 and whose every pass on
// the way took the side that leads there.
SolverTree::StopRun SolverTree::runOf(std::int32_t stopNode) {
    // The cosine of a finite angle raises no flag: computing it here changes no check.
    StopRun run{.first = firstTreeBits,
                .end = endOfTreeBits,
                .stop = {.degrees = nodes_[stopNode].degrees, .radians = nodes_[stopNode].radians},
                .cosine = cosine(nodes_[stopNode].radians)};
    const auto keepWithin = [&run](std::uint32_t first, std::uint32_t end) {
        run.first = std::max(run.first, first);
        run.end = std::min(run.end, end);
    };
    std::int32_t side = 0;
    for (std::int32_t index = stopNode; index >= 0; index = nodes_[index].parent) {
        Node& node = nodes_[index];
        if (node.firstNotPositive == 0) findThresholds(node);
        if (side > 0) keepWithin(firstTreeBits, node.firstNotPositive);
        if (side == 0) keepWithin(node.firstNotPositive, node.firstNegative);
        if (side < 0) keepWithin(node.firstNegative, endOfTreeBits);
        side = node.fromSide;
    }
    return run;
}

// Keeps the run of `stopNode`, which holds `bits`, in the bucket of `bits`.
void SolverTree::keepRun(std::uint32_t bits, std::int32_t stopNode) {
    if (nodes_[stopNode].run < 0) {
        nodes_[stopNode].run = static_cast<std::int32_t>(keptRuns_.size());
        keptRuns_.push_back(runOf(stopNode));
    }
    Bucket& bucket = bucketFor(bits);
    std::copy_backward(bucket.begin(), bucket.end() - 1, bucket.end());
    bucket.front() = keptRuns_[static_cast<std::size_t>(nodes_[stopNode].run)];
}

// Room for a session's nodes and runs (a few thousand; beyond them the vectors grow
// as usual) and for every bucket, taken before the first is kept: untouched, a large
// block costs no page until it is filled, and the kept values are not moved to a
// larger block as they come.
void SolverTree::reserveRoom() {
    nodes_.reserve(std::min(nodeLimit_, reservedNodes));
    keptRuns_.reserve(reservedNodes);
    runs_.reserve(bucketOf(endOfTreeBits) + 1);
}

// The bucket of `bits`, the buckets kept widened to reach it.
SolverTree::Bucket& SolverTree::bucketFor(std::uint32_t bits) {
    const std::uint32_t bucket = bucketOf(bits);
    if (runs_.empty()) firstBucket_ = bucket;
    if (bucket < firstBucket_) {
        runs_.insert(runs_.begin(), firstBucket_ - bucket, Bucket{});
        firstBucket_ = bucket;
    } else if (bucket - firstBucket_ >= runs_.size()) {
        runs_.resize(bucket - firstBucket_ + 1);
    }
    return runs_[bucket - firstBucket_];
}

std::vector<SolverTree::StopRun> SolverTree::stopRuns() const { return keptRuns_; }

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

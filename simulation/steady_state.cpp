#include "simulation/steady_state.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <span>
#include <string_view>

#include "simulation/doubler_start.hpp"
#include "simulation/ngspice_library.hpp"

namespace rectifier {

namespace {

// The shortest text that reads back as the same double, independent of the locale: 1 / (50 · 400)
// becomes "5e-05".
std::string number(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

SettledRun failure(NgspiceLibrary& library, const std::string& what, int cycles = 0) {
    const std::string& errors = library.errors();
    return {.figures = std::nullopt,
            .outputPeak = std::nullopt,
            .outputTrough = std::nullopt,
            .cycles = cycles,
            .error = what + (errors.empty() ? "" : ": " + errors)};
}

// Loads the circuit with a transient run of `cycles` cycles at `steps` steps a cycle,
// from the capacitor voltages `start` where given instead of the netlist's own.
bool loadRun(NgspiceLibrary& library, const Netlist& netlist, double cycles, int steps,
             const std::vector<double>* start = nullptr) {
    library.command("destroy all");
    library.command("remcirc");
    library.forgetErrors();
    const double step = 1 / (netlist.frequency * steps);
    std::vector<std::string> lines = netlist.circuit;
    if (start != nullptr) lines.back() = initialConditionsLine(netlist.stateNodes, *start);
    lines.push_back(".tran " + number(step) + " " + number(cycles / netlist.frequency) + " 0 " + number(step) +
                    (netlist.fromInitialConditions ? " uic" : ""));
    lines.push_back(".end");
    return library.loadCircuit(lines);
}

// The samples of a vector over [from, to] of `time`, the ends interpolated, and
// their trapezoid integrals. The library's own measurements take the step's
// rectangles, which misses the average of a current pulse by some 0.5 % at 200
// steps a cycle; trapezoids are within 1e-5 of a run 50 times finer.
class Window {
public:
    Window(std::span<const double> time, std::span<const double> values, double from, double to) {
        const std::size_t size = std::min(time.size(), values.size());
        std::size_t i =
            static_cast<std::size_t>(std::lower_bound(time.begin(), time.begin() + size, from) - time.begin());
        for (i = std::max<std::size_t>(i, 1); i < size && time[i - 1] < to; ++i) {
            const double start = std::max(time[i - 1], from);
            const double end = std::min(time[i], to);
            if (end <= start) continue;
            const auto at = [&](double t) {
                return values[i - 1] + (values[i] - values[i - 1]) * (t - time[i - 1]) / (time[i] - time[i - 1]);
            };
            add(at(start), at(end), end - start);
        }
        span_ = to - from;
    }

    double average() const { return sum_ / span_; }
    double rms() const { return std::sqrt(squares_ / span_); }
    double highest() const { return highest_; }
    double lowest() const { return lowest_; }
    double peakToPeak() const { return highest_ - lowest_; }

    double of(std::string_view kind) const {
        if (kind == "AVG") return average();
        if (kind == "RMS") return rms();
        if (kind == "MAX") return highest();
        if (kind == "MIN") return lowest();
        return peakToPeak();
    }

private:
    // From 0 to 3 over a width of 1, the sum grows by 1.5 and the squares by (0 + 0 + 9) / 3 = 3.
    // A straight piece has its extremes at its ends, so checking both is enough.
    void add(double first, double second, double width) {
        sum_ += (first + second) / 2 * width;
        // The square of the straight line between the samples, integrated exactly.
        squares_ += (first * first + first * second + second * second) / 3 * width;
        highest_ = std::max({highest_, first, second});
        lowest_ = std::min({lowest_, first, second});
    }

    double sum_ = 0;
    double squares_ = 0;
    double highest_ = -HUGE_VAL;
    double lowest_ = HUGE_VAL;
    double span_ = 1;
};

// `kind` (AVG, RMS, MAX, PP) of a vector over [from, to]; nothing when the library has no such vector.
std::optional<double> measured(NgspiceLibrary& library, const Measurement& measurement, double from, double to) {
    const std::span<const double> time = library.vector("time");
    const std::span<const double> values = library.vector(measurement.vector);
    if (time.empty() || values.empty()) return std::nullopt;
    return Window(time, values, from, to).of(measurement.kind);
}

SettledRun measuredRun(NgspiceLibrary& library, const Netlist& netlist, double from, double to, int cycles) {
    std::vector<double> values;
    for (const Measurement& measurement : netlist.measurements) {
        const std::optional<double> value = measured(library, measurement, from, to);
        if (!value) return failure(library, std::string("ngspice could not measure ") + measurement.name, cycles);
        values.push_back(*value);
    }
    const Measurement peak{"output_peak", "MAX", netlist.outputVector};
    const std::optional<double> outputPeak = measured(library, peak, from, to);
    const Measurement trough{"output_trough", "MIN", netlist.outputVector};
    const std::optional<double> outputTrough = measured(library, trough, from, to);
    if (values.size() != 7 || !outputPeak || !outputTrough) {
        return failure(library, "the netlist has not its seven measurements", cycles);
    }
    return {.figures = SimulatedFigures{values[0], values[1], values[2], values[3], values[4], values[5], values[6]},
            .outputPeak = outputPeak,
            .outputTrough = outputTrough,
            .cycles = cycles,
            .error = {}};
}

// Runs on to the end of cycle `cycle`; false when the run failed or ended before it.
bool runThroughCycle(NgspiceLibrary& library, const Netlist& netlist, int cycle) {
    const double end = cycle / netlist.frequency;
    // The earlier stop must go: its condition stays true from then on and would halt the resumed
    // run at once.
    if (!library.command("delete all") || !library.command("stop when time > " + number(end))) return false;
    // Cycles must be asked for in order from 1, since only the first starts the run and later ones
    // continue it.
    if (!library.command(cycle == 1 ? "run" : "resume")) return false;
    // The library tells every stop on its error stream: not an error.
    library.forgetErrors();
    const std::span<const double> time = library.vector("time");
    // The last cycle ends at the run's own stop time rather than beyond it, so the end is compared
    // with a little room for rounding.
    return !time.empty() && time.back() >= end * (1 - 1e-12);
}

// Measures the last measuredCycles without testing whether they have settled; fixedCycles must be
// at least that many.
SettledRun runFixed(NgspiceLibrary& library, const Netlist& netlist, const RunPlan& plan) {
    if (!loadRun(library, netlist, plan.fixedCycles, plan.stepsPerCycle))
        return failure(library, "ngspice refused the netlist");
    if (!library.command("run")) return failure(library, "the ngspice run failed");
    return measuredRun(library, netlist, (plan.fixedCycles - measuredCycles) / netlist.frequency,
                       plan.fixedCycles / netlist.frequency, plan.fixedCycles);
}

// The largest ratio of successive steps a rest is worked out with.
constexpr double heldRatio = 0.95;

// The value of a vector at time `at`, interpolated between its samples.
double valueAt(std::span<const double> time, std::span<const double> values, double at) {
    const std::size_t size = std::min(time.size(), values.size());
    const auto i = static_cast<std::size_t>(std::lower_bound(time.begin(), time.begin() + size, at) - time.begin());
    if (i == 0) return values[0];
    if (i >= size) return values[size - 1];
    return values[i - 1] + (values[i] - values[i - 1]) * (at - time[i - 1]) / (time[i] - time[i - 1]);
}

// The run to the steady state, cycle by cycle. Once three cycles (two from a like run's
// end) show the capacitor voltages at the cycle ends approaching their limits
// geometrically, it starts again from those limits, and confirms them: two cycles whose
// averages step by so little that the rest the ratio seen before points to is within
// the tolerance. A run from a like run's end is confirmed so by that run's ratio. A
// start that is not confirmed runs on as any other, and may jump again.
class SettlingRun {
public:
    SettlingRun(NgspiceLibrary& library, const Netlist& netlist, const RunPlan& plan)
        : library_(library),
          netlist_(netlist),
          plan_(plan),
          start_(netlist.startState),
          states_{start_},
          ratioBefore_(plan.knownRatio) {}

    SettledRun toTheSteadyState() {
        while (true) {
            const int segment = std::min(plan_.maximumCycles - cyclesBefore_, segmentCycles);
            if (!loadRun(library_, netlist_, segment, plan_.stepsPerCycle, &start_))
                return failure(library_, "ngspice refused the netlist");
            int cycle = 1;
            for (; cycle <= segment; ++cycle) {
                if (!runThroughCycle(library_, netlist_, cycle))
                    return failure(library_, "the ngspice run failed", cyclesBefore_ + cycle);
                const double from = (cycle - 1) / netlist_.frequency;
                const double to = cycle / netlist_.frequency;
                record(to);
                if (settled()) {
                    SettledRun run = measuredRun(library_, netlist_, from, to, cyclesBefore_ + cycle);
                    run.endState = states_.back();
                    run.ratio = approachRatio();
                    return run;
                }
                if (cyclesBefore_ + cycle == plan_.maximumCycles) {
                    return failure(
                        library_, "the output did not settle within " + std::to_string(plan_.maximumCycles) + " cycles",
                        plan_.maximumCycles);
                }
                if (jumps_ < maximumJumps && jump()) break;
            }
            // A segment run to its end goes on from its last state.
            cyclesBefore_ += std::min(cycle, segment);
            if (cycle > segment) start_ = states_.back();
        }
    }

private:
    static constexpr int maximumJumps = 3;
    // A run is loaded for so many cycles at a time: the library's set-up grows with the
    // length of the run, some 5 ms for a thousand cycles.
    static constexpr int segmentCycles = 10;
    // Ratios up to this are extrapolated from three cycles; up to the slowest, when the
    // last two agree within the change (the output creeping to its no-load limit).
    static constexpr double largestJumpRatio = heldRatio;
    static constexpr double slowestJumpRatio = 0.995;
    static constexpr double steadyRatioChange = 0.01;
    // A jump costs a new start and the two cycles that confirm it: worth it only when
    // the run would take longer than that to settle.
    static constexpr double confirmingCycles = 2;

    void record(double end) {
        const std::span<const double> time = library_.vector("time");
        averages_.push_back(
            Window(time, library_.vector(netlist_.outputVector), end - 1 / netlist_.frequency, end).average());
        if (firstAverages_.size() < 3) firstAverages_.push_back(averages_.back());
        std::vector<double> state;
        for (const StateNode& node : netlist_.stateNodes) {
            const double reference =
                node.reference == "0" ? 0.0 : valueAt(time, library_.vector("V(" + node.reference + ")"), end);
            state.push_back(valueAt(time, library_.vector("V(" + node.node + ")"), end) - reference);
        }
        states_.push_back(state);
    }

    bool settled() const {
        const std::size_t n = averages_.size();
        if (n >= 3 && hasSettled(averages_[n - 3], averages_[n - 2], averages_[n - 1], plan_.tolerance)) return true;
        return n == 2 && ratioBefore_ && hasSettledAtRatio(averages_[0], averages_[1], *ratioBefore_, plan_.tolerance);
    }

    // The ratio a like run started from this one's end can be confirmed by.
    std::optional<double> approachRatio() const {
        if (ratioBefore_) return ratioBefore_;
        if (firstAverages_.size() < 3) return std::nullopt;
        const double ratio =
            std::fabs((firstAverages_[2] - firstAverages_[1]) / (firstAverages_[1] - firstAverages_[0]));
        return std::isfinite(ratio) ? std::optional<double>(ratio) : std::nullopt;
    }

    // Starts again from the limits of the capacitor voltages, when their last steps
    // shrink by a ratio below the largest: three cycles from a start of its own, whose
    // first cycle is off the approach the others follow, two from a like run's end,
    // which is on it from the start.
    bool jump() {
        const std::size_t n = states_.size();
        if (n < (plan_.knownRatio ? 3u : 4u)) return false;
        std::vector<double> limits;
        double slowest = 0;
        for (std::size_t node = 0; node < start_.size(); ++node) {
            const double before = states_[n - 2][node] - states_[n - 3][node];
            const double step = states_[n - 1][node] - states_[n - 2][node];
            const double ratio = step / before;
            if (!(ratio >= 0 && ratio < slowestJumpRatio)) return false;
            // A slow approach is extrapolated only where its ratio holds from step to step.
            if (ratio >= largestJumpRatio &&
                !(n >= 4 && std::fabs(ratio - before / (states_[n - 3][node] - states_[n - 4][node])) <=
                                steadyRatioChange * ratio))
                return false;
            slowest = std::max(slowest, ratio);
            limits.push_back(states_[n - 1][node] + step * ratio / (1 - ratio));
        }
        const std::size_t a = averages_.size();
        const double lastStep = averages_[a - 1] - averages_[a - 2];
        const double averageRatio = a >= 3 ? std::fabs(lastStep / (averages_[a - 2] - averages_[a - 3])) : 0.0;
        const double ratio = std::max(slowest, std::isfinite(averageRatio) ? averageRatio : 0.0);
        if (cyclesToSettle(lastStep, ratio, averages_[a - 1]) <= confirmingCycles) return false;
        ratioBefore_ = ratio;
        start_ = limits;
        averages_.clear();
        states_.assign(1, start_);
        ++jumps_;
        return true;
    }

    // The cycles the run would take on, its steps shrinking by `ratio`, to settle.
    double cyclesToSettle(double step, double ratio, double latest) const {
        const double held = std::min(ratio, heldRatio);
        const double allowed = plan_.tolerance * std::fabs(latest) / std::max(1.0, held / (1 - held));
        if (std::fabs(step) <= allowed) return 0;
        return held <= 0 ? 1 : std::log(allowed / std::fabs(step)) / std::log(held);
    }

    NgspiceLibrary& library_;
    const Netlist& netlist_;
    const RunPlan& plan_;
    std::vector<double> start_;
    std::vector<double> averages_;             // of the output, a cycle each, since the last start
    std::vector<std::vector<double>> states_;  // the capacitor voltages at the start and each cycle's end
    std::optional<double> ratioBefore_;        // the slowest ratio seen before the last jump
    std::vector<double> firstAverages_;        // of the run's first three cycles
    int cyclesBefore_ = 0;                     // simulated before the last start
    int jumps_ = 0;
};

}  // namespace

int stepsPerCycleFor(const SimulationCase& design) {
    // A cutoff angle of 0.3 gives a conduction of 0.6 and 628.3 / 0.6, rounded up to 1048 steps.
    // The floor of 1e-3 keeps the divisor above zero, and the cap of 10000 takes over below a
    // conduction of about 0.063.
    const double conduction = std::max(2.0 * design.result.cutoffAngle, 1e-3);
    const double steps = std::ceil(100 * 2 * std::numbers::pi / conduction);
    return static_cast<int>(std::clamp(steps, 400.0, 10000.0));
}

bool hasSettledAtRatio(double previous, double latest, double ratio, double tolerance) {
    const double step = latest - previous;
    if (step == 0) return true;
    // Steps that shrink slowly or not at all are held to the rest of a ratio of 0.95:
    // nineteen more steps.
    const double held = std::min(ratio, heldRatio);
    const double rest = std::fabs(step) * held / (1 - held);
    return std::max(std::fabs(step), rest) <= tolerance * std::fabs(latest);
}

bool hasSettled(double before, double previous, double latest, double tolerance) {
    if (latest == previous) return true;
    return hasSettledAtRatio(previous, latest, std::fabs((latest - previous) / (previous - before)), tolerance);
}

RunConditions nominalConditionsOf(const SimulationCase& design) {
    RunConditions conditions;
    if (design.input.kind == RectifierKind::Doubler) conditions.startState = doublerStartState(design);
    return conditions;
}

SettledRun runSteadyState(NgspiceLibrary& library, const Netlist& netlist, const RunPlan& plan) {
    if (plan.fixedCycles > 0) return runFixed(library, netlist, plan);
    SettlingRun run(library, netlist, plan);
    return run.toTheSteadyState();
}

PeakRun runPeakDiodeCurrent(NgspiceLibrary& library, const Netlist& netlist, double cycles, int steps) {
    if (!loadRun(library, netlist, cycles, steps))
        return {std::nullopt, failure(library, "ngspice refused the netlist").error};
    if (!library.command("run")) return {std::nullopt, failure(library, "the ngspice run failed").error};
    const Measurement peak{"surge_current", "MAX", "I(VD1)"};
    const std::optional<double> value = measured(library, peak, 0, cycles / netlist.frequency);
    if (!value) return {std::nullopt, failure(library, "ngspice could not measure the switch-on current").error};
    return {value, {}};
}

}  // namespace rectifier

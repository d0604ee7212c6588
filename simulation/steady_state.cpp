/*
 * Runs a netlist in ngspice and turns its waveforms into figures. A run is loaded first, then
 * either advanced cycle by cycle until the output's averages settle, or run in one go for a fixed
 * length; its last stretch is then integrated sample by sample. The steps share the library's one
 * current circuit, its vectors and its collected error text, so a run must be measured before the
 * next is loaded. Failures come back as text beside empty figures.
 */
#include "simulation/steady_state.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <span>
#include <string_view>

#include "simulation/ngspice_library.hpp"

namespace rectifier {

namespace {

// The shortest text that reads back as the same double, independent of the locale: 1 / (50 · 400)
// becomes "5e-05".
std::string number(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// Appends what the library has reported since its errors were last forgotten, so it must be called
// before the next load clears them.
SettledRun failure(NgspiceLibrary& library, const std::string& what, int cycles = 0) {
    const std::string& errors = library.errors();
    return {.figures = std::nullopt, .outputPeak = std::nullopt, .cycles = cycles,
            .error = what + (errors.empty() ? "" : ": " + errors)};
}

// Loads the circuit with a transient run of `cycles` cycles at `steps` steps a cycle.
bool loadRun(NgspiceLibrary& library, const Netlist& netlist, int cycles, int steps) {
    // The previous run's plots and circuit go first, and the errors after them, so that nothing
    // these two commands report is blamed on the new run.
    library.command("destroy all");
    library.command("remcirc");
    library.forgetErrors();
    const double step = 1 / (netlist.frequency * steps);
    std::vector<std::string> lines = netlist.circuit;
    // The values are print step, stop time, start time and largest step. The last keeps ngspice
    // from widening its own steps past the resolution asked for. 1000 cycles at 50 Hz and 400
    // steps give ".tran 5e-05 20 0 5e-05".
    lines.push_back(".tran " + number(step) + " " + number(cycles / netlist.frequency) + " 0 " + number(step));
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
        // The binary search needs ascending times. It finds the first sample at or after `from`,
        // so the piece ending there may straddle the start; index 0 has no left neighbour, hence
        // the minimum of 1. Samples at 0, 2, 4 with the window [1, 3] give the pieces 1 to 2 and 2
        // to 3.
        std::size_t i = static_cast<std::size_t>(std::lower_bound(time.begin(), time.begin() + size, from) - time.begin());
        for (i = std::max<std::size_t>(i, 1); i < size && time[i - 1] < to; ++i) {
            const double start = std::max(time[i - 1], from);
            const double end = std::min(time[i], to);
            // Also skips two samples at the same time, for which the interpolation would divide by
            // zero.
            if (end <= start) continue;
            const auto at = [&](double t) {
                return values[i - 1] + (values[i] - values[i - 1]) * (t - time[i - 1]) / (time[i] - time[i - 1]);
            };
            add(at(start), at(end), end - start);
        }
        // The averages divide by the window asked for, not by the part the samples cover, so the
        // samples must span all of it.
        span_ = to - from;
    }

    double average() const { return sum_ / span_; }
    double rms() const { return std::sqrt(squares_ / span_); }
    double highest() const { return highest_; }
    double peakToPeak() const { return highest_ - lowest_; }

    double of(std::string_view kind) const {
        if (kind == "AVG") return average();
        if (kind == "RMS") return rms();
        if (kind == "MAX") return highest();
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

// The values fill SimulatedFigures by position, so the netlist must list its measurements in the
// order of those fields. The output's peak is taken separately and is not one of the seven.
SettledRun measuredRun(NgspiceLibrary& library, const Netlist& netlist, double from, double to, int cycles) {
    std::vector<double> values;
    for (const Measurement& measurement : netlist.measurements) {
        const std::optional<double> value = measured(library, measurement, from, to);
        if (!value) return failure(library, std::string("ngspice could not measure ") + measurement.name, cycles);
        values.push_back(*value);
    }
    const Measurement peak{"output_peak", "MAX", netlist.outputVector};
    const std::optional<double> outputPeak = measured(library, peak, from, to);
    if (values.size() != 7 || !outputPeak) return failure(library, "the netlist has not its seven measurements", cycles);
    return {.figures = SimulatedFigures{values[0], values[1], values[2], values[3], values[4], values[5], values[6]},
            .outputPeak = outputPeak, .cycles = cycles, .error = {}};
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

}  // namespace

int stepsPerCycleFor(const SimulationCase& design) {
    // A cutoff angle of 0.3 gives a conduction of 0.6 and 628.3 / 0.6, rounded up to 1048 steps.
    // The floor of 1e-3 keeps the divisor above zero, and the cap of 10000 takes over below a
    // conduction of about 0.063.
    const double conduction = std::max(2.0 * design.result.cutoffAngle, 1e-3);
    const double steps = std::ceil(100 * 2 * std::numbers::pi / conduction);
    return static_cast<int>(std::clamp(steps, 400.0, 10000.0));
}

bool hasSettled(double before, double previous, double latest, double tolerance) {
    const double step = latest - previous;
    // Returning here also avoids 0 / 0 when all three averages are equal.
    if (step == 0) return true;
    // Steps that do not shrink are held to the rest of a ratio of 0.9: nine more steps.
    const double ratio = std::min(std::fabs(step / (previous - before)), 0.9);
    // The sum of the steps still to come, r + r² + ... = r / (1 - r) times the last. At 20 V and
    // 1e-4 the limit is 0.002 V: two equal steps of 0.0004 V leave a rest of 0.0036 V, so the run
    // goes on although the step itself is small enough.
    const double rest = std::fabs(step) * ratio / (1 - ratio);
    return std::max(std::fabs(step), rest) <= tolerance * std::fabs(latest);
}

SettledRun runSteadyState(NgspiceLibrary& library, const Netlist& netlist, const RunPlan& plan) {
    if (plan.fixedCycles > 0) return runFixed(library, netlist, plan);
    if (!loadRun(library, netlist, plan.maximumCycles, plan.stepsPerCycle))
        return failure(library, "ngspice refused the netlist");
    std::vector<double> averages;
    for (int cycle = 1; cycle <= plan.maximumCycles; ++cycle) {
        if (!runThroughCycle(library, netlist, cycle)) return failure(library, "the ngspice run failed", cycle);
        const double from = (cycle - 1) / netlist.frequency;
        const double to = cycle / netlist.frequency;
        // Averaging over one whole cycle takes out the ripple, so successive values differ only by
        // the drift towards the steady state.
        averages.push_back(Window(library.vector("time"), library.vector(netlist.outputVector), from, to).average());
        const std::size_t n = averages.size();
        // Two steps are needed for a ratio, so no run ends before its third cycle.
        if (n >= 3 && hasSettled(averages[n - 3], averages[n - 2], averages[n - 1], plan.tolerance)) {
            return measuredRun(library, netlist, from, to, cycle);
        }
    }
    // An unsettled run yields an error and no figures, so its last cycle cannot be taken for a
    // steady state.
    return failure(library, "the output did not settle within " + std::to_string(plan.maximumCycles) + " cycles",
                   plan.maximumCycles);
}

// Measures from time 0, so the switch-on surge is included and no settling is awaited. Only the
// text of each failure is kept.
PeakRun runPeakDiodeCurrent(NgspiceLibrary& library, const Netlist& netlist, int cycles, int steps) {
    if (!loadRun(library, netlist, cycles, steps)) return {std::nullopt, failure(library, "ngspice refused the netlist").error};
    if (!library.command("run")) return {std::nullopt, failure(library, "the ngspice run failed").error};
    const Measurement peak{"surge_current", "MAX", "I(VD1)"};
    const std::optional<double> value = measured(library, peak, 0, cycles / netlist.frequency);
    if (!value) return {std::nullopt, failure(library, "ngspice could not measure the switch-on current").error};
    return {value, {}};
}

}  // namespace rectifier

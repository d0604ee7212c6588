#pragma once
// What a design run writes besides the figures: the picture of the load
// characteristics (--plot), a SPICE netlist per design (--spice), and the run of
// each netlist in ngspice (--simulate), whose figures go with the design to the writer.

#include <cstddef>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/design_simulation.hpp"
#include "engine/output_files.hpp"
#include "engine/sweep.hpp"
#include "plot/plotted_design.hpp"
#include "simulation/netlist.hpp"
#include "simulation/simulator.hpp"

namespace rectifier::engine {

// Raises RequestError, before anything is computed, for --plot of a sweep of more designs
// or load points than a picture holds.
void requirePlottable(const DesignRequest& sweep);

// Opens the picture's file before anything is computed, so that one that cannot be
// written is told at once; returns the line that tells it, or nothing.
std::string openPlotFile(const DesignRequest& sweep, OutputFiles& files);

class DesignExports {
public:
    // `errors` gets one line for each file that cannot be written and each failed run;
    // the plot's own load points are found by `solver`; the files go to `files`.
    DesignExports(const DesignRequest& sweep, std::ostream& errors, CutoffSolver& solver, OutputFiles& files);

    // The next design of the sweep: its netlist written, its curve kept for the
    // picture; with --simulate, the simulation it asks for. What failed is kept for
    // takeFailures.
    std::optional<SimulationRequest> add(ComputedDesign& design);

    // The outcome of a design's simulation: its figures set in `design`, or its failure kept.
    void recordSimulation(ComputedDesign& design, const SimulationOutcome& outcome);

    // With --simulate and --parts, the simulation of the supply as built on the bench of
    // its parts; nothing where the design has no supply as built with results.
    std::optional<SimulationRequest> addAsBuilt(const ComputedDesign& design);
    // Its outcome: the figures set in the design's supply as built, or its failure kept.
    void recordAsBuiltSimulation(ComputedDesign& design, const SimulationOutcome& outcome);

    // The private folder the simulations run in, made for the first of them.
    const SimulationFolder& simulationDirectory();

    // The lines of the failures since the last call, to be told after the design they
    // belong to has been written out.
    std::string takeFailures();

    // Writes the picture; a failure is told at once. Returns 1 when a file could not
    // be written or a simulation failed, else 0.
    int finish();

private:
    void writeFile(const std::string& path, const std::string& text);
    void fail(const std::string& line);

    const DesignRequest& sweep_;
    std::ostream& errors_;
    std::size_t designCount_;
    std::size_t designNumber_ = 0;
    std::vector<PlottedDesign> plotted_;
    CutoffSolver& solver_;  // for the curves at the plot's own currents
    OutputFiles& files_;
    std::optional<SimulationFolder> simulationDirectory_;  // made for the first simulation
    std::deque<std::size_t> refinedNetlists_;              // numbers of the netlists that wait for their refinement
    std::string failures_;                                 // lines not yet told
    int status_ = 0;
};

// The design's curve for the picture: at its load currents when `atLoadCurrents`,
// else at the picture's own ones, the angles found by `solver`.
PlottedDesign plottedDesignOf(const ComputedDesign& design, bool atLoadCurrents, CutoffSolver& solver);

// The simulation of a design that has its results, its netlist titled with its inputs.
SimulationRequest simulationRequestOf(const ComputedDesign& design);

// The SPICE netlist of a design that has its results; raises NetlistError when no
// diode model goes through its operating point.
Netlist designNetlist(const ComputedDesign& design);

// The netlist file of design `number` (from 1) of `count`: the name given for a single
// design, else the name with "-number" before its extension ("out.cir": "out-2.cir").
std::string netlistPath(const std::string& given, std::size_t number, std::size_t count);

}  // namespace rectifier::engine

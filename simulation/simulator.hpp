#pragma once
// The simulation of a design in ngspice through its shared library (libngspice),
// loaded in the process that runs it (a child process of its own for every design,
// which the engine starts): the steady state at the rated load, switch-on and the
// ends of the mains tolerance, each run bounded in simulated cycles and the whole
// design in processor time.

#include <chrono>
#include <optional>
#include <string>

#include "simulation/netlist.hpp"

namespace rectifier {

// The figures measured over one settled cycle of a steady-state run.
struct SimulatedFigures {
    double outputVoltage = 0;           // average, volt
    double ripplePeakToPeak = 0;        // volt
    double diodePeakCurrent = 0;        // ampere, of D1
    double diodeAverageCurrent = 0;     // ampere
    double diodeRmsCurrent = 0;         // ampere
    double windingCurrent = 0;          // RMS, ampere
    double capacitorRippleCurrent = 0;  // RMS current in C1, ampere
};

// The design the simulation asks for, and its simulated figures: at the rated load with
// the capacitor at its lowest, C · (1 − tolerance); switch-on and high mains as for the
// method's design.
struct Refinement {
    Single windingVoltage = 0;     // U2, volt
    Single filterCapacitance = 0;  // C, farad, nominal
    SimulatedFigures figures;
    int runs = 0;                      // steady-state simulations it took, the method's design's included
    double surgeCurrent = 0;           // the highest D1 current after switch-on at high mains, ampere
    double highLineNoLoadVoltage = 0;  // the highest output at high mains without load, volt
};

// What a design's simulation found: the steady state at nominal mains and the rated
// load, and the runs at the ends of the mains tolerance; with refinement asked for,
// the refined design or why there is none.
struct DesignSimulation {
    SimulatedFigures figures;
    double surgeCurrent = 0;           // the highest D1 current after switch-on at high mains, ampere
    double troughVoltage = 0;          // the lowest output at nominal mains and the rated load, volt
    double lowLineVoltage = 0;         // the average output at low mains and the rated load, volt
    double lowLineTroughVoltage = 0;   // the lowest output at low mains and the rated load, volt
    double highLineNoLoadVoltage = 0;  // the highest output at high mains without load, volt
    std::optional<Refinement> refinement{};
    std::string refinementError{};
};

struct SimulationOutcome {
    std::optional<DesignSimulation> simulation;
    std::string error;  // why there is none: ngspice's own error lines, or what failed
};

// The bounds of a simulation: simulated cycles of one run, processor time of a design.
inline constexpr int maximumRunCycles = 1000;
inline constexpr std::chrono::milliseconds designTimeLimit{20'000};

// A design to simulate, with the mains tolerance t (a fraction) of its switch-on and
// mains runs.
struct SimulationRequest {
    SimulationCase design;
    double mainsTolerance = 0.1;
    bool refine = false;  // find the winding voltage and capacitance that give U0 and the ripple
};

// The file name of the ngspice shared library that the simulations load.
inline constexpr const char* ngspiceLibraryName = "libngspice.so.0";
// The environment variable that names another library to load instead, for tests and
// packagers (ignored in a process running with raised privileges).
inline constexpr const char* ngspiceLibraryVariable = "RECTIFIER_NGSPICE_LIBRARY";

// Why the simulator cannot run: the program was built without ngspice's header, or
// the library cannot be loaded (into this process, where it stays loaded for the
// designs' children, without being initialised here). Empty when it can.
std::string simulatorUnavailableReason();

// Every run of the design in this process: what the child process of a design does.
SimulationOutcome runDesignSimulation(const SimulationRequest& request);

// The files a simulation's folder holds, each empty: the simulator's start-up files
// (the user's .spiceinit, read from the working folder before the home one, and the
// installed spinit, read from SPICE_SCRIPTS, which only loads code models that the
// netlists do not use), so that none of the user's or the system's runs.
inline constexpr const char* emptyStartupFiles[] = {".spiceinit", "spinit"};
// The environment variables that name the folder the simulation runs in.
inline constexpr const char* startupFolderVariables[] = {"HOME", "SPICE_SCRIPTS"};

// The outcome as the child sends it, and back.
std::string encodeOutcome(const SimulationOutcome& outcome);
SimulationOutcome decodeOutcome(const std::string& bytes);

}  // namespace rectifier

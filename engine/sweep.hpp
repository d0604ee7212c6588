#pragma once
// The designs of a sweep, computed one at a time: each with its inputs, every
// figure of the design, the part ratings, the load characteristic and what went
// wrong, if anything. The output writers consume these records.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/computation.hpp"
#include "design/load_point.hpp"
#include "design/part_ratings.hpp"
#include "engine/design_request.hpp"
#include "engine/supply_figures.hpp"
#include "parts/parts_list.hpp"
#include "simulation/simulator.hpp"

namespace rectifier::engine {

// The parts a check is given: the winding's open-circuit voltage (each half for the
// centre tap and the ± supply) and the capacitance (each of 2 for the doubler and the ±
// supply); the rest as a design's inputs.
struct CheckedParts {
    Single windingVoltage = 0;  // U2, volt RMS
    Single capacitance = 0;     // C, farad
};

// One combination of the sweep's values, and the design input it makes. A check's
// voltage and ripple are what the parts deliver, set once it is computed.
struct DesignCase {
    RectifierKind circuit = RectifierKind::HalfWave;
    CoreType core = CoreType::Shl;
    Single voltage = 0;  // U0, volt
    Single current = 0;  // I0, ampere
    Single ripple = 0;   // percent
    DesignConstants constants{};
    DesignInput input{};
    CircuitCoefficients coefficients{};
    std::optional<parts::PartsRequest> partsRequest{};  // with --parts
    BenchParts bench{};                                 // the request's, for the netlist and the simulation
    SupplyInputs supply{};
    std::optional<CheckedParts> checked{};  // a check of these parts, not a design
};

// One load current of the characteristic; the point is empty when the solver finds
// no cut-off angle at it, or when the design itself has none.
struct LoadRow {
    Single current = 0;
    std::optional<LoadPoint> point{};
    std::optional<Single> shownVoltage{};  // the point's voltage cut to hundredths
};

// The load rows of a design that are not held but computed again as they are written,
// so that a design of a million load currents takes no more memory than one of ten.
// It refers to the sweep's load currents and solver, which outlive the design.
struct StreamedLoad {
    std::span<const Single> currents;
    std::reference_wrapper<CutoffSolver> solver;
    std::size_t computedRows = 0;  // the rows before the design's fault, all of them without one
};

struct ComputedDesign {
    DesignCase designCase{};
    std::optional<DesignFigures> figures{};           // empty after an arithmetic fault
    std::optional<PartRatings> ratings{};             // with the results only
    std::optional<parts::PartsList> parts{};          // with the ratings, when the case asks for them
    std::shared_ptr<const ComputedDesign> asBuilt{};  // the chosen parts read back by the check
    std::vector<LoadRow> load{};                      // empty when streamedLoad is set
    std::optional<StreamedLoad> streamedLoad{};
    std::string error{};                          // empty, "no cut-off angle", or the fault's message
    std::optional<DesignSimulation> simulated{};  // with --simulate, when ngspice ran the design
    std::optional<SupplyFigures> supply{};        // with the ratings

    // The parts of the figures that were computed, or null.
    const ChargePath* chargePath() const { return figures ? &figures->chargePath : nullptr; }
    const CutoffSolution* cutoff() const { return figures && figures->cutoff ? &*figures->cutoff : nullptr; }
    const DesignResult* result() const { return figures && figures->result ? &*figures->result : nullptr; }
    const PartRatings* partRatings() const { return ratings ? &*ratings : nullptr; }
    const SupplyFigures* supplyFigures() const { return supply ? &*supply : nullptr; }
};

// A field of a record that may not have been computed.
template <typename Record>
std::optional<Single> figureOf(const Record* record, Single Record::*field) {
    if (record == nullptr) return std::nullopt;
    return record->*field;
}

// The load characteristic of a computed design at `currents`, row by row as the
// dialogue makes it, appended to `rows`, the angles found by `solver`. A fault of the
// arithmetic raises, the rows before it kept.
void appendLoadRows(std::vector<LoadRow>& rows, const DesignCase& designCase, const DesignResult& result,
                    std::span<const Single> currents, CutoffSolver& solver);

// How many designs the sweep makes; the largest std::size_t stands for any more.
std::size_t designCount(const DesignRequest& sweep);

// The design case of every combination, in the sweep's order, handed one at a time.
void forEachDesignCase(const DesignRequest& sweep, const std::function<void(const DesignCase&)>& visit);

// One design and its load characteristic at `loads`, the angles found by `solver`,
// which may serve every design of a sweep. An arithmetic fault stops that design
// alone: its error is set and what it did not reach stays empty.
ComputedDesign computeDesignCase(const DesignCase& designCase, const std::vector<Single>& loads, CutoffSolver& solver);

// The same design with its load rows not held: they are computed once to find its
// error, and again by forEachLoadRow, with the same `loads` and `solver`, which must
// outlive the design.
ComputedDesign computeStreamedDesignCase(const DesignCase& designCase, const std::vector<Single>& loads,
                                         CutoffSolver& solver);

// How many load rows the design has, and each of them in order, held or computed again.
std::size_t loadRowCount(const ComputedDesign& design);
void forEachLoadRow(const ComputedDesign& design, const std::function<void(const LoadRow&)>& visit);

}  // namespace rectifier::engine

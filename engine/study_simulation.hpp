#pragma once
// A Monte Carlo study whose samples' figures come from the simulator: each sample's
// supply as built at its deviation, drawn and run as `design --simulate` runs a design,
// in a child process of its own, `jobs` of them at once. The figures are added to their
// batch in the samples' order as the children end and each batch is merged once its
// last sample is in, so memory holds the children under way and a batch's statistics
// however many samples there are, and the result has the same bits for any jobs.

#include <cstdint>
#include <optional>

#include "simulation/simulator.hpp"
#include "study/monte_carlo.hpp"

namespace rectifier::engine {

// The sample's simulation: the design's request with the parts as built at `deviation`
// and no mains tolerance beyond the sample's mains (its switch-on and its no-load run
// at that mains). A fault of the arithmetic raises.
SimulationRequest sampleSimulationRequest(const SimulationRequest& design, const study::BuiltSupply& supply,
                                          const study::Deviation& deviation);

// The sample's figures with the simulator's in place of the closed form's where it
// measures them: the output, the trough, the ripple, the capacitor's no-load voltage
// (half the output's for the doubler's two) and ripple current, the diode's peak, the
// winding current and the switch-on surge; the reverse voltage stays the relation's of
// U2 alone; the regulator's figures follow the simulated trough and output. Nothing
// where a measurement is no finite Single.
std::optional<study::FigureValues> simulatedFigures(const study::BuiltSupply& supply, const study::Sample& sample,
                                                    study::FigureValues closedForm, const DesignSimulation& simulation);

// Batches `firstBatch` to `firstBatch + batches − 1` of `plan`, simulated, merged in order.
// A sample without a cut-off angle by the closed form, or whose simulation failed, fails.
study::PartialStatistics simulatedMonteCarlo(const SimulationRequest& design, const study::BuiltSupply& supply,
                                             const study::MonteCarloPlan& plan, std::uint64_t firstBatch,
                                             std::uint64_t batches, int jobs);

}  // namespace rectifier::engine

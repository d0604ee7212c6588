#include "engine/figures.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/input_names.hpp"
#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

using G = FigureGroup;
using Studied = study::Figure;

// The readings of the inputs, the method's records and the simulation's.
FigureReading circuit(const ComputedDesign& d) { return circuitName(d.designCase.circuit); }
FigureReading core(const ComputedDesign& d) { return namesOf(d.designCase.core).cyrillic; }

template <Single DesignCase::*field>
FigureReading input(const ComputedDesign& d) {
    return static_cast<double>(d.designCase.*field);
}

template <Single DesignConstants::*field>
FigureReading constant(const ComputedDesign& d) {
    return static_cast<double>(d.designCase.constants.*field);
}

// A field of one of the design's records (its charge path, cut-off, results, ratings),
// nothing where the design did not reach that record.
template <auto record, auto field>
FigureReading of(const ComputedDesign& d) {
    const auto* computed = (d.*record)();
    if (computed == nullptr) return {};
    return static_cast<double>(computed->*field);
}

FigureReading lowLineVoltage(const ComputedDesign& d) {
    const PartRatings* ratings = d.partRatings();
    if (ratings == nullptr || !ratings->lowLineVoltage) return {};
    return static_cast<double>(*ratings->lowLineVoltage);
}

template <double SimulatedFigures::*field>
FigureReading simulated(const ComputedDesign& d) {
    if (!d.simulated) return {};
    return d.simulated->figures.*field;
}

template <double DesignSimulation::*field>
FigureReading simulatedRun(const ComputedDesign& d) {
    if (!d.simulated) return {};
    return (*d.simulated).*field;
}

template <auto field>
FigureReading refined(const ComputedDesign& d) {
    if (!d.simulated || !d.simulated->refinement) return {};
    return static_cast<double>((*d.simulated->refinement).*field);
}

template <double SimulatedFigures::*field>
FigureReading refinedSimulated(const ComputedDesign& d) {
    if (!d.simulated || !d.simulated->refinement) return {};
    return d.simulated->refinement->figures.*field;
}

// The no-load voltage √2 · U2 ÷ kv of the refined winding voltage.
std::optional<Single> refinedNoLoadVoltage(const ComputedDesign& design) {
    if (!design.simulated || !design.simulated->refinement || design.result() == nullptr) return std::nullopt;
    DesignResult refinedResult = *design.result();
    refinedResult.windingVoltage = design.simulated->refinement->windingVoltage;
    try {
        return peakVoltageOf(design.designCase.coefficients, refinedResult);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

FigureReading refinedNoLoad(const ComputedDesign& d) {
    if (!d.simulated || !d.simulated->refinement) return {};
    const auto voltage = refinedNoLoadVoltage(d);
    if (!voltage) return {};
    return static_cast<double>(*voltage);
}

// The figures beyond the method's: the transformer, the trough and regulator, the mains
// side, the rails of the ± supply; nothing where they were not asked for or computed.
// A field of one of the supply figures' records that every design with results has.
template <auto part, auto field>
FigureReading supply(const ComputedDesign& d) {
    const SupplyFigures* figures = d.supplyFigures();
    if (figures == nullptr) return {};
    return static_cast<double>(figures->*part.*field);
}

template <auto part, auto field>
FigureReading supplyPart(const ComputedDesign& d) {
    const SupplyFigures* figures = d.supplyFigures();
    if (figures == nullptr || !(figures->*part)) return {};
    return static_cast<double>((*(figures->*part)).*field);
}

FigureReading resistanceSource(const ComputedDesign& d) {
    if (d.chargePath() == nullptr) return {};
    return resistanceSourceName(d.designCase.supply.transformer.source);
}

FigureReading transformerDelivers(const ComputedDesign& d) {
    const SupplyFigures* figures = d.supplyFigures();
    if (figures == nullptr || !figures->delivers) return {};
    return std::string_view(*figures->delivers ? "yes" : "no");
}

FigureReading lowLineTrough(const ComputedDesign& d) {
    const SupplyFigures* figures = d.supplyFigures();
    if (figures == nullptr || !figures->trough.lowLineTroughVoltage) return {};
    return static_cast<double>(*figures->trough.lowLineTroughVoltage);
}

FigureReading regulatorDissipation(const ComputedDesign& d) {
    const SupplyFigures* figures = d.supplyFigures();
    if (figures == nullptr || !figures->regulator || !figures->regulator->dissipation) return {};
    return static_cast<double>(*figures->regulator->dissipation);
}

template <Single CatalogueWinding::*field>
FigureReading catalogue(const ComputedDesign& d) {
    if (d.designCase.supply.transformer.source != ResistanceSource::Catalogue) return {};
    return static_cast<double>(d.designCase.supply.transformer.catalogue.*field);
}

FigureReading givenResistance(const ComputedDesign& d) {
    if (d.designCase.supply.transformer.source != ResistanceSource::Given) return {};
    return static_cast<double>(d.designCase.supply.transformer.resistance);
}

FigureReading negativeCurrent(const ComputedDesign& d) {
    if (d.designCase.circuit != RectifierKind::Dual) return {};
    const Single given = d.designCase.supply.negativeCurrent;
    return static_cast<double>(given > 0 ? given : d.designCase.current);
}

FigureReading mainsVoltage(const ComputedDesign& d) {
    if (!d.designCase.supply.mainsVoltage) return {};
    return static_cast<double>(*d.designCase.supply.mainsVoltage);
}

FigureReading regulatorMinimumInput(const ComputedDesign& d) {
    if (!d.designCase.supply.regulator) return {};
    return static_cast<double>(d.designCase.supply.regulator->minimumInput);
}

FigureReading regulatorOutput(const ComputedDesign& d) {
    if (!d.designCase.supply.regulator || !d.designCase.supply.regulator->output) return {};
    return static_cast<double>(*d.designCase.supply.regulator->output);
}

constexpr auto path = &ComputedDesign::chargePath;
constexpr auto cutoff = &ComputedDesign::cutoff;
constexpr auto result = &ComputedDesign::result;
constexpr auto ratings = &ComputedDesign::partRatings;

constexpr auto windingVoltage = of<result, &DesignResult::windingVoltage>;
constexpr auto windingCurrent = of<result, &DesignResult::windingCurrent>;
constexpr auto diodePeakCurrent = of<result, &DesignResult::diodePeakCurrent>;
constexpr auto diodeRmsCurrent = of<result, &DesignResult::diodeRmsCurrent>;
constexpr auto diodeAverageCurrent = of<result, &DesignResult::diodeAverageCurrent>;
constexpr auto filterCapacitance = of<result, &DesignResult::filterCapacitance>;
constexpr auto noLoadVoltage = of<ratings, &PartRatings::noLoadVoltage>;
constexpr auto capacitorRippleCurrent = of<ratings, &PartRatings::capacitorRippleCurrent>;
constexpr auto ripplePeakToPeak = of<ratings, &PartRatings::ripplePeakToPeak>;
constexpr auto surgeCurrent = of<ratings, &PartRatings::surgeCurrent>;
constexpr auto highLineNoLoadVoltage = of<ratings, &PartRatings::highLineNoLoadVoltage>;
constexpr auto troughVoltage = supply<&SupplyFigures::trough, &TroughFigures::troughVoltage>;
constexpr auto simulatedOutput = simulated<&SimulatedFigures::outputVoltage>;
constexpr auto simulatedRipple = simulated<&SimulatedFigures::ripplePeakToPeak>;
constexpr auto simulatedDiodePeak = simulated<&SimulatedFigures::diodePeakCurrent>;
constexpr auto simulatedDiodeRms = simulated<&SimulatedFigures::diodeRmsCurrent>;
constexpr auto simulatedWinding = simulated<&SimulatedFigures::windingCurrent>;
constexpr auto simulatedCapacitorRipple = simulated<&SimulatedFigures::capacitorRippleCurrent>;

constexpr TextDigits exact = TextDigits::Exact;

// JSON's order, the inputs first.
// A table laid out by hand, a row to a line.
// clang-format off
constexpr std::array<Figure, 78> figures = {{
    {.key = "circuit", .label = "circuit", .group = G::Input, .digits = exact, .read = circuit},
    {.key = "core", .label = "core type", .group = G::Input, .digits = exact, .read = core},
    {.key = "voltage", .label = "rectified voltage U0", .unit = "V", .group = G::Input, .digits = exact,
     .read = input<&DesignCase::voltage>, .studied = Studied::OutputVoltage, .asBuiltLine = 10},
    {.key = "current", .label = "rated load current I0", .unit = "A", .group = G::Input, .digits = exact,
     .read = input<&DesignCase::current>},
    {.key = "ripple", .label = "permitted ripple p", .unit = "%", .group = G::Input, .digits = exact,
     .read = input<&DesignCase::ripple>, .asBuiltLine = 20},
    {.key = "frequency", .label = "supply frequency", .unit = "Hz", .group = G::Input, .digits = exact,
     .read = constant<&DesignConstants::supplyFrequency>},
    {.key = "diode_drop", .label = "diode forward voltage", .unit = "V", .group = G::Input, .digits = exact,
     .read = constant<&DesignConstants::diodeDrop>},
    {.key = "flux_density", .label = "core flux density", .unit = "T", .group = G::Input, .digits = exact,
     .read = constant<&DesignConstants::fluxDensity>},
    {.key = "mains_tolerance", .label = "mains tolerance", .unit = "%", .group = G::Input, .digits = exact,
     .read = constant<&DesignConstants::mainsTolerance>},
    {.key = "negative_current", .label = "negative rail's load current", .unit = "A", .group = G::Input,
     .digits = exact, .read = negativeCurrent},
    {.key = "mains_voltage", .label = "mains voltage", .unit = "V", .group = G::Input, .digits = exact,
     .read = mainsVoltage},
    {.key = "rated_voltage", .label = "transformer's rated voltage", .unit = "V", .group = G::Input,
     .digits = exact, .read = catalogue<&CatalogueWinding::ratedVoltage>},
    {.key = "rated_current", .label = "transformer's rated current", .unit = "A", .group = G::Input,
     .digits = exact, .read = catalogue<&CatalogueWinding::ratedCurrent>},
    {.key = "transformer_no_load_voltage", .label = "transformer's no-load voltage", .unit = "V", .group = G::Input,
     .digits = exact, .read = catalogue<&CatalogueWinding::noLoadVoltage>, .option = "no-load-voltage"},
    {.key = "given_winding_resistance", .label = "winding resistance given", .unit = "Ω", .group = G::Input,
     .digits = exact, .read = givenResistance, .option = "winding-resistance"},
    {.key = "regulator_minimum_input", .label = "regulator's minimum input", .unit = "V", .group = G::Input,
     .digits = exact, .read = regulatorMinimumInput, .option = "minimum-input"},
    {.key = "regulator_output", .label = "regulator's output", .unit = "V", .group = G::Input, .digits = exact,
     .read = regulatorOutput},
    {.key = "winding_resistance", .label = "winding resistance", .unit = "Ω", .group = G::Working, .textLine = 170,
     .read = of<path, &ChargePath::windingResistance>, .asBuiltLine = 50},
    {.key = "winding_resistance_source", .label = "winding resistance from", .group = G::Working, .textLine = 171,
     .joined = true, .read = resistanceSource, .name = true},
    {.key = "diode_resistance", .label = "diode resistance", .unit = "Ω", .group = G::Working, .textLine = 180,
     .read = of<path, &ChargePath::diodeResistance>},
    {.key = "total_resistance", .label = "total resistance", .unit = "Ω", .group = G::Working, .textLine = 190,
     .read = of<path, &ChargePath::totalResistance>},
    {.key = "param_a", .label = "parameter A", .group = G::Working, .textLine = 200,
     .read = of<path, &ChargePath::paramA>},
    {.key = "cutoff_angle", .label = "cut-off angle", .unit = "rad", .group = G::Working, .textLine = 211,
     .joined = true, .read = of<cutoff, &CutoffSolution::radians>},
    {.key = "cutoff_angle_degrees", .label = "cut-off angle", .unit = "degrees", .group = G::Working, .digits = exact,
     .textLine = 210, .read = of<cutoff, &CutoffSolution::degrees>},
    {.key = "winding_voltage", .label = "winding voltage (open circuit)", .unit = "V", .group = G::Design,
     .parts = LikeParts::WindingHalves, .textLine = 10, .read = windingVoltage, .asBuiltLine = 30},
    {.key = "winding_voltage_at_rated_load", .label = "winding voltage at rated load", .unit = "V",
     .group = G::Design, .parts = LikeParts::WindingHalves, .textLine = 11,
     .read = supply<&SupplyFigures::ratedLoad, &RatedLoadFigures::windingVoltageAtRatedLoad>},
    {.key = "regulation", .label = "regulation", .unit = "% of the rated-load voltage", .group = G::Design,
     .textLine = 12, .read = supply<&SupplyFigures::ratedLoad, &RatedLoadFigures::regulation>},
    {.key = "winding_current", .label = "winding current", .unit = "A", .group = G::Design,
     .parts = LikeParts::WindingHalves, .textLine = 20, .read = windingCurrent,
     .studied = Studied::WindingCurrent, .asBuiltLine = 60},
    {.key = "diode_peak_current", .label = "diode peak current", .unit = "A", .group = G::Ratings, .textLine = 30,
     .read = diodePeakCurrent, .studied = Studied::DiodePeakCurrent, .asBuiltLine = 80},
    {.key = "diode_rms_current", .label = "diode RMS current", .unit = "A", .group = G::Ratings, .textLine = 40,
     .read = diodeRmsCurrent},
    {.key = "diode_average_current", .label = "diode average current", .unit = "A", .group = G::Ratings,
     .textLine = 50, .read = diodeAverageCurrent, .asBuiltLine = 70},
    {.key = "filter_capacitance", .label = "filter capacitance", .unit = "F", .group = G::Design,
     .parts = LikeParts::Capacitors, .textLine = 90, .inMillionths = true, .read = filterCapacitance, .asBuiltLine = 40},
    {.key = "no_load_voltage", .label = "no-load voltage", .unit = "V", .group = G::Design, .textLine = 130,
     .read = noLoadVoltage},
    {.key = "diode_reverse_voltage", .label = "diode reverse voltage", .unit = "V", .group = G::Ratings,
     .textLine = 60, .read = of<ratings, &PartRatings::diodeReverseVoltage>,
     .studied = Studied::DiodeReverseVoltage},
    {.key = "secondary_power", .label = "secondary power", .unit = "VA", .group = G::Design, .textLine = 160,
     .read = of<ratings, &PartRatings::secondaryPower>, .asBuiltLine = 140},
    {.key = "capacitor_count", .label = "capacitors", .group = G::Design,
     .read = of<ratings, &PartRatings::capacitorCount>},
    {.key = "capacitor_voltage", .label = "capacitor voltage", .unit = "V", .group = G::Ratings,
     .parts = LikeParts::Capacitors, .textLine = 100, .read = of<ratings, &PartRatings::capacitorVoltage>,
     .studied = Studied::CapacitorVoltage, .asBuiltLine = 90},
    {.key = "capacitor_ripple_current", .label = "capacitor ripple current", .unit = "A RMS", .group = G::Ratings,
     .parts = LikeParts::Capacitors, .textLine = 110, .read = capacitorRippleCurrent,
     .studied = Studied::CapacitorRippleCurrent, .asBuiltLine = 100},
    {.key = "ripple_peak_to_peak", .label = "permitted ripple", .unit = "V peak to peak ({ripple} %)",
     .group = G::Design, .textLine = 120, .read = ripplePeakToPeak, .studied = Studied::Ripple},
    {.key = "surge_current", .label = "switch-on surge{+mains}", .unit = "A", .group = G::Ratings, .textLine = 80,
     .read = surgeCurrent, .studied = Studied::SurgeCurrent, .asBuiltLine = 120},
    {.key = "low_line_voltage", .label = "voltage at {current} A{-mains}", .unit = "V", .group = G::Design,
     .textLine = 150, .read = lowLineVoltage, .asBuiltLine = 130},
    {.key = "high_line_no_load_voltage", .label = "no-load voltage{+mains}", .unit = "V", .group = G::Design,
     .textLine = 140, .read = highLineNoLoadVoltage},
    {.key = "trough_voltage", .label = "ripple's trough at {current} A", .unit = "V", .group = G::Regulator,
     .textLine = 151, .read = troughVoltage, .studied = Studied::TroughVoltage},
    {.key = "low_line_trough_voltage", .label = "low-line trough{-mains}, C{-capacitor}",
     .unit = "V", .group = G::Regulator, .textLine = 152, .read = lowLineTrough},
    {.key = "headroom", .label = "regulator headroom", .unit = "V", .group = G::Regulator, .textLine = 153,
     .read = supplyPart<&SupplyFigures::regulator, &RegulatorFigures::headroom>, .studied = Studied::Headroom},
    {.key = "regulator_dissipation", .label = "regulator dissipation{+mains}", .unit = "W", .group = G::Regulator,
     .textLine = 154, .read = regulatorDissipation, .studied = Studied::RegulatorDissipation},
    {.key = "transformer_delivers", .label = "transformer delivers", .group = G::Design, .textLine = 13,
     .read = transformerDelivers, .name = true},
    {.key = "turns_ratio", .label = "turns ratio", .group = G::Design, .parts = LikeParts::WindingHalves,
     .textLine = 161, .read = supplyPart<&SupplyFigures::mains, &MainsSide::turnsRatio>},
    {.key = "primary_current", .label = "primary current", .unit = "A RMS", .group = G::Design, .textLine = 162,
     .read = supplyPart<&SupplyFigures::mains, &MainsSide::primaryCurrent>},
    {.key = "primary_power", .label = "primary power", .unit = "VA", .group = G::Design, .textLine = 163,
     .read = supplyPart<&SupplyFigures::mains, &MainsSide::primaryPower>},
    {.key = "positive_rail_voltage", .label = "positive rail", .unit = "V", .group = G::Design, .textLine = 121,
     .read = supplyPart<&SupplyFigures::rails, &RailFigures::positiveVoltage>},
    {.key = "positive_rail_ripple", .label = "positive rail's ripple", .unit = "V peak to peak", .group = G::Design,
     .textLine = 122, .read = supplyPart<&SupplyFigures::rails, &RailFigures::positiveRipple>},
    {.key = "negative_rail_voltage", .label = "negative rail", .unit = "V", .group = G::Design, .textLine = 123,
     .read = supplyPart<&SupplyFigures::rails, &RailFigures::negativeVoltage>},
    {.key = "negative_rail_ripple", .label = "negative rail's ripple", .unit = "V peak to peak", .group = G::Design,
     .textLine = 124, .read = supplyPart<&SupplyFigures::rails, &RailFigures::negativeRipple>},
    {.key = "high_line_diode_reverse_voltage", .label = "diode reverse voltage{+mains}", .unit = "V",
     .group = G::Ratings, .textLine = 70, .read = of<ratings, &PartRatings::highLineDiodeReverseVoltage>, .asBuiltLine = 110},
    {.key = "simulated_output_voltage", .label = "output voltage", .unit = "V", .group = G::Simulated,
     .read = simulatedOutput, .comparedWith = input<&DesignCase::voltage>},
    {.key = "simulated_ripple_peak_to_peak", .label = "ripple peak to peak", .unit = "V", .group = G::Simulated,
     .read = simulatedRipple, .comparedWith = ripplePeakToPeak, .heldToRating = true},
    {.key = "simulated_diode_peak_current", .label = "diode peak current", .unit = "A", .group = G::Simulated,
     .read = simulatedDiodePeak, .comparedWith = diodePeakCurrent, .heldToRating = true},
    {.key = "simulated_diode_average_current", .label = "diode average current", .unit = "A", .group = G::Simulated,
     .read = simulated<&SimulatedFigures::diodeAverageCurrent>, .comparedWith = diodeAverageCurrent,
     .heldToRating = true},
    {.key = "simulated_diode_rms_current", .label = "diode RMS current", .unit = "A", .group = G::Simulated,
     .read = simulatedDiodeRms, .comparedWith = diodeRmsCurrent, .heldToRating = true},
    {.key = "simulated_winding_current", .label = "winding current", .unit = "A", .group = G::Simulated,
     .read = simulatedWinding, .comparedWith = windingCurrent, .heldToRating = true},
    {.key = "simulated_capacitor_ripple_current", .label = "capacitor ripple current", .unit = "A",
     .group = G::Simulated, .read = simulatedCapacitorRipple, .comparedWith = capacitorRippleCurrent, .heldToRating = true},
    {.key = "simulated_surge_current", .label = "switch-on surge", .unit = "A", .group = G::Simulated,
     .read = simulatedRun<&DesignSimulation::surgeCurrent>, .comparedWith = surgeCurrent, .heldToRating = true},
    {.key = "simulated_low_line_voltage", .label = "output at low mains", .unit = "V", .group = G::Simulated,
     .read = simulatedRun<&DesignSimulation::lowLineVoltage>, .comparedWith = lowLineVoltage},
    {.key = "simulated_trough_voltage", .label = "ripple's trough", .unit = "V", .group = G::Simulated,
     .read = simulatedRun<&DesignSimulation::troughVoltage>, .comparedWith = troughVoltage},
    {.key = "simulated_high_line_no_load_voltage", .label = "no load at high mains", .unit = "V",
     .group = G::Simulated, .read = simulatedRun<&DesignSimulation::highLineNoLoadVoltage>,
     .comparedWith = highLineNoLoadVoltage, .heldToRating = true},
    {.key = "refined_winding_voltage", .label = "winding voltage", .unit = "V", .group = G::Refined,
     .read = refined<&Refinement::windingVoltage>, .comparedWith = windingVoltage},
    {.key = "refined_filter_capacitance", .label = "filter capacitance", .unit = "F", .group = G::Refined,
     .inMillionths = true, .read = refined<&Refinement::filterCapacitance>, .comparedWith = filterCapacitance},
    {.key = "refined_no_load_voltage", .label = "no-load voltage", .unit = "V", .group = G::Refined,
     .read = refinedNoLoad, .comparedWith = noLoadVoltage},
    {.key = "refined_simulated_output_voltage", .label = "simulated output", .unit = "V", .group = G::Refined,
     .read = refinedSimulated<&SimulatedFigures::outputVoltage>, .comparedWith = simulatedOutput},
    {.key = "refined_simulated_ripple_peak_to_peak", .label = "simulated ripple", .unit = "V", .group = G::Refined,
     .read = refinedSimulated<&SimulatedFigures::ripplePeakToPeak>, .comparedWith = simulatedRipple},
    {.key = "refined_simulated_diode_peak_current", .label = "simulated diode peak", .unit = "A", .group = G::Refined,
     .read = refinedSimulated<&SimulatedFigures::diodePeakCurrent>, .comparedWith = simulatedDiodePeak},
    {.key = "refined_simulated_diode_rms_current", .label = "simulated diode RMS", .unit = "A", .group = G::Refined,
     .read = refinedSimulated<&SimulatedFigures::diodeRmsCurrent>, .comparedWith = simulatedDiodeRms},
    {.key = "refined_simulated_winding_current", .label = "simulated winding current", .unit = "A",
     .group = G::Refined, .read = refinedSimulated<&SimulatedFigures::windingCurrent>,
     .comparedWith = simulatedWinding},
    {.key = "refined_simulated_capacitor_ripple_current", .label = "simulated capacitor ripple", .unit = "A",
     .group = G::Refined, .read = refinedSimulated<&SimulatedFigures::capacitorRippleCurrent>,
     .comparedWith = simulatedCapacitorRipple},
    {.key = "refined_simulated_surge_current", .label = "simulated surge", .unit = "A", .group = G::Refined,
     .read = refined<&Refinement::surgeCurrent>, .comparedWith = simulatedRun<&DesignSimulation::surgeCurrent>},
    {.key = "refined_simulated_high_line_no_load_voltage", .label = "simulated no-load peak", .unit = "V",
     .group = G::Refined, .read = refined<&Refinement::highLineNoLoadVoltage>,
     .comparedWith = simulatedRun<&DesignSimulation::highLineNoLoadVoltage>},
    {.key = "simulated_low_line_trough_voltage", .label = "trough at low mains", .unit = "V", .group = G::Simulated,
     .read = simulatedRun<&DesignSimulation::lowLineTroughVoltage>, .comparedWith = lowLineTrough},
}};
// clang-format on
static_assert(figures.back().read != nullptr, "the table's size is the number of its rows");

// The parts' figures, a part's own before its ratings, each rating with its figure and
// margin.
using K = PartKey;
// clang-format off
constexpr std::array<PartFigure, 45> partRows = {{
    {K::Part, "part", ""},
    {K::Name, "name", ""},
    {K::CatalogueLine, "catalogue_line", ""},
    {K::Winding, "winding", ""},
    {K::Count, "count", ""},
    {K::Capacitance, "capacitance", "F"},
    {K::CapacitanceFigure, "capacitance_figure", "F"},
    {K::CapacitanceMargin, "capacitance_margin", "%"},
    {K::Voltage, "voltage", "V"},
    {K::VoltageFigure, "voltage_figure", "V"},
    {K::VoltageMargin, "voltage_margin", "%"},
    {K::Current, "current", "A"},
    {K::CurrentFigure, "current_figure", "A"},
    {K::CurrentMargin, "current_margin", "%"},
    {K::Power, "power", "VA"},
    {K::PowerFigure, "power_figure", "VA"},
    {K::PowerMargin, "power_margin", "%"},
    {K::RippleCurrent, "ripple_current", "A RMS"},
    {K::RippleCurrentFigure, "ripple_current_figure", "A RMS"},
    {K::RippleCurrentMargin, "ripple_current_margin", "%"},
    {K::SurgeCurrent, "surge_current", "A"},
    {K::SurgeCurrentFigure, "surge_current_figure", "A"},
    {K::SurgeCurrentMargin, "surge_current_margin", "%"},
    {K::I2t, "i2t", "A²s"},
    {K::I2tFigure, "i2t_figure", "A²s"},
    {K::I2tMargin, "i2t_margin", "%"},
    {K::RippleFrequency, "ripple_frequency", "Hz"},
    {K::FrequencyMultiplier, "frequency_multiplier", ""},
    {K::TemperatureMultiplier, "temperature_multiplier", ""},
    {K::RatedLife, "rated_life", "h"},
    {K::CoreTemperature, "core_temperature", "°C"},
    {K::Life, "life", "h"},
    {K::Diodes, "diodes", ""},
    {K::DiodeDissipation, "diode_dissipation", "W"},
    {K::Dissipation, "dissipation", "W"},
    {K::Heatsink, "heatsink", ""},
    {K::Regulation, "regulation", "%"},
    {K::NoLoadVoltage, "no_load_voltage", "V"},
    {K::PeakVoltage, "peak_voltage", "V"},
    {K::LoopResistance, "loop_resistance", "Ω"},
    {K::TotalResistance, "total_resistance", "Ω"},
    {K::Resistance, "resistance", "Ω"},
    {K::Energy, "energy", "J"},
    {K::Esr, "esr", "Ω"},
    {K::Drop, "drop", "V"},
}};
// clang-format on

// Each row at the place of its id, so that the id reads the table without a search;
// each rating followed by its figure and margin, which the records take from the
// rows after it.
constexpr bool partRowsInPlace() {
    for (std::size_t at = 0; at < partRows.size(); ++at) {
        if (static_cast<std::size_t>(partRows[at].id) != at) return false;
        const std::string_view key = partRows[at].key;
        if (key.ends_with("_figure") &&
            !(partRows[at - 1].key == key.substr(0, key.size() - 7) && partRows[at + 1].key.ends_with("_margin")))
            return false;
    }
    return true;
}
static_assert(partRowsInPlace());
static_assert(partRows.back().id == K::Drop, "the table's size is the number of part keys");

FigureReading loadCurrent(const LoadRow& row) { return static_cast<double>(row.current); }
FigureReading loadAngle(const LoadRow& row) {
    if (!row.point) return {};
    return static_cast<double>(row.point->cutoffAngle);
}
// The voltage as the dialogue's load table cuts it, to hundredths.
FigureReading loadVoltage(const LoadRow& row) {
    if (!row.shownVoltage) return {};
    return static_cast<double>(*row.shownVoltage);
}

const std::array loads = {
    LoadFigure{.key = "current", .label = "load current", .unit = "A", .digits = exact, .read = loadCurrent},
    LoadFigure{
        .key = "cutoff_angle", .label = "cut-off angle", .unit = "rad", .missingText = "none", .read = loadAngle},
    LoadFigure{.key = "voltage", .label = "voltage", .unit = "V", .digits = exact, .read = loadVoltage},
};

void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;)
        text.replace(at, placeholder.size(), value);
}

// The inputs a label or unit names, put in.
std::string withInputs(std::string_view pattern, const DesignCase& c) {
    std::string text(pattern);
    if (text.find('{') == std::string::npos) return text;
    const std::string tolerance = shortestText(c.constants.mainsTolerance) + " % mains";
    replaceAll(text, "{current}", shortestText(c.current));
    replaceAll(text, "{ripple}", c.checked ? roundedText(c.ripple, 4) : shortestText(c.ripple));
    replaceAll(text, "{+mains}", ", +" + tolerance);
    replaceAll(text, "{-mains}", ", -" + tolerance);
    replaceAll(text, "{-capacitor}", " -" + shortestText(c.supply.capacitorTolerance) + " %");
    return text;
}

// The pattern with the inputs named in words, for a column of designs that differ in them.
std::string withInputsNamed(std::string_view pattern) {
    std::string text(pattern);
    replaceAll(text, "{current} A", "I0");
    replaceAll(text, "{current}", "I0");
    replaceAll(text, "{ripple}", "p");
    replaceAll(text, "{+mains}", ", high mains");
    replaceAll(text, "{-mains}", ", low mains");
    return text;
}

// Every figure's reading, each read through a call of its own: the target of each is
// known where it is made, and a writer of a million designs does not pay a call
// through the table whose target changes at every figure.
template <std::size_t... index>
void readEach(const ComputedDesign& design, FigureReading* readings, std::index_sequence<index...>) {
    ((readings[index] = figures[index].read(design)), ...);
}

}  // namespace

std::span<const Figure> designFigures() { return figures; }

std::span<const PartFigure> partFigures() { return partRows; }

const PartFigure& partFigure(PartKey id) { return partRows[static_cast<std::size_t>(id)]; }

void readDesignFigures(const ComputedDesign& design, DesignReadings& readings) {
    readings.resize(figures.size());
    readEach(design, readings.data(), std::make_index_sequence<figures.size()>());
}

std::span<const Figure* const> asBuiltTableFigures() {
    // Sorted once: the text writes this table for every design with a parts list.
    static const std::vector<const Figure*> rows = [] {
        std::vector<const Figure*> lined;
        for (const Figure& figure : figures) {
            if (figure.asBuiltLine != 0) lined.push_back(&figure);
        }
        std::stable_sort(lined.begin(), lined.end(),
                         [](const Figure* a, const Figure* b) { return a->asBuiltLine < b->asBuiltLine; });
        return lined;
    }();
    return rows;
}

std::span<const Figure> inputFigures() {
    std::size_t count = 0;
    while (count < figures.size() && figures[count].group == G::Input) ++count;
    return std::span<const Figure>(figures).first(count);
}

std::span<const LoadFigure> loadFigures() { return loads; }

std::string_view groupHeading(FigureGroup group) {
    switch (group) {
        case G::Input: return "Inputs";
        case G::Design: return "Design";
        case G::Working: return "Working";
        case G::Ratings: return "Ratings";
        case G::Regulator: return "Trough and regulator";
        case G::Simulated: return "Simulated";
        case G::Refined: return "Refined";
    }
    return {};
}

std::optional<ComparisonTitles> comparisonTitles(FigureGroup group) {
    if (group == G::Simulated) return ComparisonTitles{"checked by simulation", "computed", "simulated"};
    if (group == G::Refined) return ComparisonTitles{"refined by simulation", "method", "refined"};
    return std::nullopt;
}

std::string figureLabel(const Figure& figure, const DesignCase& designCase) {
    std::string label = withInputs(figure.label, designCase);
    const std::string_view part = figurePart(figure, designCase);
    if (part.empty()) return label;
    // One bracket: "winding voltage (open circuit, each half)".
    if (label.ends_with(')')) {
        label.insert(label.size() - 1, ", " + std::string(part));
    } else {
        label += " (" + std::string(part) + ")";
    }
    return label;
}

std::string_view figurePart(const Figure& figure, const DesignCase& designCase) {
    const RectifierKind circuit = designCase.circuit;
    const bool halves = circuit == RectifierKind::FullWaveCenterTap || circuit == RectifierKind::Dual;
    const bool twoCapacitors = circuit == RectifierKind::Doubler || circuit == RectifierKind::Dual;
    if (figure.parts == LikeParts::WindingHalves && halves) return "each half";
    if (figure.parts == LikeParts::Capacitors && twoCapacitors) return "each of 2";
    return {};
}

std::string figureUnit(const Figure& figure, const DesignCase& designCase) {
    return withInputs(figure.unit, designCase);
}

std::string figureColumnLabel(const Figure& figure) { return withInputsNamed(figure.label); }

std::string figureColumnUnit(const Figure& figure) { return withInputsNamed(figure.unit); }

}  // namespace rectifier::engine

// Random designs, as the command line accepts them, into the netlist and its diode
// model (the bench's default, a built-in one, or the fit to the method): the netlist is
// printable ASCII lines closed by ".end", after a title of one line (the design's own,
// or the rest of the input with its control bytes blanked), or, for the fit alone, a
// NetlistError when no diode model fits; a model that fits is finite, and at the
// average diode current it gives the design's drop and slope resistance.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "arith/numeric.hpp"
#include "engine/design_exports.hpp"
#include "engine/design_request.hpp"
#include "engine/request_error.hpp"
#include "engine/shortest_number.hpp"
#include "engine/sweep.hpp"
#include "fast/fast_cutoff_solver.hpp"
#include "simulation/diode_choice.hpp"
#include "simulation/diode_model.hpp"
#include "simulation/netlist.hpp"
#include "testing/fuzz_require.hpp"

using namespace rectifier;
using namespace rectifier::engine;

namespace {

using rectifier::test_support::require;

// The input read field by field: what is missing takes the usual value.
class Fields {
public:
    Fields(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte(std::uint8_t otherwise) { return position_ < size_ ? data_[position_++] : otherwise; }

    // A Single's bits, as the text that reads back as it.
    std::string number(Single otherwise) {
        Single value = otherwise;
        if (position_ + sizeof value <= size_) {
            std::memcpy(&value, data_ + position_, sizeof value);
            position_ += sizeof value;
        }
        return shortestText(value);
    }

    std::string rest() {
        const std::string text(reinterpret_cast<const char*>(data_) + position_, size_ - position_);
        position_ = size_;
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

RequestInput optionsOf(Fields& fields) {
    static constexpr const char* cores[] = {"SHL", "OL", "PL"};
    RequestInput options;
    options.circuits = {std::to_string(fields.byte(3) % 4 + 1)};
    options.cores = {cores[fields.byte(0) % 3]};
    options.voltages = {fields.number(12)};
    options.currents = {fields.number(1)};
    options.ripples = {fields.number(5)};
    options.frequencies = {fields.number(50)};
    options.diodeDrops = {fields.number(0.7f)};
    options.fluxDensities = {fields.number(1.4f)};
    options.mainsTolerances = {fields.number(10)};
    return options;
}

void requireNetlistText(const std::string& text) {
    const std::size_t titleEnd = text.find('\n');
    require(titleEnd != 0 && titleEnd != std::string::npos && text.ends_with("\n.end\n"));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool ascii = byte >= 0x20 && byte < 0x7F;
        require(ascii || byte == '\n' || (i < titleEnd && byte >= 0x80));
    }
}

bool near(double value, double wanted) { return std::fabs(value - wanted) <= 1e-6 * std::fabs(wanted); }

// Whether a model fits the design: one that is finite and goes through its point.
bool requireFittedModel(const SimulationCase& design) {
    const double drop = design.constants.diodeDrop;
    const double resistance = design.result.diodeResistance;
    const double current = design.result.diodeAverageCurrent;
    const std::optional<DiodeModel> fitted = fitDiodeModel(drop, resistance, current);
    if (!fitted) return false;
    const DiodeModel& model = *fitted;
    require(std::isfinite(model.saturationCurrent) && model.saturationCurrent > 0);
    require(std::isfinite(model.emissionCoefficient) && model.emissionCoefficient > 0);
    require(std::isfinite(model.seriesResistance) && model.seriesResistance >= 0);
    require(near(forwardVoltage(model, current), drop));
    require(near(slopeResistance(model, current), resistance));
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fields fields(data, size);
    const RequestInput options = optionsOf(fields);
    resetArithmeticFaults();
    DesignRequest sweep;
    try {
        sweep = readDesignRequest(options);
    } catch (const engine::RequestError&) {
        return 0;  // a value the command line refuses
    }
    // The diode: the fit to the method, or one of the bench's own (the default first).
    const std::uint8_t diode = fields.byte(0) % (diodeCatalogue().size() + 2);
    FastCutoffSolver solver;
    forEachDesignCase(sweep, [&](const DesignCase& c) {
        const ComputedDesign design = computeDesignCase(c, {}, solver);
        if (design.result() == nullptr) return;
        SimulationCase simulationCase = simulationRequestOf(design).design;
        if (const std::string title = fields.rest(); !title.empty()) simulationCase.title = title;
        if (diode == 1) simulationCase.parts.diode = readDiodeChoice("fitted").choice.value();
        if (diode > 1) simulationCase.parts.diode = readDiodeChoice(diodeCatalogue()[diode - 2].name).choice.value();
        const bool fits = diode != 1 || requireFittedModel(simulationCase);
        try {
            requireNetlistText(netlistOf(simulationCase).text());
            require(fits);
        } catch (const NetlistError&) {
            require(!fits);
        }
    });
    return 0;
}

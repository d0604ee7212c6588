// Random --diode texts into the model reader: a refusal is one printable line and
// keeps no model; a model read has every parameter within its bounds, IS, N and RS
// given, and the parameters of its .model line read back as the same model.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "simulation/diode_choice.hpp"
#include "testing/fuzz_require.hpp"

using namespace rectifier;
using rectifier::test_support::require;

namespace {

bool within(double value, const DiodeParameterRange& range) { return value >= range.lowest && value <= range.highest; }

void requireWithinBounds(const DiodeModel& model) {
    require(within(model.saturationCurrent, diodeParameterRanges[0]));
    require(within(model.emissionCoefficient, diodeParameterRanges[1]));
    require(within(model.seriesResistance, diodeParameterRanges[2]));
    for (std::size_t i = 0; i < diodeExtraCount; ++i) {
        if (model.extras[i]) require(within(*model.extras[i], diodeParameterRanges[3 + i]));
    }
}

bool sameModel(const DiodeModel& a, const DiodeModel& b) {
    return a.saturationCurrent == b.saturationCurrent && a.emissionCoefficient == b.emissionCoefficient &&
           a.seriesResistance == b.seriesResistance && a.extras == b.extras;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DiodeChoiceReading reading = readDiodeChoice(text);
    if (!reading.choice) {
        require(!reading.error.empty());
        for (const char c : reading.error) require(c >= 0x20 && c < 0x7f);
        return 0;
    }
    require(reading.error.empty());
    const DiodeChoice& choice = *reading.choice;
    if (choice.kind == DiodeChoice::Kind::Fitted) return 0;
    requireWithinBounds(choice.model);
    const DiodeChoiceReading again = readDiodeChoice(modelParameters(choice.model));
    require(again.choice && sameModel(again.choice->model, choice.model));
    return 0;
}

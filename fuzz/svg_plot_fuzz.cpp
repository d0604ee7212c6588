// Random designs into the load-characteristic picture: names and errors as the
// command line gives them (and one with every character XML escapes), rated points
// and curves of any finite non-negative values, points without a voltage among them.
// The picture is well-formed XML, and no coordinate or label reads "nan" or "inf".

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "arith/numeric.hpp"
#include "plot/svg_plot.hpp"
#include "testing/fuzz_require.hpp"
#include "testing/well_formed_xml.hpp"

using namespace rectifier;

namespace {

using rectifier::test_support::require;

constexpr std::size_t largestPicture = 40;  // designs; the command line's own sweeps are checked elsewhere
constexpr std::size_t longestCurve = 64;

class Fields {
public:
    Fields(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }
    std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }

    // A finite non-negative Single from four bytes; nothing for a NaN or an infinity.
    std::optional<Single> value() {
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits = bits << 8 | byte();
        Single number = 0;
        std::memcpy(&number, &bits, sizeof number);
        if (!std::isfinite(number)) return std::nullopt;
        return std::fabs(number);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

template <std::size_t size>
std::string oneOf(const char* const (&texts)[size], std::uint8_t choice) {
    return texts[choice % size];
}

PlottedDesign designOf(Fields& fields) {
    static constexpr const char* circuits[] = {"half-wave", "centre-tap", "bridge", "doubler"};
    static constexpr const char* cores[] = {"ШЛ", "ОЛ", "ПЛ"};
    static constexpr const char* errors[] = {
        "", "", "", "no cut-off angle", "Overflow", "Division by zero", "<&>\"' ]]> --"};
    PlottedDesign design{.circuit = oneOf(circuits, fields.byte()), .core = oneOf(cores, fields.byte())};
    design.input.kind = static_cast<RectifierKind>(fields.byte() % 4 + 1);
    design.input.outputVoltage = fields.value().value_or(12);
    design.input.loadCurrent = fields.value().value_or(1);
    design.ripplePercent = fields.value().value_or(5);
    design.constants.supplyFrequency = fields.value().value_or(50);
    design.constants.diodeDrop = fields.value().value_or(0.7f);
    design.error = oneOf(errors, fields.byte());
    const std::size_t points = design.error.empty() ? fields.byte() % longestCurve : 0;
    for (std::size_t k = 0; k < points && !fields.empty(); ++k) {
        const Single current = fields.value().value_or(0);
        design.points.push_back({current, fields.value()});
    }
    return design;
}

void requireFiniteNumbers(const std::string& svg) {
    require(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fields fields(data, size);
    std::vector<PlottedDesign> designs;
    while (!fields.empty() && designs.size() < largestPicture) designs.push_back(designOf(fields));
    resetArithmeticFaults();
    const std::string svg = loadCharacteristicSvg(designs, size % 2 == 0 ? PlotAxis::Absolute : PlotAxis::Relative);
    require(test_support::isWellFormedXml(svg));
    requireFiniteNumbers(svg);
    resetArithmeticFaults();
    return 0;
}

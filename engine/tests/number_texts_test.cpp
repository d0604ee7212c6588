// What the writers keep from one design to the next: the number texts by their bits,
// and the figures read at once, each the same as the table's own reading.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/figures.hpp"
#include "engine/last_number_texts.hpp"
#include "engine/shortest_number.hpp"
#include "fast/fast_cutoff_solver.hpp"

namespace rectifier::engine {
namespace {

// Values whose neighbours compare equal or unordered but differ in their bits.
TEST(LastNumberTexts, ATextIsKeptOnlyForTheSameBits) {
    const Single nan = std::numeric_limits<Single>::quiet_NaN();
    const Single otherNan = std::bit_cast<Single>(std::bit_cast<std::uint32_t>(nan) | 1u);
    const std::vector<Single> values = {1.5f, 1.5f, 0.0f, -0.0f, 0.0f, nan, -nan, otherNan, 0.1f, 0.1f + 1e-8f};
    LastNumberTexts texts(2);
    int formatted = 0;
    const auto format = [&](std::string& text, Single value) {
        ++formatted;
        appendShortestText(text, value);
    };
    for (const Single value : values) EXPECT_EQ(texts.textOf(0, value, format), shortestText(value)) << value;
    EXPECT_EQ(formatted, 9);  // each repeat of the bits just before it is the kept text
    // Another place keeps its own.
    EXPECT_EQ(texts.textOf(1, 2.0f, format), "2");
    EXPECT_EQ(texts.textOf(0, 2.0f, format), "2");
    EXPECT_EQ(formatted, 11);
}

bool sameReading(const FigureReading& a, const FigureReading& b) {
    if (a.index() != b.index()) return false;
    if (const auto* number = std::get_if<double>(&a)) {
        return std::bit_cast<std::uint64_t>(*number) == std::bit_cast<std::uint64_t>(std::get<double>(b));
    }
    return a == b;
}

GivenValues texts(std::initializer_list<const char*> values) {
    GivenValues given;
    for (const char* value : values) given.emplace_back(std::string(value));
    return given;
}

TEST(DesignReadings, EachTheFiguresOwnReading) {
    const RequestInput input{.circuits = texts({"1:4:1", "dual"}),
                             .voltages = texts({"0.5", "12"}),
                             .currents = texts({"1", "1e38"}),
                             .ripples = texts({"5", "30"}),
                             .cores = texts({"SHL"}),
                             .mainsVoltages = texts({"230"}),
                             .regulator = "7812"};
    const DesignRequest sweep = readDesignRequest(input);
    FastCutoffSolver solver;
    DesignReadings readings;
    forEachDesignCase(sweep, [&](const DesignCase& designCase) {
        const ComputedDesign design = computeDesignCase(designCase, sweep.loads, solver);
        readDesignFigures(design, readings);
        for (std::size_t k = 0; k < readings.size(); ++k) {
            const Figure& figure = designFigures()[k];
            EXPECT_TRUE(sameReading(readings[k], figure.read(design))) << figure.key;
        }
    });
}

}  // namespace
}  // namespace rectifier::engine

// The request's rules over values given as Singles (Python's floats) and as texts: a
// Single means what the text that reads back as it means, refusals included.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/design_request.hpp"
#include "engine/request_error.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {
namespace {

RequestInput bridge() {
    return {.circuits = {std::string("bridge")},
            .voltages = {std::string("12")},
            .currents = {std::string("1")},
            .ripples = {std::string("5")},
            .cores = {std::string("SHL")}};
}

// The request read, or the refusal's line.
struct Outcome {
    std::vector<std::vector<Single>> lists;
    std::string refusal;
};

std::vector<std::uint32_t> bitsOf(const std::vector<Single>& values) {
    std::vector<std::uint32_t> bits;
    for (const Single value : values) bits.push_back(std::bit_cast<std::uint32_t>(value));
    return bits;
}

Outcome outcomeOf(const RequestInput& input) {
    try {
        const DesignRequest r = readDesignRequest(input);
        return {{r.voltages, r.currents, r.ripples, r.loads, r.frequencies, r.diodeDrops, r.fluxDensities,
                 r.mainsTolerances},
                {}};
    } catch (const RequestError& refusal) {
        return {{}, refusal.what()};
    }
}

TEST(RequestRules, ASingleMeansWhatItsReadBackTextMeans) {
    const std::vector<GivenValues RequestInput::*> fields = {
        &RequestInput::voltages,      &RequestInput::currents,       &RequestInput::ripples,
        &RequestInput::loads,         &RequestInput::frequencies,    &RequestInput::diodeDrops,
        &RequestInput::fluxDensities, &RequestInput::mainsTolerances};
    const std::vector<Single> values = {12,
                                        0.1f,
                                        1.5f,
                                        0.7f,
                                        -0.0f,
                                        0,
                                        50,
                                        1e6f,
                                        0.05f,
                                        1e-7f,
                                        -1,
                                        std::numeric_limits<Single>::max(),
                                        std::numeric_limits<Single>::denorm_min(),
                                        0x1.5c87fap-84f};
    for (const auto field : fields) {
        for (const Single value : values) {
            RequestInput asSingle = bridge();
            RequestInput asText = bridge();
            asSingle.*field = {value};
            asText.*field = {readBackText(value)};
            const Outcome single = outcomeOf(asSingle);
            const Outcome text = outcomeOf(asText);
            EXPECT_EQ(single.refusal, text.refusal) << readBackText(value);
            ASSERT_EQ(single.lists.size(), text.lists.size());
            for (std::size_t k = 0; k < single.lists.size(); ++k) {
                EXPECT_EQ(bitsOf(single.lists[k]), bitsOf(text.lists[k])) << readBackText(value) << " list " << k;
            }
        }
    }
}

// No command line can hold a NUL; Python and the page can, and a file name's C string
// would end at it.
TEST(RequestRules, ATextWithANulIsRefusedNamingTheOption) {
    const std::string nul("12\0--plot=x.svg", 15);
    RequestInput voltage = bridge();
    voltage.voltages = {nul};
    EXPECT_EQ(outcomeOf(voltage).refusal, "--voltage 12\\x00--plot=x.svg: holds a NUL character");
    RequestInput plot = bridge();
    plot.plotFile = std::string("a.svg\0b", 7);
    EXPECT_EQ(outcomeOf(plot).refusal, "--plot a.svg\\x00b: holds a NUL character");
}

}  // namespace
}  // namespace rectifier::engine

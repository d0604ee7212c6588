// The options of a tolerance study, read and tested before anything is computed.

#include "engine/study_request.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "design/load_point.hpp"
#include "engine/request_error.hpp"
#include "engine/study_figure_rows.hpp"

namespace rectifier::engine {

namespace {

using study::Distribution;
using study::Parameter;

[[noreturn]] void refuse(std::string_view option, std::string_view value, std::string_view rule) {
    throw RequestError(std::string(option) + " " + std::string(value) + ": " + std::string(rule));
}

// A plain decimal as the Single nearest to it, or nothing where the text is not one.
std::optional<Single> decimalOf(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    Single value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

struct BandRule {
    const char* option;
    Single mostBelow;
    Single mostAbove;
    const char* rule;
};

// "P" for P % either side, or "-L/+H".
PercentBand bandOf(const BandRule& rule, const std::string& text, PercentBand fallback) {
    if (text.empty()) return fallback;
    PercentBand band;
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        const std::optional<Single> both = decimalOf(text);
        if (!both) refuse(rule.option, text, rule.rule);
        band = {*both, *both};
    } else {
        const std::string_view below = std::string_view(text).substr(0, slash);
        const std::string_view above = std::string_view(text).substr(slash + 1);
        const std::optional<Single> low = below.starts_with('-') ? decimalOf(below.substr(1)) : std::nullopt;
        const std::optional<Single> high = above.starts_with('+') ? decimalOf(above.substr(1)) : std::nullopt;
        if (!low || !high || below.substr(1).starts_with('+') || above.substr(1).starts_with('+')) {
            refuse(rule.option, text, rule.rule);
        }
        band = {*low, *high};
    }
    if (!(band.below >= 0 && band.below <= rule.mostBelow && band.above >= 0 && band.above <= rule.mostAbove)) {
        refuse(rule.option, text, rule.rule);
    }
    return band;
}

constexpr BandRule capacitanceRule{"--capacitor-tolerance", 90, 1000,
                                   "must be P (0 to 90 %, either side) or -L/+H (L 0 to 90 %, H 0 to 1000 %)"};
constexpr BandRule resistanceRule{"--resistance-tolerance", 90, 1000,
                                  "must be P (0 to 90 %, either side) or -L/+H (L 0 to 90 %, H 0 to 1000 %)"};
constexpr BandRule frequencyRule{"--frequency-tolerance", 50, 50,
                                 "must be P (0 to 50 %, either side) or -L/+H (each 0 to 50 %)"};

// "LOW:HIGH" or one value, each passing `accepted`.
template <typename Test>
std::optional<ValueRange> rangeOf(const char* option, const std::string& text, Test accepted, const char* rule) {
    if (text.empty()) return std::nullopt;
    const std::size_t colon = text.find(':');
    const std::optional<Single> low = decimalOf(std::string_view(text).substr(0, colon));
    const std::optional<Single> high =
        colon == std::string::npos ? low : decimalOf(std::string_view(text).substr(colon + 1));
    if (!low || !high || !accepted(*low) || !accepted(*high) || *low > *high) refuse(option, text, rule);
    return ValueRange{*low, *high};
}

constexpr std::array<std::string_view, study::parameterCount> distributionNames = {
    "mains", "capacitance", "winding-resistance", "diode-drop", "load", "frequency"};

Distribution distributionOf(std::string_view name, const std::string& item) {
    if (name == "uniform") return Distribution::Uniform;
    if (name == "normal") return Distribution::Normal;
    refuse("--distribution", item, "must be uniform or normal, for all or as NAME=uniform|normal");
}

std::array<Distribution, study::parameterCount> distributionsOf(const std::vector<std::string>& items) {
    std::array<Distribution, study::parameterCount> distributions{};
    for (const std::string& item : items) {
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            distributions.fill(distributionOf(item, item));
            continue;
        }
        const std::string_view name = std::string_view(item).substr(0, equals);
        std::size_t k = 0;
        while (k < distributionNames.size() && distributionNames[k] != name) ++k;
        if (k == distributionNames.size()) {
            refuse("--distribution", item,
                   "names mains, capacitance, winding-resistance, diode-drop, load or frequency");
        }
        distributions[k] = distributionOf(std::string_view(item).substr(equals + 1), item);
    }
    return distributions;
}

study::Limit limitOf(const std::string& item) {
    const std::size_t at = item.find_first_of("<>");
    const char* rule = "must be FIGURE>=VALUE or FIGURE<=VALUE, FIGURE a figure of the study";
    if (at == std::string::npos || at + 1 >= item.size() || item[at + 1] != '=') refuse("--limit", item, rule);
    const std::string_view key = std::string_view(item).substr(0, at);
    const std::optional<study::Figure> figure = studyFigureNamed(key);
    const std::optional<Single> bound = decimalOf(std::string_view(item).substr(at + 2));
    if (!figure || !bound) refuse("--limit", item, rule);
    return {.figure = *figure, .atLeast = item[at] == '>', .bound = *bound};
}

std::uint64_t wholeNumberOf(const char* option, const std::string& text, std::uint64_t lowest, std::uint64_t highest,
                            const char* rule) {
    std::uint64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failure != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        refuse(option, text, rule);
    }
    return value;
}

}  // namespace

namespace {

// The items of list texts: each text may hold several, separated by commas.
std::vector<std::string> itemsOf(const std::vector<std::string>& texts) {
    std::vector<std::string> items;
    for (const std::string& text : texts) {
        for (std::size_t start = 0;;) {
            const std::size_t comma = text.find(',', start);
            items.push_back(text.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return items;
}

// A study of given parts (a winding and a capacitance, as `check` takes them) or of a
// design; the given parts deliver their own U and ripple, which are not asked for.
RequestInput designOptionsOf(const RequestInput& given) {
    RequestInput options = given;
    options.check = !given.windingVoltages.empty() || !given.capacitances.empty();
    if (!options.check) return options;
    for (const auto& [name, values] : {std::pair{"--voltage", &given.voltages}, {"--ripple", &given.ripples}}) {
        if (!values->empty()) {
            throw RequestError(std::string(name) +
                                   ": not with given parts (--winding-voltage, --capacitance), "
                                   "which deliver their own",
                               true);
        }
    }
    return options;
}

}  // namespace

StudyRequest readStudyRequest(const RequestInput& designOptions, const StudyInput& options) {
    StudyRequest request;
    request.design = readDesignRequest(designOptionsOf(designOptions));
    if (const std::size_t designs = designCount(request.design); designs != 1) {
        throw RequestError("tolerance takes one design: the options give " + std::to_string(designs));
    }
    request.capacitance = bandOf(capacitanceRule, options.capacitorTolerance, request.capacitance);
    request.resistance = bandOf(resistanceRule, options.resistanceTolerance, request.resistance);
    request.frequency = bandOf(frequencyRule, options.frequencyTolerance, request.frequency);
    request.diodeDrops = rangeOf(
        "--diode-drop-range", options.diodeDrops, [](Single v) { return v >= 0.05f && v <= 5; },
        "must be LOW:HIGH or one value, each from 0.05 to 5 V, LOW not above HIGH");
    const Single rated = request.design.currents.front();
    request.loads = rangeOf(
        "--load-range", options.loads, [rated](Single v) { return v > 0 && isPermittedCurrent(v, rated); },
        "must be LOW:HIGH or one value, each 0.1 to 1.5 times the rated current, LOW not above HIGH");
    request.distributions = distributionsOf(itemsOf(options.distributions));
    if (const std::optional<RegulatorNeeds>& needs = request.design.regulators.front()) {
        request.limits.push_back({.figure = study::Figure::TroughVoltage, .bound = needs->minimumInput});
    }
    const auto rating = [&](const char* option, const std::string& text, study::Figure figure) {
        if (text.empty()) return;
        const std::optional<Single> bound = decimalOf(text);
        if (!bound || !(*bound > 0)) refuse(option, text, "must be a number greater than 0");
        request.limits.push_back({.figure = figure, .atLeast = false, .bound = *bound});
    };
    rating("--capacitor-rated-voltage", options.capacitorRatedVoltage, study::Figure::CapacitorVoltage);
    rating("--capacitor-rated-ripple", options.capacitorRatedRipple, study::Figure::CapacitorRippleCurrent);
    const std::optional<RegulatorNeeds>& regulator = request.design.regulators.front();
    for (const std::string& item : itemsOf(options.limits)) {
        const study::Limit limit = limitOf(item);
        if (!study::isStudied(regulator, limit.figure)) {
            refuse("--limit", item, "needs the regulator's output and its dropout or minimum input");
        }
        request.limits.push_back(limit);
    }
    if (!options.samples.empty()) {
        request.samples = wholeNumberOf("--samples", options.samples, 1, maximumSamples,
                                        "must be a whole number from 1 to 1000000000000");
    }
    if (request.design.simulate && request.samples == 0) {
        throw RequestError("--simulate needs --samples: the corners are the method's", true);
    }
    if (!options.seed.empty()) {
        request.seed = wholeNumberOf("--seed", options.seed, 0, UINT64_MAX,
                                     "must be a whole number from 0 to 18446744073709551615");
    }
    return request;
}

std::string studyOptionDescription(const RequestOption& option, bool latinCoreNames) {
    if (option.name == "jobs") {
        return "threads the Monte Carlo batches run in, or with --simulate the samples simulated at once, each in "
               "a process of its own, 1 to 256 (default: one per processor); any number gives the same bytes";
    }
    if (option.name == "simulate") {
        return "with --samples: each sample's figures from ngspice, its supply as built simulated as --simulate "
               "simulates a design (the corners stay the method's)";
    }
    std::string description = optionDescription(option, latinCoreNames);
    // The given parts make the study one of the supply as built.
    if (constexpr std::string_view check = "check: "; description.starts_with(check)) {
        description.replace(0, check.size(), "the supply as built, in place of -U and -p: ");
    }
    return description;
}

unsigned studyThreads(const StudyRequest& request) {
    // The processors this process may run on (its affinity mask's), as the simulations'.
    return static_cast<unsigned>(simulationJobs(request.design));
}

study::Spreads spreadsOf(const StudyRequest& request, const DesignCase& designCase) {
    const DesignConstants& constants = designCase.constants;
    const auto band = [](Single centre, PercentBand percent, Distribution distribution) {
        const auto end = [centre](Extended p) { return checkedSingle(Extended{centre} * (1 + p / 100)); };
        return study::Spread{end(-Extended{percent.below}), centre, end(percent.above), distribution};
    };
    const auto range = [](std::optional<ValueRange> given, Single fallback, Distribution distribution) {
        if (!given) return study::Spread{fallback, fallback, fallback, distribution};
        const Single middle = checkedSingle((Extended{given->low} + given->high) / 2);
        return study::Spread{given->low, middle, given->high, distribution};
    };
    const auto& d = request.distributions;
    const Single mains = constants.mainsTolerance;
    return {study::Spread{-mains, 0, mains, d[study::indexOf(Parameter::Mains)]},
            study::Spread{-request.capacitance.below, 0, request.capacitance.above, d[1]},
            study::Spread{-request.resistance.below, 0, request.resistance.above, d[2]},
            range(request.diodeDrops, constants.diodeDrop, d[3]),
            range(request.loads, designCase.current, d[4]),
            band(constants.supplyFrequency, request.frequency, d[5])};
}

}  // namespace rectifier::engine

#include "simulation/diode_choice.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace rectifier {

namespace {

// Typical parts of each class at 27 °C: the forward curve through the class's data-sheet
// figures (about 0.95 V at the rated current for silicon, 0.45 V for Schottky) and the
// reverse rating. Their junction capacitance and stored charge are left out: at the
// supply's frequency they change no figure of the bench by 0.1 %, but with the leakage
// inductance they ring at megahertz (a real winding's capacitance damps that), which
// costs the simulation three to sixteen times its steps.
const std::array<CatalogueDiode, 7> catalogue = {{
    {"si-1a",
     "general-purpose silicon rectifier, 1 A, 1000 V",
     1,
     true,
     {7.03e-9, 1.81, 0.034, {std::nullopt, std::nullopt, std::nullopt, 1000, 5e-6, std::nullopt}}},
    {"si-3a",
     "general-purpose silicon rectifier, 3 A, 1000 V",
     3,
     true,
     {20e-9, 1.9, 0.015, {std::nullopt, std::nullopt, std::nullopt, 1000, 10e-6, std::nullopt}}},
    {"si-6a",
     "general-purpose silicon rectifier, 6 A, 1000 V",
     6,
     true,
     {50e-9, 1.95, 0.008, {std::nullopt, std::nullopt, std::nullopt, 1000, 20e-6, std::nullopt}}},
    {"bridge-25a",
     "one diode of a 25 A, 1000 V silicon bridge module (12.5 A each)",
     12.5,
     true,
     {100e-9, 2.0, 0.006, {std::nullopt, std::nullopt, std::nullopt, 1000, 50e-6, std::nullopt}}},
    {"fast-1a",
     "fast-recovery silicon rectifier, 1 A, 1000 V",
     1,
     false,
     {5e-9, 2.0, 0.09, {std::nullopt, std::nullopt, std::nullopt, 1000, 5e-6, std::nullopt}}},
    {"schottky-1a",
     "Schottky rectifier, 1 A, 40 V",
     1,
     false,
     {31.7e-6, 1.373, 0.051, {std::nullopt, std::nullopt, std::nullopt, 40, 1e-3, std::nullopt}}},
    {"schottky-3a",
     "Schottky rectifier, 3 A, 40 V",
     3,
     false,
     {80e-6, 1.4, 0.02, {std::nullopt, std::nullopt, std::nullopt, 40, 2e-3, std::nullopt}}},
}};

std::string number(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isLetter(char c) { return (upper(c) >= 'A' && upper(c) <= 'Z'); }
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

std::string upperCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upper);
    return result;
}

// The text as a refusal quotes it: printable ASCII, at most 40 bytes.
std::string quoted(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, 40)) shown += c >= 0x20 && c < 0x7f ? c : '?';
    return shown + (text.size() > 40 ? "..." : "");
}

// SPICE's scale of the letters after a number as a power of ten; M is milli, MEG mega.
// MIL, a thousandth of an inch, is none.
std::optional<int> decadeOf(std::string_view letters) {
    const std::string up = upperCase(letters.substr(0, 3));
    if (up == "MEG") return 6;
    if (up == "MIL") return std::nullopt;
    if (up.empty()) return 0;
    switch (up[0]) {
        case 'T': return 12;
        case 'G': return 9;
        case 'K': return 3;
        case 'M': return -3;
        case 'U': return -6;
        case 'N': return -9;
        case 'P': return -12;
        case 'F': return -15;
        default: return 0;  // a unit without a scale, "V" or "A"
    }
}

// The exponent of a decimal, held within a million either side: beyond, a value is
// zero or too large either way.
long decimalExponent(std::string_view text) {
    constexpr long bound = 1'000'000;
    const bool negative = text.starts_with('-');
    if (text.starts_with('+') || negative) text.remove_prefix(1);
    long exponent = bound;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), exponent);
    if (read.ec != std::errc{} || exponent > bound) exponent = bound;
    return negative ? -exponent : exponent;
}

// A SPICE number: decimal, then letters only (the scale and a unit). The scale goes
// into the decimal's exponent, so that 7.03n reads as the double nearest 7.03e-9.
// Empty when not one.
std::optional<double> spiceNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    if (read.ec != std::errc{} || read.ptr == text.data()) return std::nullopt;
    const std::string_view letters(read.ptr, static_cast<std::size_t>(end - read.ptr));
    if (!std::all_of(letters.begin(), letters.end(), isLetter)) return std::nullopt;
    const std::optional<int> decade = decadeOf(letters);
    if (!decade) {
        value *= 25.4e-6;
    } else if (*decade != 0) {
        const std::string_view digits(text.data(), static_cast<std::size_t>(read.ptr - text.data()));
        const std::size_t e = digits.find_first_of("eE");
        long exponent = 0;
        if (e != std::string_view::npos) exponent = decimalExponent(digits.substr(e + 1));
        exponent += *decade;
        const std::string scaled = std::string(digits.substr(0, e)) + "e" + std::to_string(exponent);
        if (std::from_chars(scaled.data(), scaled.data() + scaled.size(), value).ec != std::errc{}) return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The parameter list's NAME=VALUE pairs, blanks around '=' allowed.
struct Pair {
    std::string name;
    std::string_view value;
};

std::string readPairs(std::string_view text, std::vector<Pair>& pairs) {
    std::size_t at = 0;
    const auto skip = [&] {
        while (at < text.size() && isSeparator(text[at])) ++at;
    };
    for (skip(); at < text.size(); skip()) {
        const std::size_t nameStart = at;
        while (at < text.size() && isLetter(text[at])) ++at;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        if (name.empty() || at == text.size() || text[at] != '=') {
            std::size_t wordEnd = nameStart;
            while (wordEnd < text.size() && !isSeparator(text[wordEnd])) ++wordEnd;
            return "'" + quoted(text.substr(nameStart, wordEnd - nameStart)) + "' is not NAME=VALUE";
        }
        ++at;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        const std::size_t valueStart = at;
        while (at < text.size() && !isSeparator(text[at])) ++at;
        pairs.push_back({upperCase(name), text.substr(valueStart, at - valueStart)});
    }
    return {};
}

// Where the parameter's value goes in the model.
void setParameter(DiodeModel& model, std::size_t index, double value) {
    if (index == 0) model.saturationCurrent = value;
    if (index == 1) model.emissionCoefficient = value;
    if (index == 2) model.seriesResistance = value;
    if (index >= 3) model.extras[index - 3] = value;
}

std::string parameterNames() {
    std::string names;
    for (const DiodeParameterRange& range : diodeParameterRanges)
        names += (names.empty() ? "" : " ") + std::string(range.name);
    return names;
}

DiodeChoiceReading refused(std::string error) { return {std::nullopt, std::move(error)}; }

DiodeChoiceReading readParameterList(std::string_view text) {
    std::vector<Pair> pairs;
    if (std::string error = readPairs(text, pairs); !error.empty()) return refused(error);
    DiodeChoice choice{.kind = DiodeChoice::Kind::Listed};
    std::array<bool, diodeParameterRanges.size()> given{};
    for (const Pair& pair : pairs) {
        const auto range = std::find_if(diodeParameterRanges.begin(), diodeParameterRanges.end(),
                                        [&](const DiodeParameterRange& r) { return r.name == pair.name; });
        if (range == diodeParameterRanges.end()) {
            return refused("unknown parameter " + quoted(pair.name) + " (the model takes " + parameterNames() + ")");
        }
        const auto index = static_cast<std::size_t>(range - diodeParameterRanges.begin());
        if (given[index]) return refused(pair.name + " is given twice");
        given[index] = true;
        const std::optional<double> value = spiceNumber(pair.value);
        if (!value) return refused(pair.name + "=" + quoted(pair.value) + " is not a number");
        if (!(*value >= range->lowest && *value <= range->highest)) {
            return refused(pair.name + "=" + quoted(pair.value) + " is outside " + number(range->lowest) + " to " +
                           number(range->highest) + std::string(range->unit));
        }
        setParameter(choice.model, index, *value);
    }
    for (std::size_t index = 0; index < 3; ++index) {
        if (!given[index])
            return refused(std::string(diodeParameterRanges[index].name) + " is missing (IS, N and RS are required)");
    }
    return {choice, {}};
}

}  // namespace

std::span<const CatalogueDiode> diodeCatalogue() { return catalogue; }

const CatalogueDiode& defaultDiodeFor(double averageCurrent) {
    const CatalogueDiode* largest = nullptr;
    for (const CatalogueDiode& diode : catalogue) {
        if (!diode.defaultClass) continue;
        if (averageCurrent <= diode.ratedCurrent) return diode;
        largest = &diode;
    }
    return *largest;
}

DiodeChoiceReading readDiodeChoice(std::string_view text) {
    if (text.find('=') != std::string_view::npos) return readParameterList(text);
    if (text == "fitted") return {DiodeChoice{.kind = DiodeChoice::Kind::Fitted}, {}};
    for (const CatalogueDiode& diode : catalogue) {
        if (text == diode.name) {
            return {DiodeChoice{
                        .kind = DiodeChoice::Kind::Catalogue, .name = std::string(diode.name), .model = diode.model},
                    {}};
        }
    }
    std::string names = "fitted";
    for (const CatalogueDiode& diode : catalogue) names += ", " + std::string(diode.name);
    return refused("unknown model '" + quoted(text) + "' (" + names + ", or parameters as 'IS=7.03n N=1.81 RS=0.034')");
}

std::string modelParameters(const DiodeModel& model) {
    std::string text = "IS=" + number(model.saturationCurrent) + " N=" + number(model.emissionCoefficient) +
                       " RS=" + number(model.seriesResistance);
    for (std::size_t i = 0; i < diodeExtraCount; ++i) {
        if (model.extras[i])
            text += " " + std::string(diodeParameterRanges[3 + i].name) + "=" + number(*model.extras[i]);
    }
    return text;
}

}  // namespace rectifier

// The values of the design options, read and tested as the dialogue reads and tests
// its answers.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "arith/runtime_error.hpp"
#include "console/reply_conversion.hpp"
#include "design/answer_rules.hpp"
#include "design/load_point.hpp"
#include "engine/design_request.hpp"
#include "engine/design_simulation.hpp"
#include "engine/input_names.hpp"
#include "engine/load_bounds.hpp"
#include "engine/parts_catalogue.hpp"
#include "engine/printable_text.hpp"
#include "engine/request_error.hpp"
#include "engine/request_options.hpp"
#include "engine/shortest_number.hpp"
#include "engine/value_list.hpp"
#include "parts/capacitor_rules.hpp"
#include "platform/process/processors.hpp"
#include "simulation/simulator.hpp"

namespace rectifier::engine {

namespace {

// A value of an option: a text (one item of a list) or a number given as its Single.
struct ListItem {
    std::string text;              // as given; for a number, made when a rule needs it
    std::optional<Single> number;  // the Single given, when it was one
};

// The text that stands for an item in a refusal and in the load bounds: as given, or
// for a number the text that reads back as its Single.
std::string textOf(const ListItem& item) { return item.number ? readBackText(*item.number) : item.text; }

// A value of a number option with the text it was given as, for the refusals that
// name it and the bounds of the loads.
struct NumberItem {
    ListItem given;
    Single value = 0;
};

[[noreturn]] void refuse(std::string_view option, std::string_view value, std::string_view rule) {
    throw RequestError(std::string(option) + " " + std::string(value) + ": " + std::string(rule));
}

// A text with a NUL in it: no command line can give one, and a C string of it (a file
// name, the refusal's own line) would end there, a text other than the one checked. It
// is shown with the NUL written out.
void refuseNul(std::string_view option, std::string_view text) {
    if (text.find('\0') != std::string_view::npos) refuse(option, printableText(text), "holds a NUL character");
}

// Every value of the lists given for `option`, ranges expanded; a number as it is.
std::vector<ListItem> listValues(std::string_view option, const GivenValues& given) {
    std::vector<ListItem> values;
    for (const GivenValue& item : given) {
        if (const auto* number = std::get_if<Single>(&item)) {
            if (values.size() == maximumListValues)
                refuse(option, readBackText(*number), "more than " + std::to_string(maximumListValues) + " values");
            values.push_back({{}, *number});
            continue;
        }
        const std::string& text = std::get<std::string>(item);
        refuseNul(option, text);
        ValueList list = parseValueList(text);
        if (list.refusal) refuse(option, list.refusal->item, list.refusal->rule);
        if (list.values.size() > maximumListValues - values.size()) {
            refuse(option, text, "more than " + std::to_string(maximumListValues) + " values");
        }
        for (std::string& value : list.values) values.push_back({std::move(value), std::nullopt});
    }
    return values;
}

// A value read as a typed number reply is: the same forms, the same rounding, the
// same overflow. A suffix that does not suit the number ("1.5%": % marks a whole
// number) is the dialogue's type mismatch, which tells a command-line user nothing:
// such a value is not a number.
Single replyNumber(std::string_view option, const std::string& text) {
    try {
        if (const auto value = convertNumberReply(text)) return *value;
    } catch (const RuntimeError& fault) {
        if (fault.number() != ErrorNumber::TypeMismatch) refuse(option, text, faultMessage(fault.number()));
    }
    refuse(option, text, "not a number");
}

// An item read as a typed number reply is; a number given as its Single is that
// Single, a zero +0 as a reply's is.
Single replyNumber(std::string_view option, const ListItem& item) {
    if (!item.number) return replyNumber(option, item.text);
    return *item.number == 0 ? Single{0} : *item.number;
}

// Every value of a numeric list option that passes `accepted`.
template <typename Test>
std::vector<NumberItem> numberItems(std::string_view option, const GivenValues& given, Test accepted,
                                    std::string_view rule) {
    std::vector<NumberItem> items;
    for (ListItem& item : listValues(option, given)) {
        const Single value = replyNumber(option, item);
        if (!accepted(value)) refuse(option, textOf(item), rule);
        items.push_back({std::move(item), value});
    }
    return items;
}

std::vector<Single> valuesOf(const std::vector<NumberItem>& items) {
    std::vector<Single> values;
    for (const NumberItem& item : items) values.push_back(item.value);
    return values;
}

// A circuit by name (either spelling of the centre tap), or by its menu code read as
// the dialogue reads it.
RectifierKind circuitOf(const ListItem& item) {
    const std::string text = textOf(item);
    static constexpr std::array<std::pair<std::string_view, RectifierKind>, 6> names{{
        {"half-wave", RectifierKind::HalfWave},
        {"centre-tap", RectifierKind::FullWaveCenterTap},
        {"center-tap", RectifierKind::FullWaveCenterTap},
        {"bridge", RectifierKind::Bridge},
        {"doubler", RectifierKind::Doubler},
        {"dual", RectifierKind::Dual},
    }};
    const std::string lower = asciiLowerCase(text);
    for (const auto& [name, kind] : names) {
        if (lower == name) return kind;
    }
    std::optional<Single> code;
    try {
        code = convertNumberReply(text);
    } catch (const RuntimeError&) {
    }
    if (const auto kind = code ? circuitOfMenuCode(*code) : std::nullopt) return *kind;
    refuse("--circuit", text, "must be half-wave, centre-tap, bridge, doubler, dual or a menu code 1 to 4");
}

// A core type by its Cyrillic name in either case, or its Latin spelling in any case.
CoreType coreOf(const ListItem& item) {
    const std::string text = textOf(item);
    const std::string lower = asciiLowerCase(text);  // folds the Latin letters only
    for (const CoreNames& names : coreTypes) {
        if (text == names.cyrillic || text == names.cyrillicLowerCase || lower == asciiLowerCase(names.latin)) {
            return names.core;
        }
    }
    refuse("--core", text, "must be ШЛ, ОЛ or ПЛ (or SHL, OL, PL)");
}

// A plain decimal taken as the Single nearest to it, as the built-in constants are; a
// number given as its Single is that Single.
Single plainDecimalOf(std::string_view option, const ListItem& item) {
    if (item.number) return *item.number;
    const std::string& text = item.text;
    std::string_view digits = text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    Single value = 0;
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (failure == std::errc::result_out_of_range) refuse(option, text, "overflow");
    if (failure != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
        refuse(option, text, "not a number");
    }
    return value;
}

// The physical sense of a constant: the widest range that any real supply stays within.
struct ConstantRange {
    const char* option;
    Single defaultValue;  // the Single nearest to the help's default, as a plain decimal reads it
    Single lowest;
    Single highest;
    const char* rule;
};

constexpr ConstantRange frequencyRange{"--frequency", 50, 1, 1e6f, "must be from 1 to 1000000 Hz"};
constexpr ConstantRange diodeDropRange{"--diode-drop", 0.7f, 0.05f, 5, "must be from 0.05 to 5 V"};
constexpr ConstantRange fluxDensityRange{"--flux-density", 1.4f, 0.05f, 5, "must be from 0.05 to 5 T"};
constexpr ConstantRange mainsToleranceRange{"--mains-tolerance", 10, 0, 50, "must be from 0 to 50 %"};

// Every value of a constant's lists, each a plain decimal within its range; the
// default alone when none is given.
std::vector<Single> constantsOf(const ConstantRange& range, const GivenValues& texts) {
    if (texts.empty()) return {range.defaultValue};
    std::vector<Single> values;
    for (const ListItem& item : listValues(range.option, texts)) {
        const Single value = plainDecimalOf(range.option, item);
        if (!(value >= range.lowest && value <= range.highest)) refuse(range.option, textOf(item), range.rule);
        values.push_back(value);
    }
    return values;
}

OutputFormat formatOf(const std::string& text) {
    if (text == "text") return OutputFormat::Text;
    if (text == "csv") return OutputFormat::Csv;
    if (text == "json") return OutputFormat::Json;
    refuse("--format", text, "must be text, csv or json");
}

PlotAxis plotAxisOf(const std::string& text) {
    if (text == "absolute") return PlotAxis::Absolute;
    if (text == "relative") return PlotAxis::Relative;
    refuse("--plot-axis", text, "must be absolute or relative");
}

// The significant digits of text output: a whole number from 1 to 9.
int digitsOf(const std::string& text) {
    int digits = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), digits);
    if (failure != std::errc{} || end != text.data() + text.size() || digits < 1 || digits > 9) {
        refuse("--digits", text, "must be a whole number from 1 to 9");
    }
    return digits;
}

// The simulations run at once: a whole number from 1 to 256, or 0 for one per processor.
int jobsOf(const std::string& text) {
    if (text.empty()) return 0;
    int jobs = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (failure != std::errc{} || end != text.data() + text.size() || jobs < 1 || jobs > 256) {
        refuse("--jobs", text, "must be a whole number from 1 to 256");
    }
    return jobs;
}

constexpr ConstantRange ambientRange{"--ambient", 40, parts::lowestAmbient, parts::highestAmbient,
                                     "must be from -40 to 85 °C"};

// The series named by one value, in either case; none given: E6.
parts::ESeries capacitorSeriesOf(const GivenValues& given) {
    if (given.empty()) return parts::ESeries::E6;
    const std::vector<ListItem> items = listValues("--capacitor-series", given);
    const std::string text = textOf(items.front());
    if (items.size() != 1) refuse("--capacitor-series", textOf(items[1]), "one series only");
    const std::string lower = asciiLowerCase(text);
    if (lower == "e3") return parts::ESeries::E3;
    if (lower == "e6") return parts::ESeries::E6;
    if (lower == "e12") return parts::ESeries::E12;
    refuse("--capacitor-series", text, "must be E3, E6 or E12");
}

// The parts list's choices, with --parts; its options refused without it, where they
// would change nothing.
std::optional<parts::PartsRequest> partsRequestOf(const RequestInput& options) {
    const std::vector<Single> ambient = constantsOf(ambientRange, options.ambient);
    if (ambient.size() != 1)
        refuse("--ambient", textOf(listValues("--ambient", options.ambient)[1]), "one temperature only");
    const parts::ESeries series = capacitorSeriesOf(options.capacitorSeries);
    if (!options.parts) {
        if (!options.ambient.empty())
            refuse("--ambient", textOf(listValues("--ambient", options.ambient)[0]), "needs --parts");
        if (!options.capacitorSeries.empty()) {
            refuse("--capacitor-series", textOf(listValues("--capacitor-series", options.capacitorSeries)[0]),
                   "needs --parts");
        }
        if (options.secondaryFuse) throw RequestError("--secondary-fuse: needs --parts");
        return std::nullopt;
    }
    return parts::PartsRequest{
        .capacitorSeries = series, .ambient = ambient.front(), .secondaryFuse = options.secondaryFuse};
}

// Each load current, tested on its decimal against the rated currents' decimals.
std::vector<Single> loadsOf(const GivenValues& texts, const std::vector<NumberItem>& currents) {
    if (texts.empty()) return {};
    std::vector<TypedNumber> rated;
    for (const NumberItem& current : currents) {
        const std::string text = textOf(current.given);
        rated.push_back({text, current.value, typedDecimalOf(text, current.value)});
    }
    const LoadBounds bounds(rated);
    std::vector<Single> loads;
    for (const ListItem& item : listValues("--load", texts)) {
        const Single load = replyNumber("--load", item);
        const std::string text = textOf(item);
        if (!bounds.permits(typedDecimalOf(text, load))) refuse("--load", text, bounds.rule());
        loads.push_back(load);
    }
    return loads;
}

// The decimal a Single reads back as, as the simulator's double: 0.0005, not the
// Single's 0.000500000024.
double typedValue(Single value) {
    const std::string text = shortestText(value);
    double typed = 0;
    std::from_chars(text.data(), text.data() + text.size(), typed);
    return typed;
}

// The one value of a bench option, or nothing when it is not given.
std::optional<GivenValue> oneValue(std::string_view option, const GivenValues& given) {
    if (given.empty()) return std::nullopt;
    if (given.size() > 1) {
        const GivenValue& second = given[1];
        const std::string text = std::holds_alternative<Single>(second) ? readBackText(std::get<Single>(second))
                                                                        : printableText(std::get<std::string>(second));
        refuse(option, text, "takes one value");
    }
    return given.front();
}

// A bench value within [0, highest]: a plain decimal, or the number given.
std::optional<Single> benchValueOf(std::string_view option, const GivenValues& given, Single highest,
                                   std::string_view rule) {
    const std::optional<GivenValue> value = oneValue(option, given);
    if (!value) return std::nullopt;
    ListItem item{.text = {}, .number = std::nullopt};
    if (const auto* number = std::get_if<Single>(&*value)) {
        item.number = *number;
    } else {
        item.text = std::get<std::string>(*value);
        refuseNul(option, item.text);
    }
    const Single read = plainDecimalOf(option, item);
    if (!(read >= 0 && read <= highest)) refuse(option, textOf(item), rule);
    return read;
}

DiodeChoice diodeOf(const GivenValues& given) {
    const std::optional<GivenValue> value = oneValue("--diode", given);
    if (!value) return {};
    if (const auto* number = std::get_if<Single>(&*value)) refuse("--diode", readBackText(*number), "not a model");
    const std::string& text = std::get<std::string>(*value);
    refuseNul("--diode", text);
    DiodeChoiceReading reading = readDiodeChoice(text);
    if (!reading.choice) refuse("--diode", printableText(text), reading.error);
    return *reading.choice;
}

BenchParts benchPartsOf(const RequestInput& options) {
    BenchParts parts{.diode = diodeOf(options.diode)};
    if (const auto h = benchValueOf("--leakage-inductance", options.leakageInductance, 1, "must be from 0 to 1 H")) {
        parts.leakageInductance = typedValue(*h);
    }
    if (const auto ohm = benchValueOf("--esr", options.equivalentSeriesResistance, 100, "must be from 0 to 100 ohm")) {
        parts.equivalentSeriesResistance = typedValue(*ohm);
    }
    if (const auto percent =
            benchValueOf("--capacitor-tolerance", options.capacitorTolerance, 50, "must be from 0 to 50 %")) {
        parts.capacitorTolerance = typedValue(*percent) / 100;
    }
    return parts;
}

std::vector<NumberItem> positiveItems(std::string_view option, const GivenValues& given, std::string_view unit) {
    return numberItems(option, given, isPositive, "must be greater than 0 " + std::string(unit));
}

// Two options of which one is taken at most.
void refuseBoth(std::string_view option, const GivenValues& given, std::string_view other, const GivenValues& others) {
    if (given.empty() || others.empty()) return;
    refuse(option, textOf(listValues(option, given).front()), "not with " + std::string(other));
}

RegulationBase regulationBaseOf(const std::string& text) {
    if (text == "full-load") return RegulationBase::FullLoad;
    if (text == "no-load") return RegulationBase::NoLoad;
    refuse("--regulation-of", text, "must be full-load or no-load");
}

// The catalogue's transformers: every combination of the rated voltage, the rated
// current or power, and the no-load voltage (above the rated one) or the regulation.
std::vector<TransformerData> catalogueTransformersOf(const RequestInput& o) {
    if (o.ratedVoltages.empty()) throw RequestError("the catalogue data need --rated-voltage", true);
    refuseBoth("--rated-power", o.ratedPowers, "--rated-current", o.ratedCurrents);
    refuseBoth("--regulation", o.regulations, "--no-load-voltage", o.noLoadVoltages);
    if (o.ratedCurrents.empty() && o.ratedPowers.empty()) {
        throw RequestError("--rated-voltage needs --rated-current or --rated-power", true);
    }
    if (o.noLoadVoltages.empty() && o.regulations.empty()) {
        throw RequestError("--rated-voltage needs --no-load-voltage or --regulation", true);
    }
    const RegulationBase base = regulationBaseOf(o.regulationOf);
    const auto ratedVoltages = positiveItems("--rated-voltage", o.ratedVoltages, "V");
    const bool byPower = !o.ratedPowers.empty();
    const auto ratings = byPower ? positiveItems("--rated-power", o.ratedPowers, "VA")
                                 : positiveItems("--rated-current", o.ratedCurrents, "A");
    const bool byRegulation = !o.regulations.empty();
    const auto noLoad = byRegulation ? numberItems(
                                           "--regulation", o.regulations, [](Single r) { return r > 0 && r < 100; },
                                           "must be above 0 and below 100 %")
                                     : positiveItems("--no-load-voltage", o.noLoadVoltages, "V");
    std::vector<TransformerData> transformers;
    for (const NumberItem& rated : ratedVoltages) {
        for (const NumberItem& rating : ratings) {
            for (const NumberItem& unloaded : noLoad) {
                if (!byRegulation && !(unloaded.value > rated.value)) {
                    refuse("--no-load-voltage", textOf(unloaded.given),
                           "must be above the rated voltage " + textOf(rated.given) + " V");
                }
                TransformerData t{.source = ResistanceSource::Catalogue, .regulationBase = base};
                t.catalogue.ratedVoltage = rated.value;
                if (byPower) {
                    t.ratedPower = rating.value;
                } else {
                    t.catalogue.ratedCurrent = rating.value;
                }
                if (byRegulation) {
                    t.regulation = unloaded.value;
                } else {
                    t.catalogue.noLoadVoltage = unloaded.value;
                }
                transformers.push_back(t);
            }
        }
    }
    return transformers;
}

// The transformers of the request: its measured resistances, its catalogue data, or
// the core estimate alone.
std::vector<TransformerData> transformersOf(const RequestInput& o) {
    const bool catalogue = !o.ratedVoltages.empty() || !o.ratedCurrents.empty() || !o.ratedPowers.empty() ||
                           !o.noLoadVoltages.empty() || !o.regulations.empty();
    if (catalogue) {
        if (!o.windingResistances.empty()) {
            refuse("--winding-resistance", textOf(listValues("--winding-resistance", o.windingResistances).front()),
                   "not with the catalogue data (--rated-voltage and the rest)");
        }
        return catalogueTransformersOf(o);
    }
    if (o.windingResistances.empty()) return {TransformerData{}};
    std::vector<TransformerData> transformers;
    for (const Single r : valuesOf(positiveItems("--winding-resistance", o.windingResistances, "ohm"))) {
        transformers.push_back({.source = ResistanceSource::Given, .resistance = r});
    }
    return transformers;
}

// A regulator's minimum input, its output plus its dropout.
Single minimumInputOf(const NumberItem& output, Single dropout) {
    const Extended sum = Extended{output.value} + dropout;
    if (!isAssignableValue(sum)) refuse("--regulator-output", textOf(output.given), "overflow");
    return static_cast<Single>(sum);
}

// The regulators a named one stands for: the 7812 as it is, the others at each output.
std::vector<std::optional<RegulatorNeeds>> namedRegulatorsOf(const RequestInput& o) {
    refuseBoth("--regulator", GivenValues{o.regulator}, "--regulator-dropout", o.regulatorDropouts);
    refuseBoth("--regulator", GivenValues{o.regulator}, "--minimum-input", o.minimumInputs);
    const std::string name = asciiLowerCase(o.regulator);
    if (name == "7812") {
        refuseBoth("--regulator", GivenValues{o.regulator}, "--regulator-output", o.regulatorOutputs);
        return {RegulatorNeeds{.minimumInput = 14, .output = 12}};
    }
    if (name != "lm317" && name != "ldo") refuse("--regulator", o.regulator, "must be 7812, LM317 or LDO");
    if (o.regulatorOutputs.empty())
        throw RequestError("--regulator " + o.regulator + " needs --regulator-output", true);
    const Single dropout = name == "lm317" ? 1.7f : 0.5f;
    std::vector<std::optional<RegulatorNeeds>> regulators;
    for (const NumberItem& output : positiveItems("--regulator-output", o.regulatorOutputs, "V")) {
        regulators.push_back(RegulatorNeeds{.minimumInput = minimumInputOf(output, dropout), .output = output.value});
    }
    return regulators;
}

// The regulators of the request: by name, by output and dropout, by minimum input (with
// or without its output), or none.
std::vector<std::optional<RegulatorNeeds>> regulatorsOf(const RequestInput& o) {
    if (!o.regulator.empty()) return namedRegulatorsOf(o);
    refuseBoth("--minimum-input", o.minimumInputs, "--regulator-dropout", o.regulatorDropouts);
    const auto outputs = positiveItems("--regulator-output", o.regulatorOutputs, "V");
    std::vector<std::optional<RegulatorNeeds>> regulators;
    if (!o.minimumInputs.empty()) {
        for (const Single minimum : valuesOf(positiveItems("--minimum-input", o.minimumInputs, "V"))) {
            if (outputs.empty()) regulators.push_back(RegulatorNeeds{.minimumInput = minimum});
            for (const NumberItem& output : outputs) {
                regulators.push_back(RegulatorNeeds{.minimumInput = minimum, .output = output.value});
            }
        }
        return regulators;
    }
    if (!o.regulatorDropouts.empty() && outputs.empty()) {
        throw RequestError("--regulator-dropout needs --regulator-output", true);
    }
    if (!outputs.empty() && o.regulatorDropouts.empty()) {
        throw RequestError("--regulator-output needs --regulator-dropout, --minimum-input or --regulator", true);
    }
    const auto dropouts = numberItems(
        "--regulator-dropout", o.regulatorDropouts, [](Single v) { return v >= 0; }, "must be 0 V or more");
    for (const NumberItem& output : outputs) {
        for (const NumberItem& dropout : dropouts) {
            regulators.push_back(
                RegulatorNeeds{.minimumInput = minimumInputOf(output, dropout.value), .output = output.value});
        }
    }
    if (regulators.empty()) regulators.push_back(std::nullopt);
    return regulators;
}

// The inputs beyond the method's: the transformer, the negative rail (the ± supply
// only), the mains voltage and the regulator.
void readSupplyInputs(const RequestInput& o, DesignRequest& sweep) {
    sweep.transformers = transformersOf(o);
    if (!o.negativeCurrents.empty()) {
        const auto& circuits = sweep.circuits;
        if (std::find(circuits.begin(), circuits.end(), RectifierKind::Dual) == circuits.end()) {
            refuse("--negative-current", textOf(listValues("--negative-current", o.negativeCurrents).front()),
                   "only for the dual circuit");
        }
        sweep.negativeCurrents = valuesOf(positiveItems("--negative-current", o.negativeCurrents, "A"));
    }
    if (!o.mainsVoltages.empty()) {
        sweep.mainsVoltages.clear();
        for (const Single v : valuesOf(positiveItems("--mains-voltage", o.mainsVoltages, "V"))) {
            sweep.mainsVoltages.emplace_back(v);
        }
    }
    sweep.regulators = regulatorsOf(o);
}

// A check's winding voltages (none with catalogue data: each transformer's no-load
// voltage) and its capacitances in farads.
void readCheckedParts(const RequestInput& o, DesignRequest& sweep) {
    sweep.check = true;
    if (o.windingVoltages.empty() && sweep.transformers.front().source != ResistanceSource::Catalogue) {
        throw RequestError("check needs --winding-voltage", true);
    }
    sweep.windingVoltages = valuesOf(positiveItems("--winding-voltage", o.windingVoltages, "V"));
    for (const NumberItem& item : positiveItems("--capacitance", o.capacitances, "µF")) {
        const Extended farads = Extended{item.value} / 1000000;
        if (!isAssignableValue(farads)) refuse("--capacitance", textOf(item.given), "overflow");
        sweep.capacitances.push_back(static_cast<Single>(farads));
    }
}

// The options a command needs.
void requireOptions(const RequestInput& o) {
    const bool resistance = !o.windingResistances.empty() || !o.ratedVoltages.empty() || !o.ratedCurrents.empty() ||
                            !o.ratedPowers.empty() || !o.noLoadVoltages.empty() || !o.regulations.empty();
    const std::string command = o.check ? "check" : "design";
    std::vector<std::pair<const char*, const GivenValues*>> required = {{"--circuit", &o.circuits},
                                                                        {"--current", &o.currents}};
    if (!o.check) required.insert(required.begin() + 1, {"--voltage", &o.voltages});
    if (!resistance) required.emplace_back("--core", &o.cores);
    if (o.check) required.emplace_back("--capacitance", &o.capacitances);
    if (!o.check) required.emplace_back("--ripple", &o.ripples);
    for (const auto& [option, given] : required) {
        if (given->empty()) throw RequestError(command + " needs " + option, true);
    }
}

}  // namespace

DesignRequest readDesignRequest(const RequestInput& options) {
    requireOptions(options);
    for (const RequestOption& option : requestOptions()) {
        if (const auto* text = std::get_if<std::string RequestInput::*>(&option.field)) {
            refuseNul("--" + std::string(option.name), options.**text);
        }
    }
    DesignRequest sweep;
    for (const ListItem& item : listValues("--circuit", options.circuits)) sweep.circuits.push_back(circuitOf(item));
    for (const ListItem& item : listValues("--core", options.cores)) sweep.cores.push_back(coreOf(item));
    if (sweep.cores.empty()) sweep.cores.push_back(CoreType::Shl);  // the resistance is given: the core takes no part
    sweep.voltages = valuesOf(numberItems("--voltage", options.voltages, isPositive, "must be greater than 0 V"));
    const auto currents = numberItems("--current", options.currents, isPositive, "must be greater than 0 A");
    sweep.currents = valuesOf(currents);
    sweep.ripples = valuesOf(numberItems("--ripple", options.ripples, isAtLeastOnePercent, "must be at least 1 %"));
    sweep.loads = loadsOf(options.loads, currents);
    sweep.frequencies = constantsOf(frequencyRange, options.frequencies);
    sweep.diodeDrops = constantsOf(diodeDropRange, options.diodeDrops);
    sweep.fluxDensities = constantsOf(fluxDensityRange, options.fluxDensities);
    sweep.mainsTolerances = constantsOf(mainsToleranceRange, options.mainsTolerances);
    readSupplyInputs(options, sweep);
    if (options.check) readCheckedParts(options, sweep);
    sweep.format = formatOf(options.format);
    sweep.digits = digitsOf(options.digits);
    sweep.jobs = jobsOf(options.jobs);
    sweep.plotFile = options.plotFile;
    sweep.plotAxis = plotAxisOf(options.plotAxis);
    sweep.spiceFile = options.spiceFile;
    sweep.simulate = options.simulate || options.refine;
    sweep.refine = options.refine;
    sweep.bench = benchPartsOf(options);
    sweep.parts = partsRequestOf(options);
    // The parts list keeps the design's C at the capacitor's low tolerance, the bench's.
    if (const auto percent = benchValueOf("--capacitor-tolerance", options.capacitorTolerance, 50, "");
        sweep.parts && percent) {
        sweep.parts->capacitorTolerance = *percent;
    }
    if (const auto file = oneValue("--catalogue", options.catalogueFile)) {
        if (const auto* number = std::get_if<Single>(&*file))
            refuse("--catalogue", readBackText(*number), "not a file");
        const std::string& path = std::get<std::string>(*file);
        refuseNul("--catalogue", path);
        if (!sweep.parts) refuse("--catalogue", printableText(path), "needs --parts");
        sweep.parts->catalogue = readCatalogueFile(path);
    }
    // The trough at low mains takes the capacitor at the low end of the same tolerance.
    sweep.capacitorTolerances = {static_cast<Single>(sweep.bench.capacitorTolerance * 100)};
    sweep.csvUnits = options.csvUnits;
    return sweep;
}

int simulationJobs(const DesignRequest& request) {
    if (request.jobs != 0) return request.jobs;
    return std::clamp(platform::usableProcessorCount(), 1, 256);  // the affinity mask's, not the machine's
}

void requireSimulator(const DesignRequest& request) {
    if (!request.simulate) return;
    const std::string whyNot = simulationUnavailableReason();
    if (!whyNot.empty()) throw RequestError((request.refine ? "--refine: " : "--simulate: ") + whyNot);
}

}  // namespace rectifier::engine

#include "engine/parts_record.hpp"

#include <array>

#include "engine/figures.hpp"
#include "engine/rounded_number.hpp"

namespace rectifier::engine {

namespace {

// A rating, under its name, beside its figure and margin, all three keys static.
struct RatingKeys {
    std::string_view value;
    std::string_view figure;
    std::string_view margin;
};

constexpr RatingKeys capacitanceKeys{"capacitance", "capacitance_figure", "capacitance_margin"};
constexpr RatingKeys voltageKeys{"voltage", "voltage_figure", "voltage_margin"};
constexpr RatingKeys currentKeys{"current", "current_figure", "current_margin"};
constexpr RatingKeys powerKeys{"power", "power_figure", "power_margin"};
constexpr RatingKeys rippleKeys{"ripple_current", "ripple_current_figure", "ripple_current_margin"};
constexpr RatingKeys surgeKeys{"surge_current", "surge_current_figure", "surge_current_margin"};
constexpr RatingKeys i2tKeys{"i2t", "i2t_figure", "i2t_margin"};

// The catalogue's name and line of a part taken from it, the name "given" of the part
// of the data given; nothing for a standard part.
void appendSource(FieldRecord& fields, const parts::PartSource& source) {
    if (source.given) fields.push_back({"name", std::string_view{source.name}});
    if (source.line == 0) return;
    fields.push_back({"name", std::string_view{source.name}});
    fields.push_back({"catalogue_line", static_cast<Single>(source.line)});
}

void appendRating(FieldRecord& fields, const RatingKeys& names, const parts::Rating& rating) {
    fields.push_back({names.value, rating.value});
    fields.push_back({names.figure, rating.figure});
    fields.push_back({names.margin, rating.margin});
}

PartRecord capacitorRecord(const parts::CapacitorPart& part) {
    PartRecord record{"capacitor", {{"part", std::string_view{"capacitor"}}}};
    appendSource(record.fields, part.source);
    record.fields.push_back({"count", part.count});
    appendRating(record.fields, capacitanceKeys, part.capacitance);
    appendRating(record.fields, voltageKeys, part.voltage);
    appendRating(record.fields, rippleKeys, part.rippleCurrent);
    record.fields.insert(record.fields.end(), {{"ripple_frequency", part.rippleFrequency},
                                               {"frequency_multiplier", part.frequencyMultiplier},
                                               {"temperature_multiplier", part.temperatureMultiplier},
                                               {"rated_life", part.ratedLife},
                                               {"core_temperature", part.coreTemperature},
                                               {"life", part.life}});
    if (part.esr) record.fields.push_back({"esr", *part.esr});
    return record;
}

PartRecord rectifierRecord(const parts::RectifierPart& part) {
    PartRecord record{"rectifier", {{"part", std::string_view{"rectifier"}}}};
    appendSource(record.fields, part.source);
    record.fields.push_back({"count", part.count});
    appendRating(record.fields, currentKeys, part.current);
    appendRating(record.fields, voltageKeys, part.voltage);
    appendRating(record.fields, surgeKeys, part.surgeCurrent);
    appendRating(record.fields, i2tKeys, part.i2t);
    record.fields.insert(record.fields.end(), {{"drop", part.drop},
                                               {"diodes", part.diodesPerPart},
                                               {"diode_dissipation", part.diodeDissipation},
                                               {"dissipation", part.partDissipation},
                                               {"heatsink", std::string_view{part.heatsink ? "yes" : "no"}}});
    return record;
}

PartRecord transformerRecord(const parts::TransformerPart& part) {
    PartRecord record{"transformer", {{"part", std::string_view{"transformer"}}}};
    appendSource(record.fields, part.source);
    record.fields.push_back({"count", part.halves});
    appendRating(record.fields, powerKeys, part.power);
    appendRating(record.fields, voltageKeys, part.voltage);
    appendRating(record.fields, currentKeys, part.current);
    record.fields.insert(record.fields.end(),
                         {{"regulation", part.regulation}, {"no_load_voltage", part.noLoadVoltage}});
    return record;
}

PartRecord fuseRecord(const parts::FusePart& part, std::string_view winding) {
    PartRecord record{"fuse", {{"part", std::string_view{"fuse"}}, {"winding", winding}}};
    appendRating(record.fields, currentKeys, part.current);
    return record;
}

PartRecord inrushRecord(const parts::InrushPart& part) {
    return {"inrush limiter",
            {{"part", std::string_view{"inrush limiter"}},
             {"surge_current", part.surgeRating},
             {"peak_voltage", part.peakVoltage},
             {"loop_resistance", part.loopResistance},
             {"total_resistance", part.designResistance},
             {"resistance", part.addedResistance},
             {"energy", part.energy}}};
}

}  // namespace

std::span<const std::string_view> partKeys() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> names;
        for (const PartFigure& figure : partFigures()) names.push_back(figure.key);
        return names;
    }();
    return keys;
}

std::vector<PartRecord> partRecords(const parts::PartsList& list) {
    std::vector<PartRecord> records;
    if (list.capacitor) records.push_back(capacitorRecord(*list.capacitor));
    if (list.rectifier) records.push_back(rectifierRecord(*list.rectifier));
    if (list.transformer) records.push_back(transformerRecord(*list.transformer));
    if (list.primaryFuse) records.push_back(fuseRecord(*list.primaryFuse, "primary"));
    if (list.secondaryFuse) records.push_back(fuseRecord(*list.secondaryFuse, "secondary"));
    if (list.inrushLimiter) records.push_back(inrushRecord(*list.inrushLimiter));
    return records;
}

std::string_view partName(parts::PartKind kind) {
    switch (kind) {
        case parts::PartKind::Capacitor: return "capacitor";
        case parts::PartKind::Rectifier: return "rectifier";
        case parts::PartKind::Transformer: return "transformer";
        case parts::PartKind::PrimaryFuse: return "primary fuse";
        case parts::PartKind::SecondaryFuse: return "secondary fuse";
        case parts::PartKind::InrushLimiter: break;
    }
    return "inrush limiter";
}

namespace {

std::string_view unitOf(std::string_view rating) {
    if (rating == "capacitance") return " F";
    if (rating == "voltage" || rating == "no-load voltage") return " V";
    if (rating == "power") return " VA";
    if (rating == "i2t") return " A²s";
    return " A";
}

}  // namespace

std::vector<std::string> partsWarnings(const parts::PartsList& list) {
    std::vector<std::string> warnings;
    for (const parts::Shortfall& shortfall : list.shortfalls) {
        const std::string part = std::string(partName(shortfall.part)) + ": no " +
                                 (shortfall.fromCatalogue ? "part of the catalogue" : "standard part") + " meets ";
        if (shortfall.figure == 0) {
            warnings.push_back(part + std::string(shortfall.rating));
        } else {
            warnings.push_back(part + "its " + std::string(shortfall.rating) + " figure of " +
                               roundedText(shortfall.figure, 4) + std::string(unitOf(shortfall.rating)));
        }
    }
    // The part given is taken as it is: a rating below the design's figure is told.
    if (list.transformer && list.transformer->source.given) {
        const parts::TransformerPart& given = *list.transformer;
        for (const auto& [rating, name] : {std::pair{&given.power, "power"}, std::pair{&given.voltage, "voltage"},
                                           std::pair{&given.current, "current"}}) {
            if (!(rating->margin < 0)) continue;
            const std::string unit(unitOf(name));
            warnings.push_back("transformer: the given part's " + std::string(name) + " of " +
                               roundedText(rating->value, 4) + unit + " is below its figure of " +
                               roundedText(rating->figure, 4) + unit);
        }
    }
    return warnings;
}

}  // namespace rectifier::engine

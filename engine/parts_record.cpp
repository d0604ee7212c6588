#include "engine/parts_record.hpp"

#include <array>

#include "engine/figures.hpp"
#include "engine/rounded_number.hpp"

namespace rectifier::engine {

namespace {

std::string_view key(PartKey id) { return partFigure(id).key; }

// The catalogue's name and line of a part taken from it, the name "given" of the part
// of the data given; nothing for a standard part.
void appendSource(FieldRecord& fields, const parts::PartSource& source) {
    if (source.given) fields.push_back({key(PartKey::Name), std::string_view{source.name}});
    if (source.line == 0) return;
    fields.push_back({key(PartKey::Name), std::string_view{source.name}});
    fields.push_back({key(PartKey::CatalogueLine), static_cast<Single>(source.line)});
}

// A rating under its key, its figure and margin under the keys of the two rows after it.
void appendRating(FieldRecord& fields, PartKey id, const parts::Rating& rating) {
    const std::span<const PartFigure> rows = partFigures().subspan(static_cast<std::size_t>(id), 3);
    fields.push_back({rows[0].key, rating.value});
    fields.push_back({rows[1].key, rating.figure});
    fields.push_back({rows[2].key, rating.margin});
}

PartRecord partRecord(std::string_view part) { return {part, {{key(PartKey::Part), part}}}; }

PartRecord capacitorRecord(const parts::CapacitorPart& part) {
    PartRecord record = partRecord("capacitor");
    appendSource(record.fields, part.source);
    record.fields.push_back({key(PartKey::Count), part.count});
    appendRating(record.fields, PartKey::Capacitance, part.capacitance);
    appendRating(record.fields, PartKey::Voltage, part.voltage);
    appendRating(record.fields, PartKey::RippleCurrent, part.rippleCurrent);
    record.fields.insert(record.fields.end(), {{key(PartKey::RippleFrequency), part.rippleFrequency},
                                               {key(PartKey::FrequencyMultiplier), part.frequencyMultiplier},
                                               {key(PartKey::TemperatureMultiplier), part.temperatureMultiplier},
                                               {key(PartKey::RatedLife), part.ratedLife},
                                               {key(PartKey::CoreTemperature), part.coreTemperature},
                                               {key(PartKey::Life), part.life}});
    if (part.esr) record.fields.push_back({key(PartKey::Esr), *part.esr});
    return record;
}

PartRecord rectifierRecord(const parts::RectifierPart& part) {
    PartRecord record = partRecord("rectifier");
    appendSource(record.fields, part.source);
    record.fields.push_back({key(PartKey::Count), part.count});
    appendRating(record.fields, PartKey::Current, part.current);
    appendRating(record.fields, PartKey::Voltage, part.voltage);
    appendRating(record.fields, PartKey::SurgeCurrent, part.surgeCurrent);
    appendRating(record.fields, PartKey::I2t, part.i2t);
    record.fields.insert(record.fields.end(),
                         {{key(PartKey::Drop), part.drop},
                          {key(PartKey::Diodes), part.diodesPerPart},
                          {key(PartKey::DiodeDissipation), part.diodeDissipation},
                          {key(PartKey::Dissipation), part.partDissipation},
                          {key(PartKey::Heatsink), std::string_view{part.heatsink ? "yes" : "no"}}});
    return record;
}

PartRecord transformerRecord(const parts::TransformerPart& part) {
    PartRecord record = partRecord("transformer");
    appendSource(record.fields, part.source);
    record.fields.push_back({key(PartKey::Count), part.halves});
    appendRating(record.fields, PartKey::Power, part.power);
    appendRating(record.fields, PartKey::Voltage, part.voltage);
    appendRating(record.fields, PartKey::Current, part.current);
    record.fields.insert(record.fields.end(), {{key(PartKey::Regulation), part.regulation},
                                               {key(PartKey::NoLoadVoltage), part.noLoadVoltage}});
    return record;
}

PartRecord fuseRecord(const parts::FusePart& part, std::string_view winding) {
    PartRecord record = partRecord("fuse");
    record.fields.push_back({key(PartKey::Winding), winding});
    appendRating(record.fields, PartKey::Current, part.current);
    return record;
}

PartRecord inrushRecord(const parts::InrushPart& part) {
    PartRecord record = partRecord("inrush limiter");
    record.fields.insert(record.fields.end(), {{key(PartKey::SurgeCurrent), part.surgeRating},
                                               {key(PartKey::PeakVoltage), part.peakVoltage},
                                               {key(PartKey::LoopResistance), part.loopResistance},
                                               {key(PartKey::TotalResistance), part.designResistance},
                                               {key(PartKey::Resistance), part.addedResistance},
                                               {key(PartKey::Energy), part.energy}});
    return record;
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

// The unit of a rating the parts name as its record's key does; a current's for the rest.
std::string unitOf(std::string_view rating) {
    PartKey id = PartKey::Current;
    for (const PartKey named : {PartKey::Capacitance, PartKey::Voltage, PartKey::Power, PartKey::I2t})
        if (rating == key(named)) id = named;
    if (rating == "no-load voltage") id = PartKey::NoLoadVoltage;
    return " " + std::string(partFigure(id).unit);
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
                               roundedText(shortfall.figure, 4) + unitOf(shortfall.rating));
        }
    }
    // The part given is taken as it is: a rating below the design's figure is told.
    if (list.transformer && list.transformer->source.given) {
        const parts::TransformerPart& given = *list.transformer;
        for (const auto& [rating, id] :
             {std::pair{&given.power, PartKey::Power}, std::pair{&given.voltage, PartKey::Voltage},
              std::pair{&given.current, PartKey::Current}}) {
            if (!(rating->margin < 0)) continue;
            const std::string_view name = key(id);
            const std::string unit = unitOf(name);
            warnings.push_back("transformer: the given part's " + std::string(name) + " of " +
                               roundedText(rating->value, 4) + unit + " is below its figure of " +
                               roundedText(rating->figure, 4) + unit);
        }
    }
    return warnings;
}

}  // namespace rectifier::engine

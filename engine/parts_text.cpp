#include "engine/parts_text.hpp"

#include <algorithm>

#include "engine/figures.hpp"
#include "engine/parts_record.hpp"
#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"
#include "parts/capacitor_rules.hpp"
#include "parts/fuse_rules.hpp"
#include "parts/rectifier_rules.hpp"

namespace rectifier::engine {

namespace {

// The unit of a part's figure as its records give it.
std::string_view unit(PartKey id) { return partFigure(id).unit; }

// A rating's label, its key in words: an underscore a space.
std::string label(PartKey id) {
    std::string text(partFigure(id).key);
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

std::string padded(std::string text, std::size_t width) {
    std::size_t characters = 0;  // UTF-8: µ, Ω, ², ° take two bytes each
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (characters < width) text.append(width - characters, ' ');
    return text + "  ";
}

std::string seriesName(parts::ESeries series) {
    switch (series) {
        case parts::ESeries::E3: return "E3";
        case parts::ESeries::E6: return "E6";
        case parts::ESeries::E12: break;
    }
    return "E12";
}

// The entries of the list, built a part at a time: a note goes under the last rating
// given, or under the part where it has none yet.
class PartsBlock {
public:
    explicit PartsBlock(int digits) : digits_(digits) {}

    std::string number(Single value, std::string_view unit) const {
        std::string shown = roundedText(value, digits_);
        if (!unit.empty()) shown.append(" ").append(unit);
        return shown;
    }

    void part(const std::string& heading, const parts::PartSource& source = {}) {
        std::string text = heading;
        if (source.line != 0) text += ": " + source.name + " (catalogue line " + std::to_string(source.line) + ")";
        if (source.given) text += ", as given";
        entries_.push_back({std::move(text)});
    }
    void note(const std::string& line) {
        PartsEntry& entry = entries_.back();
        (entry.ratings.empty() ? entry.notes : entry.ratings.back().notes).push_back(line);
    }
    void rating(const parts::Rating& rating, std::string_view label, std::string_view unit) {
        this->rating(label, rating.value, rating.figure, rating.margin, unit);
    }
    // A rating under its key in words, in its unit.
    void rating(const parts::Rating& rating, PartKey id) { this->rating(rating, label(id), unit(id)); }
    // A rating shown in millionths of its unit (µF), as the design's capacitance is.
    void ratingInMillionths(const parts::Rating& rating, std::string_view label, std::string_view unit) {
        const auto millionths = [](Single value) { return checkedSingle(Extended{value} * 1e6L); };
        this->rating(label, millionths(rating.value), millionths(rating.figure), rating.margin, unit);
    }

    std::vector<PartsEntry> entries() && { return std::move(entries_); }

private:
    void rating(std::string_view label, Single value, Single figure, Single margin, std::string_view unit) {
        entries_.back().ratings.push_back({std::string(label), roundedText(value, digits_),
                                           roundedText(figure, digits_), std::string(unit),
                                           roundedText(margin, digits_)});
    }

    int digits_;
    std::vector<PartsEntry> entries_;
};

void appendCapacitor(PartsBlock& block, const parts::CapacitorPart& part, const parts::PartsRequest& request) {
    block.part(std::string("capacitor") + (part.count > 1 ? " (each of 2)" : "") +
                   (part.source.line == 0 ? ", " + seriesName(request.capacitorSeries) + " series" : ""),
               part.source);
    block.ratingInMillionths(part.capacitance, label(PartKey::Capacitance), "µF");
    block.note("the margin at its low tolerance, -" + shortestText(request.capacitorTolerance) + " %");
    block.rating(part.voltage, PartKey::Voltage);
    block.note("the figure at high mains and no load; the class at least " +
               shortestText(parts::capacitorVoltageMargin) + " % above it");
    block.rating(part.rippleCurrent, label(PartKey::RippleCurrent), "A");
    block.note("the rating at 120 Hz and 85 °C; the figure at " +
               block.number(part.rippleFrequency, unit(PartKey::RippleFrequency)) + " and " +
               shortestText(request.ambient) + " °C, multipliers " + shortestText(part.frequencyMultiplier) + " and " +
               shortestText(part.temperatureMultiplier));
    block.note("life about " + block.number(part.life, unit(PartKey::Life)) +
               " (an estimate: " + block.number(part.ratedLife, unit(PartKey::RatedLife)) + " at 85 °C, the core at " +
               block.number(part.coreTemperature, unit(PartKey::CoreTemperature)) + ")");
}

void appendRectifier(PartsBlock& block, const parts::RectifierPart& part) {
    block.part(part.diodesPerPart > 1
                   ? "rectifier, one bridge"
                   : "rectifier, " + shortestText(part.count) + (part.count > 1 ? " diodes" : " diode"),
               part.source);
    block.rating(part.current, PartKey::Current);
    block.note("average forward current; the class at least " + shortestText(parts::rectifierCurrentFactor) +
               " times the figure");
    block.rating(part.voltage, PartKey::Voltage);
    block.note("repetitive reverse voltage; the class at least " + shortestText(parts::rectifierVoltageFactor) +
               " times the peak at high mains");
    block.rating(part.surgeCurrent, PartKey::SurgeCurrent);
    block.rating(part.i2t, "I²t", unit(PartKey::I2t));
    block.note("dissipation " + block.number(part.partDissipation, unit(PartKey::Dissipation)) +
               (part.diodesPerPart > 1
                    ? " (" + block.number(part.diodeDissipation, unit(PartKey::DiodeDissipation)) + " a diode)"
                    : "") +
               (part.heatsink ? ": wants a heatsink, above " : ": no heatsink up to ") +
               block.number(parts::heatsinkAbove, unit(PartKey::Dissipation)));
}

void appendTransformer(PartsBlock& block, const parts::TransformerPart& part) {
    block.part(part.halves > 1 ? "transformer, centre-tapped secondary" : "transformer", part.source);
    block.rating(part.power, PartKey::Power);
    block.rating(part.voltage, label(PartKey::Voltage) + (part.halves > 1 ? " (each half)" : ""),
                 unit(PartKey::Voltage));
    const bool standard = part.source.line == 0 && !part.source.given;
    block.note(
        std::string(standard ? "at full load, to order; the size's regulation " : "at full load; its regulation ") +
        roundedText(part.regulation, 4) + " % gives " + block.number(part.noLoadVoltage, unit(PartKey::NoLoadVoltage)) +
        " open circuit");
    block.rating(part.current, label(PartKey::Current) + (part.halves > 1 ? " (each half)" : ""),
                 unit(PartKey::Current));
}

void appendFuse(PartsBlock& block, const parts::FusePart& part, std::string_view winding) {
    block.part(std::string(winding) + " fuse, slow-blow (IEC 60127)");
    block.rating(part.current, PartKey::Current);
    block.note("at least " + shortestText(parts::fuseFactor) + " times the figure");
}

void appendInrush(PartsBlock& block, const parts::InrushPart& part) {
    block.part("inrush limiter");
    if (part.addedResistance > 0) {
        block.note("a series resistance or cold NTC of at least " +
                   block.number(part.addedResistance, unit(PartKey::Resistance)) + " beside the loop's " +
                   block.number(part.designResistance, unit(PartKey::TotalResistance)));
    } else {
        block.note("none needed: the loop's " + block.number(part.designResistance, unit(PartKey::TotalResistance)) +
                   " is above the " + block.number(part.loopResistance, unit(PartKey::LoopResistance)) +
                   " that keeps the switch-on current under " +
                   block.number(part.surgeRating, unit(PartKey::SurgeCurrent)));
    }
    block.note("peak " + block.number(part.peakVoltage, unit(PartKey::PeakVoltage)) +
               " at high mains; energy to absorb " + block.number(part.energy, unit(PartKey::Energy)));
}

}  // namespace

std::vector<PartsEntry> partsEntries(const parts::PartsList& list, const parts::PartsRequest& request, int digits) {
    PartsBlock block(digits);
    if (list.capacitor) appendCapacitor(block, *list.capacitor, request);
    if (list.rectifier) appendRectifier(block, *list.rectifier);
    if (list.transformer) appendTransformer(block, *list.transformer);
    if (list.primaryFuse) appendFuse(block, *list.primaryFuse, "primary");
    if (list.secondaryFuse) appendFuse(block, *list.secondaryFuse, "secondary");
    if (list.inrushLimiter) appendInrush(block, *list.inrushLimiter);
    return std::move(block).entries();
}

void appendPartsText(std::string& text, const parts::PartsList& list, const parts::PartsRequest& request, int digits) {
    const auto withUnit = [](const std::string& number, const std::string& unit) {
        return unit.empty() ? number : number + " " + unit;
    };
    const auto appendNotes = [&text](const std::vector<std::string>& notes) {
        for (const std::string& line : notes) text += "      " + line + '\n';
    };
    text += "  parts                 rating          chosen from     margin\n";
    for (const PartsEntry& entry : partsEntries(list, request, digits)) {
        text += "  " + entry.heading + '\n';
        appendNotes(entry.notes);
        for (const PartsRating& r : entry.ratings) {
            text += "    " + padded(r.label, 18) + padded(withUnit(r.value, r.unit), 14) +
                    padded(withUnit(r.figure, r.unit), 14) + r.margin + " %\n";
            appendNotes(r.notes);
        }
    }
    for (const std::string& warning : partsWarnings(list)) text += "  warning: " + warning + '\n';
}

}  // namespace rectifier::engine

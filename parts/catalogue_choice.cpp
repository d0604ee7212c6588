#include "parts/catalogue_choice.hpp"

#include <algorithm>
#include <tuple>
#include <vector>

#include "design/transformer.hpp"
#include "parts/rectifier_rules.hpp"

namespace rectifier::parts {

namespace {

template <typename Part>
struct Need {
    std::string_view rating;
    Single figure;
    bool (*meets)(const Part& part, Single figure);
};

// The smallest part that meets every need by `order`; else the first need that no part
// meets alone, or all of them together.
template <typename Part, typename Order>
std::variant<const Part*, Unmet> smallest(std::span<const Part> parts, std::span<const Need<Part>> needs,
                                          std::string_view together, Order order) {
    const Part* best = nullptr;
    for (const Part& part : parts) {
        const bool sufficient = std::all_of(needs.begin(), needs.end(),
                                            [&](const Need<Part>& need) { return need.meets(part, need.figure); });
        if (sufficient && (best == nullptr || order(part) < order(*best))) best = &part;
    }
    if (best != nullptr) return best;
    for (const Need<Part>& need : needs) {
        if (std::none_of(parts.begin(), parts.end(), [&](const Part& part) { return need.meets(part, need.figure); })) {
            return Unmet{need.rating, need.figure};
        }
    }
    return Unmet{together, 0};
}

}  // namespace

TransformerRatings ratingsOf(const CatalogueTransformer& transformer, Single halves) {
    TransformerRatings ratings;
    // The rated current and the no-load voltage as the check reads the same data given
    // by option (--rated-power, --regulation), bit for bit.
    ratings.ratedCurrent =
        transformer.current ? *transformer.current : ratedCurrentOf(*transformer.power, transformer.voltage, halves);
    ratings.power = transformer.power ? *transformer.power
                                      : checkedSingle((Extended{halves} * transformer.voltage) * ratings.ratedCurrent);
    ratings.noLoadVoltage = transformer.noLoadVoltage ? *transformer.noLoadVoltage
                                                      : noLoadVoltageOf(transformer.voltage, *transformer.regulation,
                                                                        RegulationBase::FullLoad);
    ratings.regulation = transformer.regulation
                             ? *transformer.regulation
                             : checkedSingle((Extended{ratings.noLoadVoltage} / transformer.voltage - 1) * 100);
    return ratings;
}

std::variant<const CatalogueCapacitor*, Unmet> smallestCapacitor(std::span<const CatalogueCapacitor> parts,
                                                                 const CapacitorNeeds& needs) {
    using Part = CatalogueCapacitor;
    const Need<Part> list[] = {
        {"capacitance", needs.capacitance, [](const Part& p, Single f) { return f <= p.capacitance; }},
        {"voltage", needs.voltage, [](const Part& p, Single f) { return f <= p.voltage; }},
        {"ripple current", needs.rippleCurrent, [](const Part& p, Single f) { return f <= p.rippleCurrent; }},
    };
    return smallest<Part>(parts, list, "capacitance, voltage and ripple current together", [](const Part& p) {
        return std::tuple{p.capacitance, p.voltage, p.line};
    });
}

std::variant<const CatalogueRectifier*, Unmet> smallestRectifier(std::span<const CatalogueRectifier> parts,
                                                                 const RectifierNeeds& needs) {
    using Part = CatalogueRectifier;
    const Need<Part> list[] = {
        {"current", needs.current, [](const Part& p, Single f) { return f <= p.current; }},
        {"voltage", needs.voltage, [](const Part& p, Single f) { return f <= p.voltage; }},
        {"surge current", needs.surgeCurrent, [](const Part& p, Single f) { return f <= p.surgeCurrent; }},
        {"i2t", needs.i2t, [](const Part& p, Single f) { return f <= ratedI2t(p.surgeCurrent); }},
    };
    return smallest<Part>(parts, list, "current, voltage, surge current and i2t together", [](const Part& p) {
        return std::tuple{p.current, p.voltage, p.line};
    });
}

std::variant<const CatalogueTransformer*, Unmet> smallestTransformer(std::span<const CatalogueTransformer> parts,
                                                                     const TransformerNeeds& needs) {
    struct Rated {
        const CatalogueTransformer* part;
        TransformerRatings ratings;
    };
    std::vector<Rated> rated;
    for (const CatalogueTransformer& part : parts) rated.push_back({&part, ratingsOf(part, needs.halves)});
    const Need<Rated> list[] = {
        {"no-load voltage", needs.noLoadVoltage, [](const Rated& p, Single f) { return f <= p.ratings.noLoadVoltage; }},
        {"current", needs.current, [](const Rated& p, Single f) { return f <= p.ratings.ratedCurrent; }},
    };
    const auto chosen = smallest<Rated>(rated, list, "no-load voltage and current together", [](const Rated& p) {
        return std::tuple{p.ratings.power, p.part->voltage, p.part->line};
    });
    if (const auto* unmet = std::get_if<Unmet>(&chosen)) return *unmet;
    return std::get<const Rated*>(chosen)->part;
}

}  // namespace rectifier::parts

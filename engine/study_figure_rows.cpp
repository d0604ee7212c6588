#include "engine/study_figure_rows.hpp"

#include <stdexcept>

namespace rectifier::engine {

const Figure& studyFigureRow(study::Figure figure) {
    for (const Figure& row : designFigures()) {
        if (row.studied == figure) return row;
    }
    throw std::logic_error("no row of the table of figures for the study's figure " +
                           std::to_string(study::indexOf(figure)));
}

std::string_view studyFigureKey(study::Figure figure) { return studyFigureRow(figure).key; }

std::string studyFigureUnit(study::Figure figure) {
    const std::string_view unit = studyFigureRow(figure).unit;
    const std::size_t bracket = unit.find(" (");
    if (bracket != std::string_view::npos && unit.find('{', bracket) != std::string_view::npos) {
        return std::string(unit.substr(0, bracket));
    }
    return std::string(unit);
}

std::optional<study::Figure> studyFigureNamed(std::string_view key) {
    for (const Figure& row : designFigures()) {
        if (row.studied && row.key == key) return row.studied;
    }
    return std::nullopt;
}

}  // namespace rectifier::engine

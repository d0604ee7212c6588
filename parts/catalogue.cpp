#include "parts/catalogue.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rectifier::parts {

namespace {

struct Cell {
    std::string text;
    int column = 0;
};

[[noreturn]] void refuse(int line, int column, const std::string& message) {
    throw CatalogueError(line, column, message);
}

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The cells of one line: separated by commas, each plain or in double quotes with ""
// for a quote; spaces around a cell are not part of it.
std::vector<Cell> cellsOf(std::string_view line, int lineNumber) {
    std::vector<Cell> cells;
    std::size_t at = 0;
    for (int column = 1;; ++column) {
        Cell cell{{}, column};
        while (at < line.size() && line[at] == ' ') ++at;
        if (at < line.size() && line[at] == '"') {
            for (++at;; ++at) {
                if (at == line.size()) refuse(lineNumber, column, "a quoted cell is not closed");
                if (line[at] == '"' && (at + 1 == line.size() || line[at + 1] != '"')) break;
                if (line[at] == '"') ++at;
                cell.text += line[at];
            }
            ++at;
            while (at < line.size() && line[at] == ' ') ++at;
            if (at < line.size() && line[at] != ',') refuse(lineNumber, column, "text after a quoted cell");
        } else {
            const std::size_t end = std::min(line.find(',', at), line.size());
            cell.text = trimmed(line.substr(at, end - at));
            if (cell.text.find('"') != std::string::npos) refuse(lineNumber, column, "a quote inside a plain cell");
            at = end;
        }
        if (std::any_of(cell.text.begin(), cell.text.end(), isControl)) {
            refuse(lineNumber, column, "a control character");
        }
        cells.push_back(std::move(cell));
        if (at >= line.size()) return cells;
        ++at;  // the comma
    }
}

// The columns the header names, each known and named once.
std::vector<std::string> headerOf(const std::vector<Cell>& cells, int lineNumber) {
    std::vector<std::string> names;
    for (const Cell& cell : cells) {
        if (std::find(std::begin(catalogueColumns), std::end(catalogueColumns), cell.text) ==
            std::end(catalogueColumns)) {
            refuse(lineNumber, cell.column, "unknown column '" + cell.text + "'");
        }
        if (std::find(names.begin(), names.end(), cell.text) != names.end()) {
            refuse(lineNumber, cell.column, "column '" + cell.text + "' named twice");
        }
        names.push_back(cell.text);
    }
    if (std::find(names.begin(), names.end(), "part") == names.end()) refuse(lineNumber, 1, "no column 'part'");
    return names;
}

// One row's cells by column name, with the number reading and the rules of presence.
class Row {
public:
    Row(const std::vector<std::string>& header, std::vector<Cell> cells, int line)
        : header_(header), cells_(std::move(cells)), line_(line) {
        if (cells_.size() < header_.size()) {
            refuse(line_, static_cast<int>(cells_.size()) + 1,
                   "the row ends before column '" + header_[cells_.size()] + "'");
        }
        if (cells_.size() > header_.size()) {
            refuse(line_, static_cast<int>(header_.size()) + 1, "more cells than the header's columns");
        }
    }

    int line() const { return line_; }
    std::string text(std::string_view column) const {
        const Cell* cell = find(column);
        return cell ? cell->text : std::string{};
    }
    int columnOf(std::string_view column) const {
        const Cell* cell = find(column);
        return cell ? cell->column : 0;
    }

    // The number in `column`, none where the cell is empty or absent.
    std::optional<Single> number(std::string_view column, bool zeroAllowed = false) const {
        const Cell* cell = find(column);
        if (cell == nullptr || cell->text.empty()) return std::nullopt;
        std::string_view digits = cell->text;
        if (digits.starts_with('+')) digits.remove_prefix(1);
        Single value = 0;
        const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        const std::string what = std::string(column) + " '" + cell->text + "'";
        if (failure != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
            refuse(line_, cell->column, what + " is not a number");
        }
        if (zeroAllowed ? value < 0 : !(value > 0)) {
            refuse(line_, cell->column, what + (zeroAllowed ? " is below 0" : " is not greater than 0"));
        }
        return value;
    }

    Single required(std::string_view column, std::string_view part) const {
        const auto value = number(column);
        if (!value) {
            const int at = find(column) ? find(column)->column : columnOf("part");
            refuse(line_, at, "a " + std::string(part) + " needs " + std::string(column));
        }
        return *value;
    }

    // Cells that the part does not use are empty.
    void refuseOthers(std::string_view part, std::initializer_list<std::string_view> used) const {
        for (std::size_t i = 0; i < header_.size(); ++i) {
            const std::string& column = header_[i];
            if (column == "part" || column == "name" || cells_[i].text.empty()) continue;
            if (std::find(used.begin(), used.end(), column) != used.end()) continue;
            refuse(line_, cells_[i].column, "a " + std::string(part) + " has no " + column);
        }
    }

    // Exactly one of two columns.
    void oneOf(std::string_view part, std::string_view first, std::string_view second) const {
        const bool hasFirst = !text(first).empty();
        const bool hasSecond = !text(second).empty();
        if (hasFirst && hasSecond) {
            refuse(line_, columnOf(second),
                   "a " + std::string(part) + " takes " + std::string(first) + " or " + std::string(second) +
                       ", not both");
        }
        if (!hasFirst && !hasSecond) {
            const int at = columnOf(first) ? columnOf(first) : columnOf("part");
            refuse(line_, at, "a " + std::string(part) + " needs " + std::string(first) + " or " + std::string(second));
        }
    }

private:
    const Cell* find(std::string_view column) const {
        const auto at = std::find(header_.begin(), header_.end(), column);
        if (at == header_.end()) return nullptr;
        return &cells_[static_cast<std::size_t>(at - header_.begin())];
    }

    const std::vector<std::string>& header_;
    std::vector<Cell> cells_;
    int line_;
};

void readTransformer(const Row& row, Catalogue& catalogue) {
    row.refuseOthers("transformer", {"voltage", "current", "power", "no_load_voltage", "regulation"});
    row.oneOf("transformer", "current", "power");
    row.oneOf("transformer", "no_load_voltage", "regulation");
    CatalogueTransformer part{row.text("name"), row.line(), row.required("voltage", "transformer")};
    part.current = row.number("current");
    part.power = row.number("power");
    part.noLoadVoltage = row.number("no_load_voltage");
    part.regulation = row.number("regulation", true);
    if (part.noLoadVoltage && *part.noLoadVoltage < part.voltage) {
        refuse(row.line(), row.columnOf("no_load_voltage"), "no_load_voltage is below the full-load voltage");
    }
    catalogue.transformers.push_back(std::move(part));
}

void readCapacitor(const Row& row, Catalogue& catalogue) {
    row.refuseOthers("capacitor", {"capacitance", "voltage", "ripple_current", "life", "esr"});
    // The bench's bound of an ESR, as --esr's.
    const std::optional<Single> esr = row.number("esr", true);
    if (esr && *esr > maximumCatalogueEsr) {
        refuse(row.line(), row.columnOf("esr"), "esr above " + std::to_string(int(maximumCatalogueEsr)) + " ohm");
    }
    catalogue.capacitors.push_back({row.text("name"), row.line(), row.required("capacitance", "capacitor"),
                                    row.required("voltage", "capacitor"), row.required("ripple_current", "capacitor"),
                                    row.number("life"), esr});
}

void readRectifier(const Row& row, Catalogue& catalogue) {
    row.refuseOthers("rectifier", {"current", "voltage", "surge_current", "drop"});
    catalogue.rectifiers.push_back({row.text("name"), row.line(), row.required("current", "rectifier"),
                                    row.required("voltage", "rectifier"), row.required("surge_current", "rectifier"),
                                    row.number("drop")});
}

}  // namespace

Catalogue readCatalogue(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a spreadsheet's byte order mark
    Catalogue catalogue;
    std::optional<std::vector<std::string>> header;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (trimmed(line).empty()) continue;
        std::vector<Cell> cells = cellsOf(line, lineNumber);
        if (!header) {
            header = headerOf(cells, lineNumber);
            continue;
        }
        const Row row(*header, std::move(cells), lineNumber);
        const std::string part = row.text("part");
        if (part == "transformer") {
            readTransformer(row, catalogue);
        } else if (part == "capacitor") {
            readCapacitor(row, catalogue);
        } else if (part == "rectifier") {
            readRectifier(row, catalogue);
        } else {
            refuse(lineNumber, row.columnOf("part"), "part '" + part + "' is not transformer, capacitor or rectifier");
        }
    }
    if (!header) refuse(1, 1, "no header line");
    return catalogue;
}

}  // namespace rectifier::parts

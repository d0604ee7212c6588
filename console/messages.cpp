#include "console/messages.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace rectifier {

namespace {

constexpr std::array<std::pair<std::uint16_t, std::string_view>, 14> messageTable{{
    {message::illegalFunctionCall, "Illegal function call"},
    {message::overflow, "Overflow"},
    {message::divisionByZero, "Division by zero"},
    {message::typeMismatch, "Type mismatch"},
    {message::inputPastEndOfFile, "Input past end of file"},
    {message::in, " in "},
    {message::module, "module "},
    {message::atAddress, " at address "},
    {message::stop, "STOP"},
    {message::breakKey, "*Break*"},
    {message::redoFromStart, "Redo from start"},
    {message::hitAnyKey, "Hit any key to return to system"},
    {message::requiresDos, "Requires DOS 2.10 or later"},
    {message::outOfMemory, "Out of memory"},
}};

}  // namespace

std::string_view messageText(std::uint16_t number) {
    const auto entry = std::find_if(messageTable.begin(), messageTable.end(),
                                    [number](const auto& row) { return row.first == number; });
    return entry != messageTable.end() ? entry->second : "Unprintable error";
}

}  // namespace rectifier

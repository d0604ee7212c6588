/*
 * Builds strings for the picture's text and attributes, copying characters with four of them
 * replaced and formatting numbers with std::to_chars, which ignores the locale.
 */
#include "plot/svg_text.hpp"

#include <charconv>

namespace rectifier {

std::string escapedXml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string coordinateText(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    // to_chars writes no terminating zero, so the returned end marks where the string stops.
    return {text, end};
}

std::string shortestText(Single value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

}  // namespace rectifier

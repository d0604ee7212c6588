#pragma once
// The layout steps that every dialogue and report line of the design rests on:
// lines start in the second print zone, column 15.

#include <string_view>

#include "console/text_console.hpp"

namespace rectifier {

// The empty text with Comma: from the start of a line, to column 15.
inline void toZoneTwo(TextConsole& console) { console.printText("", PrintSeparator::Comma); }

// A line of its own, starting in the second print zone.
inline void printZoneTwoLine(TextConsole& console, std::string_view text) {
    toZoneTwo(console);
    console.printText(text, PrintSeparator::EndLine);
}

}  // namespace rectifier

#pragma once
// The results report: on a cleared screen, the winding voltage and current, the
// three currents of one diode and the filter capacitance, each after its label.

#include <string_view>

#include "console/text_console.hpp"
#include "design/design_types.hpp"

namespace rectifier {

// The report of a computed design; currents cut to thousandths, the capacitance to
// tenths of a microfarad.
void printDesignReport(TextConsole& console, const DesignInput& input, const DesignResult& result);

// The report of a design for which no cut-off angle exists: the heading and the
// two lines saying so.
void printNoAngleReport(TextConsole& console);

// The text between the winding-voltage label and its value: " 2 ПO " (Latin O) for
// the centre-tap circuit, one blank for the others.
std::string_view windingPrefix(RectifierKind kind);

// The value cut (toward minus infinity) to thousandths, as handed to the console.
Single inThousandths(Single value);
// A capacitance in farads, in microfarads cut to tenths, as handed to the console.
Single inTenthsOfMicrofarad(Single farads);

}  // namespace rectifier

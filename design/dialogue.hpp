#pragma once
// The design dialogue: the five questions (circuit, rectified voltage, load current,
// core type, ripple factor), each tested and asked again until it passes.

#include "console/text_console.hpp"
#include "design/design_types.hpp"

namespace rectifier {

// What the dialogue hands to the later phases: the accepted answers and the
// coefficient row of the accepted circuit.
struct DesignAnswers {
    DesignInput input;
    CircuitCoefficients coefficients;
};

// Asks the five questions in order and returns once all are accepted.
DesignAnswers runDesignDialogue(TextConsole& console);

// "НЕЛЬЗЯ   !!!" alone on its line, in the second print zone; called at the start of
// a line, it leaves the cursor at the start of the next one.
void rejectInput(TextConsole& console);

}  // namespace rectifier

#pragma once
// Thrown once the program has ended (stop, fault report, break, or a signal from
// outside); the entry catches it, restores what start-up changed and exits.

namespace rectifier {

struct ProgramEnd {
    int exitStatus = 0;
    int signal = 0;  // a signal from outside to die by once the terminal is restored
};

}  // namespace rectifier

#pragma once
// The changes made to the terminal, each with the step that takes it back. Every
// end of the program (stop, fault, break, a signal, a stop by the job control)
// runs the steps once, newest first, so the terminal is left as it was found.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rectifier::platform {

class UndoLog {
public:
    // Remembers how to undo the change named `what`; a change already recorded
    // keeps its first undo and its place.
    void record(std::string_view what, std::function<void()> undo);
    // Runs every recorded undo, newest first, and forgets them: a second call does
    // nothing until a change is recorded again. An undo that fails does not stop
    // the others.
    void undoAll() noexcept;
    // Drops the undo of `what`: its owner has taken the change back itself.
    void forget(std::string_view what);

private:
    struct Entry {
        std::string what;
        std::function<void()> undo;
    };
    std::vector<Entry> entries_;
};

}  // namespace rectifier::platform

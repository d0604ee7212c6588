#pragma once
// Runs the program in a real pseudo-terminal under tmux, so that end-to-end tests
// can type keys and read the screen as a user sees it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/program_paths.hpp"

namespace rectifier::test_support {

// Texts of the program's screen that the terminal tests wait for.
inline const std::string title = "ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ.";
inline const std::string firstQuestion = "-'4'";  // the last line of the circuit menu
inline const std::string keyPrompt = "Hit any key to return to system";

struct PaneOptions {
    int width = 80;
    int height = 25;
    std::string locale = "C.UTF-8";
    std::string standardInput;   // a file for the program's standard input; empty: the terminal
    std::string standardOutput;  // a file for its standard output; empty: the terminal
    bool jobControl = false;     // the program runs as a job of its own that can be stopped
    bool ignoreHangup = false;   // the program starts with SIGHUP and SIGCONT ignored
    bool ownSession = false;     // in a session of its own, no controlling terminal, with
                                 // the pane's terminal opened by name as input and output
};

class TmuxPane {
public:
    // Starts the program in a fresh tmux server of its own.
    explicit TmuxPane(const PaneOptions& options = {});
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Types literal text (UTF-8), or tmux key names such as "Enter", "Left", "C-c".
    void type(const std::string& text);
    void press(const std::string& keyName);

    // The visible rows, trailing blanks removed.
    std::vector<std::string> screen() const;
    std::string screenText() const;
    // Polls the screen until `ready` holds; false after the deadline.
    bool waitFor(const std::function<bool(const std::vector<std::string>&)>& ready,
                 std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
    bool waitForText(const std::string& text, std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;

    // Answers the key prompt of the end of the program: keys typed during its short
    // pause are discarded, so the key is typed again until the program has ended.
    bool hitKeyUntilExit(std::chrono::milliseconds deadline = std::chrono::seconds(10));

    // Once the program has ended: its exit status as the shell saw it.
    bool waitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
    int exitStatus() const;
    // The terminal settings (stty -a) before the program started and after it ended.
    std::string settingsBefore() const;
    std::string settingsAfter() const;
    int programPid() const;
    void resize(int width, int height);
    // The cursor as tmux reports it: visible flag and position (0-based).
    std::string cursorState() const;
    // How many typed bytes wait in the pane's terminal, not yet read by the program.
    int unreadInputBytes() const;

    // Everything written to the terminal from the start up to the first `mark` (the
    // shell's "[done]" or "[stopped]"); nothing if `mark` is not written in time.
    std::optional<std::string> sentUpTo(const std::string& mark) const;
    // With jobControl, once the program has stopped: the terminal settings as the shell
    // found them. continueStopped() brings the job back to the foreground.
    std::string settingsWhileStopped() const;
    void continueStopped();
    // Closes the terminal under the program: tmux "kill-session" or "kill-pane".
    void closeTerminal(const std::string& tmuxCommand);

private:
    std::string tmux(const std::string& arguments) const;

    std::filesystem::path directory_;
    std::string socket_;
};

// The last of `rows` that holds `text`, or -1.
int rowWith(const std::vector<std::string>& rows, const std::string& text);

// Waits for `prompt` on the screen, then types `reply` and Enter; a prompt that
// never comes fails the test.
void answer(TmuxPane& pane, const std::string& prompt, const std::string& reply);

// Answers the design questions for the bridge example (3, 12 V, 1 A, ШЛ, 5 %) and
// waits for the head of the load characteristic.
void answerBridgeDesign(TmuxPane& pane);

}  // namespace rectifier::test_support

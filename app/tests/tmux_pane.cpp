/*
 * Runs a program in a detached tmux session, so that a test can type at it, read its screen and
 * learn how it ended. The constructor starts a shell script in the pane, which leaves its findings
 * as files in a scratch directory: the pid, the terminal settings before and after, and the exit
 * status. Keys and screen reads go through one tmux command each, while the waits poll the screen
 * or those files. The exit status and the later settings are there once waitForExit has returned
 * true. The destructor ends the server and removes the directory.
 */
#include "app/tests/tmux_pane.hpp"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace rectifier::testing {

namespace {

// Inside single quotes the shell takes everything literally but the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string result = "'";
    for (const char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// Returns what the command wrote to its standard output. The command's exit status is dropped, so
// a failed one shows only by its output.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    pclose(pipe);
    return output;
}

// A file that cannot be opened gives an empty string, which the polling loops below take as "not
// written yet".
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TmuxPane::TmuxPane(const PaneOptions& options) {
    static int counter = 0;
    // The pid keeps test processes apart and the counter the panes within one process. The name
    // serves both as directory and as tmux socket.
    const std::string name = "rectifier-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    directory_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(directory_);
    socket_ = name;
    const std::string dir = directory_.string();
    // The shell writes its own pid and then becomes the program by exec, so the number in the file
    // is the program's.
    std::string program = "echo $$ > " + dir + "/pid; exec " + shellQuoted(programPath());
    if (!options.standardInput.empty()) program += " < " + shellQuoted(options.standardInput);
    if (!options.standardOutput.empty()) program += " > " + shellQuoted(options.standardOutput);
    // The status is written under another name and moved into place, so that its file is complete
    // as soon as it exists. The settings are taken after that, and the sleep keeps the pane open
    // for reading the last screen.
    const std::string script = "stty -a > " + dir + "/before; sh -c " + shellQuoted(program) +
                               "; echo $? > " + dir + "/status.tmp; mv " + dir + "/status.tmp " +
                               dir + "/status; stty -a > " + dir + "/after; printf '[done]'; sleep 600";
    // The script is quoted once for the shell that popen starts and once more for the one tmux
    // starts. Without a configuration file, the user's own tmux settings have no effect on the
    // test.
    tmux("-f /dev/null new-session -d -x " + std::to_string(options.width) + " -y " +
         std::to_string(options.height) + " -e LANG=" + options.locale + " -e LC_ALL=" +
         options.locale + " " + shellQuoted("sh -c " + shellQuoted(script)));
}

TmuxPane::~TmuxPane() {
    // The server goes first, since its script may still write into the directory. The error code
    // keeps remove_all from throwing out of a destructor.
    tmux("kill-server");
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::string TmuxPane::tmux(const std::string& arguments) const {
    return run("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

// With -l the text is sent as characters: "Enter" would be typed as five letters.
void TmuxPane::type(const std::string& text) { tmux("send-keys -l " + shellQuoted(text)); }

// The name is left unquoted, so one call can pass several keys or options, such as "-H c0 af" for
// raw bytes.
void TmuxPane::press(const std::string& keyName) { tmux("send-keys " + keyName); }

std::vector<std::string> TmuxPane::screen() const {
    std::vector<std::string> rows;
    std::istringstream lines(tmux("capture-pane -p"));
    for (std::string line; std::getline(lines, line);) {
        // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is
        // erased and an empty string stays in its place.
        line.erase(line.find_last_not_of(' ') + 1);
        rows.push_back(line);
    }
    return rows;
}

std::string TmuxPane::screenText() const {
    std::string text;
    for (const auto& row : screen()) text += row + "\n";
    return text;
}

bool TmuxPane::waitFor(const std::function<bool(const std::vector<std::string>&)>& ready,
                       std::chrono::milliseconds deadline) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The screen is tested before the clock, so even a deadline of zero gets one look.
    while (!ready(screen())) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool TmuxPane::waitForText(const std::string& text, std::chrono::milliseconds deadline) const {
    return waitFor([&](const auto&) { return screenText().find(text) != std::string::npos; }, deadline);
}

bool TmuxPane::waitForExit(std::chrono::milliseconds deadline) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The redirection creates the file empty before stty fills it, so its existence alone is not
    // enough.
    while (!std::filesystem::exists(directory_ / "after") || readFile(directory_ / "after").empty()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The mark is printed after stty has finished, so the settings are complete by then. This wait
    // starts a deadline of its own, and the whole call can take about twice the time given.
    return waitForText("[done]", deadline);
}

bool TmuxPane::hitKeyUntilExit(std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // Each round first gives the program time to end, so a key is typed only while no exit has
    // been seen.
    while (!waitForExit(std::chrono::milliseconds(200))) {
        if (std::chrono::steady_clock::now() > end) return false;
        type("x");
    }
    return true;
}

// Call it after waitForExit: while the file is missing, stoi gets an empty string and throws.
int TmuxPane::exitStatus() const { return std::stoi(readFile(directory_ / "status")); }

std::string TmuxPane::settingsBefore() const { return readFile(directory_ / "before"); }

std::string TmuxPane::settingsAfter() const { return readFile(directory_ / "after"); }

// Waits up to five seconds for the script to write the pid; if none has come by then, stoi throws.
int TmuxPane::programPid() const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (readFile(directory_ / "pid").empty() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::stoi(readFile(directory_ / "pid"));
}

void TmuxPane::resize(int width, int height) {
    tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
}

// Cursor visibility, column and row, the last two counted from 0, with tmux's newline kept: "1 3
// 8\n" is a visible cursor in column 3 of row 8.
std::string TmuxPane::cursorState() const {
    return tmux("display-message -p '#{cursor_flag} #{cursor_x} #{cursor_y}'");
}

}  // namespace rectifier::testing

#include "testing/tmux_pane.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "testing/poll_until.hpp"
#include "testing/program_paths.hpp"
#include "testing/text_files.hpp"

namespace rectifier::test_support {

namespace {

std::string shellQuoted(const std::string& text) {
    std::string result = "'";
    for (const char c : text) {
        // A single quote cannot be escaped inside single quotes, so each one closes the string,
        // adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// Returns the command's standard output; its exit status is not examined, so only a pipe that
// cannot be opened throws.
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

std::string readFile(const std::filesystem::path& path) { return fileBytes(path.string()); }

// The command that notes its process id and becomes the program, with its streams.
std::string programCommand(const PaneOptions& options, const std::string& dir) {
    // The later exec replaces this shell without changing its process id, which is why $$ can be
    // noted beforehand.
    std::string command = "echo $$ > " + dir + "/pid; ";
    // Ignored signals stay ignored across exec, so the program inherits this.
    if (options.ignoreHangup) command += "trap '' HUP CONT; ";
    command += "exec ";
    if (options.ownSession) command += "setsid ";
    command += shellQuoted(programPath());
    if (options.ownSession) command += " < $(tty) > $(tty)";
    // Redirections apply from left to right, so a file given here overrides the terminal opened by
    // name above.
    if (!options.standardInput.empty()) command += " < " + shellQuoted(options.standardInput);
    if (!options.standardOutput.empty()) command += " > " + shellQuoted(options.standardOutput);
    return command;
}

// While the job is stopped (status 128 + SIGTSTP): the settings the shell finds,
// "[stopped]", and the job back in the foreground once the test asks.
std::string whileStopped(const std::string& dir) {
    return "while [ $s -eq 148 ]; do stty -a > " + dir + "/stopped.tmp; mv " + dir + "/stopped.tmp " + dir +
           "/stopped; printf '[stopped]'; while [ ! -e " + dir + "/resume ]; do sleep 0.01; done; rm " + dir +
           "/resume " + dir + "/stopped; fg > /dev/null; s=$?; done; ";
}

// The pane's shell script: it waits until the terminal's output is recorded, notes the
// settings, runs the program, notes its status and the settings again and writes
// "[done]". With job control the shell's own job messages are silenced; the program
// keeps the terminal as its standard error.
std::string paneScript(const PaneOptions& options, const std::string& dir) {
    std::string script = "while [ ! -e " + dir + "/go ]; do sleep 0.01; done; ";
    if (options.jobControl) script += "set -m; exec 3>&2 2>/dev/null; ";
    script += "stty -a > " + dir + "/before; sh -c " + shellQuoted(programCommand(options, dir));
    script += options.jobControl ? " 2>&3 3>&-; s=$?; " + whileStopped(dir) : "; s=$?; ";
    return script + "echo $s > " + dir + "/status.tmp; mv " + dir + "/status.tmp " + dir + "/status; stty -a > " + dir +
           "/after; printf '[done]'; sleep 600";
}

// Polls until `path` exists and is not empty; false after the deadline.
bool waitForFile(const std::filesystem::path& path, std::chrono::milliseconds deadline) {
    // A missing file reads as empty, so one test covers both cases.
    return pollUntil([&] { return !readFile(path).empty(); }, deadline, std::chrono::milliseconds(10));
}

}  // namespace

TmuxPane::TmuxPane(const PaneOptions& options) {
    static int counter = 0;
    const std::string name = "rectifier-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    directory_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(directory_);
    socket_ = name;
    const std::string dir = directory_.string();
    tmux("-f /dev/null new-session -d -x " + std::to_string(options.width) + " -y " + std::to_string(options.height) +
         " -e LANG=" + options.locale + " -e LC_ALL=" + options.locale + " " +
         shellQuoted("sh -c " + shellQuoted(paneScript(options, dir))));
    tmux("pipe-pane -o " + shellQuoted("cat >> " + dir + "/sent"));
    std::ofstream(directory_ / "go") << "go\n";
}

TmuxPane::~TmuxPane() {
    tmux("kill-server");
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(directory_, ignored);
}

std::string TmuxPane::tmux(const std::string& arguments) const {
    // Arguments reach the shell as they are, so callers quote where needed. Error messages are
    // dropped, and a failed query usually shows as empty text.
    return run("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

// With -l tmux takes the text literally, so "Enter" is five letters here but a key in press().
void TmuxPane::type(const std::string& text) { tmux("send-keys -l " + shellQuoted(text)); }

void TmuxPane::press(const std::string& keyName) { tmux("send-keys " + keyName); }

std::vector<std::string> TmuxPane::screen() const {
    std::vector<std::string> rows;
    std::istringstream lines(tmux("capture-pane -p"));
    for (std::string line; std::getline(lines, line);) {
        // For a blank row the search gives npos, and adding 1 wraps to 0, which erases the whole
        // row.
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
    return pollUntil([&] { return ready(screen()); }, deadline, std::chrono::milliseconds(20));
}

bool TmuxPane::waitForText(const std::string& text, std::chrono::milliseconds deadline) const {
    // Rows are joined with line breaks, so a text wrapped over two rows is not found.
    return waitFor([&](const auto&) { return screenText().find(text) != std::string::npos; }, deadline);
}

bool TmuxPane::waitForExit(std::chrono::milliseconds deadline) const {
    // Each wait has the full deadline, so the call can take about twice as long as asked.
    return waitForFile(directory_ / "after", deadline) && waitForText("[done]", deadline);
}

bool TmuxPane::hitKeyUntilExit(std::chrono::milliseconds deadline) {
    return pollUntil(
        [this] {
            if (waitForExit(std::chrono::milliseconds(200))) return true;
            type("x");
            return false;
        },
        deadline, std::chrono::milliseconds(0));
}

std::optional<std::string> TmuxPane::sentUpTo(const std::string& mark) const {
    std::string sent;
    std::size_t at = std::string::npos;
    const bool found = pollUntil(
        [&] {
            sent = readFile(directory_ / "sent");
            at = sent.find(mark);
            return at != std::string::npos;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(10));
    if (!found) return std::nullopt;
    return sent.substr(0, at);
}

std::string TmuxPane::settingsWhileStopped() const {
    // If the program does not stop in time, the result is an empty text rather than an error.
    waitForFile(directory_ / "stopped", std::chrono::seconds(10));
    return readFile(directory_ / "stopped");
}

void TmuxPane::continueStopped() { std::ofstream(directory_ / "resume") << "resume\n"; }

void TmuxPane::closeTerminal(const std::string& tmuxCommand) { tmux(tmuxCommand); }

// Call after waitForExit() has succeeded: without a status file std::stoi gets an empty text and
// throws.
int TmuxPane::exitStatus() const { return std::stoi(readFile(directory_ / "status")); }

std::string TmuxPane::settingsBefore() const { return readFile(directory_ / "before"); }

std::string TmuxPane::settingsAfter() const { return readFile(directory_ / "after"); }

int TmuxPane::programPid() const {
    waitForFile(directory_ / "pid", std::chrono::seconds(5));
    return std::stoi(readFile(directory_ / "pid"));
}

void TmuxPane::resize(int width, int height) {
    tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
}

std::string TmuxPane::cursorState() const {
    return tmux("display-message -p '#{cursor_flag} #{cursor_x} #{cursor_y}'");
}

int TmuxPane::unreadInputBytes() const {
    std::string device = tmux("display-message -p '#{pane_tty}'");
    // Strips the newline that ends tmux's reply, which would otherwise be part of the device path.
    device.erase(device.find_last_not_of('\n') + 1);
    // O_NOCTTY keeps the test process from acquiring the pane as its controlling terminal. The
    // bytes are counted with FIONREAD, not read, so the program still receives them; -1 means the
    // count could not be had.
    const int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int waiting = -1;
    if (::ioctl(fd, FIONREAD, &waiting) != 0) waiting = -1;
    ::close(fd);
    return waiting;
}

int rowWith(const std::vector<std::string>& rows, const std::string& text) {
    // Searching from the bottom finds the newest occurrence when a prompt was repeated. The signed
    // index lets an empty screen start at -1 and skip the loop.
    for (int row = static_cast<int>(rows.size()) - 1; row >= 0; --row) {
        if (rows[row].find(text) != std::string::npos) return row;
    }
    return -1;
}

void answer(TmuxPane& pane, const std::string& prompt, const std::string& reply) {
    // A failed assertion returns from this function only, so the reply is not typed but the caller
    // continues.
    ASSERT_TRUE(pane.waitForText(prompt)) << pane.screenText();
    pane.type(reply);
    pane.press("Enter");
}

void answerBridgeDesign(TmuxPane& pane) {
    answer(pane, firstQuestion, "3");
    answer(pane, "НАПРЯЖЕНИЕ, V", "12");
    answer(pane, "ТОК НАГРУЗКИ, A", "1");
    answer(pane, "ШЛ, ОЛ ИЛИ ПЛ", "ШЛ");
    answer(pane, "ПУЛЬСАЦИЙ", "5");
    ASSERT_TRUE(pane.waitForText("НАПРЯЖЕНИЕ ,V :")) << pane.screenText();
}

}  // namespace rectifier::test_support

// A stand-in for ngspice's shared library, loaded in its place through
// RECTIFIER_NGSPICE_LIBRARY, for the tests of what the program does with a simulator
// that misbehaves. Every run goes to the time asked for at the step of the netlist's
// .tran line; every vector but time holds RECTIFIER_STAND_IN_VALUE (12 unless set).
// A circuit whose lines hold the text of RECTIFIER_STAND_IN_HANG never finishes its
// run: it waits, taking no processor time, until it is killed.

#include <ngspice/sharedspice.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct StandIn {
    double step = 1e-4;
    double stop = 0;     // the end of the .tran run
    double runTo = -1;   // the pending "stop when time > T", or -1
    double reached = 0;  // where the last run ended
    bool hangs = false;
    std::vector<double> time;
    std::vector<double> values;
    vector_info info{};
};

StandIn& standIn() {
    static StandIn state;
    return state;
}

double valueOfVectors() {
    const char* value = std::getenv("RECTIFIER_STAND_IN_VALUE");
    return value != nullptr ? std::strtod(value, nullptr) : 12;
}

void runTo(double end) {
    StandIn& s = standIn();
    if (s.hangs) {
        for (;;) ::pause();
    }
    s.reached = end;
}

}  // namespace

extern "C" {

int ngSpice_Init(SendChar*, SendStat*, ControlledExit*, SendData*, SendInitData*, BGThreadRunning*, void*) { return 0; }

int ngSpice_Circ(char** lines) {
    StandIn& s = standIn();
    const char* hang = std::getenv("RECTIFIER_STAND_IN_HANG");
    s.hangs = false;
    s.reached = 0;
    s.runTo = -1;
    for (char** line = lines; *line != nullptr; ++line) {
        const std::string_view text(*line);
        if (hang != nullptr && *hang != '\0' && text.find(hang) != std::string_view::npos) s.hangs = true;
        if (text.starts_with(".tran ")) {
            std::istringstream fields(std::string(text.substr(6)));
            fields >> s.step >> s.stop;
        }
    }
    return 0;
}

int ngSpice_Command(char* command) {
    StandIn& s = standIn();
    const std::string_view text(command);
    constexpr std::string_view stopWhen = "stop when time > ";
    if (text.starts_with(stopWhen)) s.runTo = std::strtod(command + stopWhen.size(), nullptr);
    if (text == "run" || text == "resume") runTo(s.runTo >= 0 ? s.runTo : s.stop);
    return 0;
}

pvector_info ngGet_Vec_Info(char* name) {
    StandIn& s = standIn();
    s.time.clear();
    for (double t = 0; t <= s.reached * (1 + 1e-12); t += s.step) s.time.push_back(t);
    if (s.time.empty() || s.time.back() < s.reached) s.time.push_back(s.reached);
    const bool isTime = std::string_view(name) == "time";
    if (!isTime) s.values.assign(s.time.size(), valueOfVectors());
    s.info = {.v_name = name,
              .v_type = 0,
              .v_flags = 0,
              .v_realdata = isTime ? s.time.data() : s.values.data(),
              .v_compdata = nullptr,
              .v_length = static_cast<int>(s.time.size())};
    return &s.info;
}

}  // extern "C"

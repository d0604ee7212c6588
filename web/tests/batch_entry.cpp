// The batch mode as the terminal program runs it with both standard streams
// redirected, compiled to WebAssembly for Node.js: the golden transcripts then check
// the digits of the WebAssembly build.

#include <algorithm>

#include "app/entry.hpp"
#include "platform/output.hpp"
#include "platform/stream_key_source.hpp"

int main() {
    rectifier::platform::StreamKeySource keys(0);
    rectifier::platform::FdOutput output(1);
    rectifier::TextConsole console(rectifier::ConsoleDevices::batch(keys, output));
    const rectifier::ProgramEnd end = rectifier::runProgramReportingFault(console);
    output.flushAtEnd();
    return std::max(end.exitStatus, output.reportFailure());
}

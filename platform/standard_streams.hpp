#pragma once
// The standard streams as the program starts: a stream that was closed keeps its
// number taken, so that nothing opened later (the signal watch's pipe, a terminal, a
// simulation's answer pipe) becomes standard output and receives its bytes, or
// becomes standard input and is read.

namespace rectifier::platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, the wrong way
// round (standard input write-only, the outputs read-only): every read or write of it
// then fails with EBADF, as on the closed stream, and the failure is reported. To be
// called before anything else is opened.
void holdClosedStandardStreams() noexcept;

}  // namespace rectifier::platform

#pragma once
// Reading a descriptor until it gives no more.

#include <string>

namespace rectifier::test_support {

// Every byte `fd` gives until a read returns end of file or fails (on a non-blocking
// descriptor: until nothing is waiting); `fd` stays open.
std::string readAll(int fd);

}  // namespace rectifier::test_support

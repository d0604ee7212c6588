/*
 * Collects a descriptor's bytes in pieces of up to 4096 until read returns zero or less.
 */
#include "testing/read_all.hpp"

#include <unistd.h>

namespace rectifier::test_support {

std::string readAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

}  // namespace rectifier::test_support

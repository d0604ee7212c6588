#include "cli/output_files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace rectifier::cli {

std::string DiskFiles::write(const std::string& path, const std::string& text) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file) return {};
    const int failure = errno;
    return failure != 0 ? std::strerror(failure) : "write error";
}

}  // namespace rectifier::cli

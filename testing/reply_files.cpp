#include "testing/reply_files.hpp"

#include <cstddef>
#include <fstream>

namespace rectifier::test_support {

void writeBridgeReplies(const std::string& path, int loadRows, const std::vector<std::string_view>& currents) {
    std::ofstream file(path, std::ios::binary);
    file << "3\r\n12\r\n1\r\n\x98\x8B\r\n5\r\n";  // ШЛ in code page 866
    for (int row = 0; row < loadRows; ++row)
        file << currents[static_cast<std::size_t>(row) % currents.size()] << "\r\n";
    file << "999\r\n";
}

}  // namespace rectifier::test_support

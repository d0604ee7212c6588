/*
 * Reads raw bytes and converts character sets for test comparisons, reporting a failed conversion
 * as an empty optional.
 */
#include "testing/text_files.hpp"

#include <iconv.h>

#include <fstream>
#include <iterator>

namespace rectifier::test_support {

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::optional<std::string> convertText(const char* from, const char* to, std::string_view text) {
    const iconv_t conversion = ::iconv_open(to, from);
    if (conversion == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string input(text);
    // Three input bytes get 28 bytes of room.
    std::string output(4 * input.size() + 16, '\0');  // room for any character set
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    // iconv returns the number of irreversible substitutions, so a text converted only
    // approximately is refused too, as is one with input left over.
    const bool done = ::iconv(conversion, &in, &inLeft, &out, &outLeft) == 0 && inLeft == 0;
    ::iconv_close(conversion);
    if (!done) return std::nullopt;
    // Cuts the unused zero bytes off the end.
    output.resize(output.size() - outLeft);
    return output;
}

}  // namespace rectifier::test_support

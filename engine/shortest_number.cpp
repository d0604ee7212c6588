#include "engine/shortest_number.hpp"

#include <charconv>
#include <cstdio>

#include "console/reply_conversion.hpp"

namespace rectifier::engine {

// The C++ library's shortest form (Ryu), exact by its definition: the shortest
// decimal that reads back as the same float.
void appendShortestText(std::string& text, Single value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

std::string shortestText(Single value) {
    std::string text;
    appendShortestText(text, value);
    return text;
}

std::string readBackText(Single value) {
    std::string text = shortestText(value);
    // 9 significant digits tell every Single apart; 17 come nearer still.
    for (const int digits : {9, 17}) {
        if (convertNumberReply(text) == value) return text;
        char longer[48];
        std::snprintf(longer, sizeof longer, "%.*e", digits - 1, static_cast<double>(value));
        text = longer;
    }
    return text;
}

}  // namespace rectifier::engine

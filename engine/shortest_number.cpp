#include "engine/shortest_number.hpp"

#include <charconv>
#include <cstdio>

#include "console/reply_conversion.hpp"

namespace rectifier::engine {

std::string shortestText(Single value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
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

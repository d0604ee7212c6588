#include "cli/names.hpp"

#include "console/code_page_866.hpp"
#include "console/messages.hpp"

namespace rectifier::cli {

std::string_view circuitName(RectifierKind kind) {
    switch (kind) {
        case RectifierKind::HalfWave: return "half-wave";
        case RectifierKind::FullWaveCenterTap: return "centre-tap";
        case RectifierKind::Bridge: return "bridge";
        case RectifierKind::Doubler: return "doubler";
    }
    return {};
}

std::string_view coreName(CoreType core) {
    switch (core) {
        case CoreType::Shl: return "ШЛ";
        case CoreType::Ol: return "ОЛ";
        case CoreType::Pl: return "ПЛ";
    }
    return {};
}

std::string_view coreAnswerText(CoreType core) {
    switch (core) {
        case CoreType::Shl: return "ШЛ"_cp866;
        case CoreType::Ol: return "ОЛ"_cp866;
        case CoreType::Pl: return "ПЛ"_cp866;
    }
    return {};
}

std::string faultMessage(ErrorNumber number) {
    return asciiLowerCase(messageText(number));
}

std::string asciiLowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Only A to Z change, so the result does not depend on the locale and UTF-8 bytes stay
        // intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace rectifier::cli

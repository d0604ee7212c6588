#include "engine/input_names.hpp"

#include "console/messages.hpp"

namespace rectifier::engine {

std::string_view circuitName(RectifierKind kind) {
    switch (kind) {
        case RectifierKind::HalfWave: return "half-wave";
        case RectifierKind::FullWaveCenterTap: return "centre-tap";
        case RectifierKind::Bridge: return "bridge";
        case RectifierKind::Doubler: return "doubler";
        case RectifierKind::Dual: return "dual";
    }
    return {};
}

const CoreNames& namesOf(CoreType core) { return coreTypes[static_cast<std::size_t>(core)]; }

std::string faultMessage(ErrorNumber number) { return asciiLowerCase(messageText(number)); }

std::string asciiLowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace rectifier::engine

#include "arith/runtime_error.hpp"

#include <cstdio>
#include <string_view>

namespace rectifier {

namespace {

// FNV-1a over the file's base name, folded to 16 bits: stable across build trees.
std::uint16_t fileSegment(std::string_view path) {
    if (const auto slash = path.find_last_of('/'); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    std::uint32_t hash = 2166136261u;
    for (const char c : path) {
        // The cast keeps a byte above 127 from sign-extending into the upper bits where char is
        // signed.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return static_cast<std::uint16_t>((hash >> 16) ^ hash);
}

}  // namespace

FaultLocation FaultLocation::of(const SourceLocation& where) {
    return {fileSegment(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

std::string FaultLocation::text() const {
    // Nine characters and the terminating null: a 16-bit field never needs more than four hex
    // digits.
    char buffer[10];
    std::snprintf(buffer, sizeof buffer, "%04X:%04X", segment, offset);
    return buffer;
}

void raiseRuntimeError(ErrorNumber number, SourceLocation where) {
    throw RuntimeError(number, FaultLocation::of(where));
}

}  // namespace rectifier

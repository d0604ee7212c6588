#pragma once
// The place of a call in the source, taken as a default argument, for the fault
// locations of the reports. The standard library's std::source_location needs a
// compiler builtin that not every supported compiler has (clang 14 with
// libstdc++ 12 lacks it); the file and line builtins are common to all.

#include <cstdint>

namespace rectifier {

class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            std::uint_least32_t line = __builtin_LINE()) noexcept {
        return SourceLocation(file, line);
    }

    constexpr SourceLocation() noexcept = default;

    constexpr const char* file_name() const noexcept { return file_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }

private:
    constexpr SourceLocation(const char* file, std::uint_least32_t line) noexcept : file_(file), line_(line) {}

    const char* file_ = "";
    std::uint_least32_t line_ = 0;
};

}  // namespace rectifier

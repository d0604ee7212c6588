#pragma once
// Code page 866: the one character set of the system's texts and screen cells.
// The table gives every byte the glyph a PC text-mode display shows for it, the
// codes 0 to 31 and 127 included, so every byte has a printable picture.
//
// Texts are written in the source as UTF-8 literals and turned into code page 866
// bytes at compile time: "ПЛ"_cp866 is the two bytes 0x8F 0x8B.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rectifier {

// clang-format off
inline constexpr std::array<char32_t, 256> cp866Glyphs = {
    // 0x00 - 0x1F: the PC pictures of the control codes
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20 - 0x7F: ASCII, with the house picture for 0x7F
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80 - 0xAF: А to Я, а to п
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    // 0xB0 - 0xDF: shades and box drawing
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0 - 0xFF: р to я, the Ukrainian and Belarusian letters, signs
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    U'Ё', U'ё', U'Є', U'є', U'Ї', U'ї', U'Ў', U'ў', U'°', U'∙', U'·', U'√', U'№', U'¤', U'■', U'\u00A0',
};
// clang-format on

// The code page 866 byte that shows `c`, if there is one. Space is byte 32, never 0.
constexpr std::optional<std::uint8_t> cp866ByteOf(char32_t c) {
    if (c < 0x80) {
        return static_cast<std::uint8_t>(c);
    }
    for (std::size_t byte = 0x80; byte < cp866Glyphs.size(); ++byte) {
        if (cp866Glyphs[byte] == c) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return std::nullopt;
}

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

// Decodes the UTF-8 character at `i`, advancing `i`; literals are trusted, and a
// malformed one fails the compilation.
constexpr char32_t decodeUtf8(const char* bytes, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : throw "bad UTF-8 literal";
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) c = (c << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
    return c;
}

template <Utf8Literal S>
consteval std::size_t cp866Length() {
    std::size_t length = 0;
    for (std::size_t i = 0; i + 1 < sizeof S.bytes; ++length) decodeUtf8(S.bytes, i);
    return length;
}

template <Utf8Literal S>
consteval std::array<char, cp866Length<S>()> encodeCp866() {
    std::array<char, cp866Length<S>()> text{};
    std::size_t i = 0;
    for (auto& byte : text) {
        const auto code = cp866ByteOf(decodeUtf8(S.bytes, i));
        byte = code ? static_cast<char>(*code) : throw "character without a code page 866 byte";
    }
    return text;
}

template <Utf8Literal S>
inline constexpr auto cp866Storage = encodeCp866<S>();

}  // namespace detail

template <detail::Utf8Literal S>
constexpr std::string_view operator""_cp866() {
    return {detail::cp866Storage<S>.data(), detail::cp866Storage<S>.size()};
}

}  // namespace rectifier

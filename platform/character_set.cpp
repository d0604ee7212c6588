// The tables of the terminal's character set. The single-byte sets are converted
// with the C library's iconv, character by character, when the set is made; after
// that no conversion runs.

#include "platform/character_set.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "console/code_page_866.hpp"
#include "platform/utf8.hpp"

namespace rectifier::platform {
namespace {

constexpr char unknownGlyph = '?';
constexpr std::uint8_t eightBitCsi = 0x9B;

// The single-byte sets by the letters and digits of their codeset names.
struct SingleByteSet {
    std::string_view codeset;
    const char* iconvName;
};
constexpr std::array<SingleByteSet, 7> singleByteSets = {{
    {"KOI8R", "KOI8-R"},
    {"KOI8U", "KOI8-U"},
    {"CP1251", "CP1251"},
    {"WINDOWS1251", "CP1251"},
    {"ISO88595", "ISO-8859-5"},
    {"CP866", "CP866"},
    {"IBM866", "CP866"},
}};

// The character each byte of a set stands for; nothing where the set has none.
using Characters = std::array<std::optional<char32_t>, 256>;

// Whether `c` is a control character: C0, DEL or C1.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Whether `byte` may reach the terminal in any set: no C0, no DEL, no 8-bit CSI.
bool isSendable(std::uint8_t byte) { return byte >= 0x20 && byte != 0x7F && byte != eightBitCsi; }

// What a terminal without `glyph` shows for it: an ASCII look-alike, or "?".
char standIn(char32_t glyph) {
    switch (glyph) {
        case U'↑': return '^';
        case U'↓': return 'v';
        case U'→': return '>';
        case U'←': return '<';
        case U'\u00A0': return ' ';
        default: return unknownGlyph;
    }
}

// The UTF-32LE bytes of `c`, the form the conversions below take and give.
std::string utf32Bytes(char32_t c) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((c >> shift) & 0xFF);
    return bytes;
}

// The character of four UTF-32LE bytes.
char32_t fromUtf32(std::string_view bytes) {
    char32_t c = 0;
    for (int i = 3; i >= 0; --i) c = (c << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return c;
}

// One conversion of the C library between two sets, closed with the object.
class Conversion {
public:
    Conversion(const char* to, const char* from) : handle_(::iconv_open(to, from)) {}
    ~Conversion() {
        if (valid()) ::iconv_close(handle_);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // Whether the C library knows both sets.
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    // All of `text` converted exactly; nothing when any of it has no counterpart.
    std::optional<std::string> convert(std::string_view text);

private:
    iconv_t handle_;
};

std::optional<std::string> Conversion::convert(std::string_view text) {
    std::string input(text);
    std::array<char, 16> output{};
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(handle_, &in, &inLeft, &out, &outLeft) != 0 || inLeft != 0 ||
        ::iconv(handle_, nullptr, nullptr, &out, &outLeft) != 0) {
        return std::nullopt;
    }
    return std::string(output.data(), out);
}

// The character every byte of a set stands for, read from `fromSet` (set to UTF-32LE).
Characters charactersOf(Conversion& fromSet) {
    Characters characters;
    for (std::size_t byte = 0; byte < characters.size(); ++byte) {
        const auto converted = fromSet.convert(std::string(1, static_cast<char>(byte)));
        if (converted && converted->size() == 4) characters[byte] = fromUtf32(*converted);
    }
    return characters;
}

// The byte of a single-byte set that shows `glyph`: converted by `toSet` (UTF-32LE
// to the set), sendable, and read back by the set as that very glyph.
std::optional<std::uint8_t> byteShowing(char32_t glyph, Conversion& toSet, const Characters& characters) {
    const auto converted = toSet.convert(utf32Bytes(glyph));
    if (!converted || converted->size() != 1) return std::nullopt;
    const auto byte = static_cast<std::uint8_t>((*converted)[0]);
    if (!isSendable(byte) || characters[byte] != glyph) return std::nullopt;
    return byte;
}

// The code page 866 byte a key typed as `character` stands for; 0 for none.
std::uint8_t typedCode(std::optional<char32_t> character) {
    if (!character || isControl(*character)) return 0;
    return cp866ByteOf(*character).value_or(0);
}

// The letters and digits of a codeset name in capitals: "koi8-r" and "KOI8R" alike.
std::string normalised(std::string_view codeset) {
    std::string name;
    for (const char c : codeset) {
        if (c >= 'a' && c <= 'z') {
            name += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            name += c;
        }
    }
    return name;
}

// The locale name the C library takes for LC_CTYPE: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty.
std::string_view environmentLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace

bool environmentLocaleIsPlain() {
    const std::string_view name = environmentLocaleName();
    return name.empty() || name == "C" || name == "POSIX";
}

std::string_view localeNameCodeset(std::string_view localeName) {
    const std::size_t dot = localeName.find('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view rest = localeName.substr(dot + 1);
    return rest.substr(0, rest.find('@'));
}

TerminalCharacterSet TerminalCharacterSet::utf8() {
    static const TerminalCharacterSet set = [] {
        TerminalCharacterSet made;
        made.showsUtf8_ = true;
        for (std::size_t code = 0; code < cp866Glyphs.size(); ++code) {
            made.setGlyph(static_cast<std::uint8_t>(code), utf8Bytes(cp866Glyphs[code]));
        }
        return made;
    }();
    return set;
}

TerminalCharacterSet TerminalCharacterSet::ascii() {
    TerminalCharacterSet set;
    for (std::size_t code = 0; code < cp866Glyphs.size(); ++code) {
        const char32_t glyph = cp866Glyphs[code];
        const char shown = glyph >= 0x20 && glyph < 0x7F ? static_cast<char>(glyph) : standIn(glyph);
        set.setGlyph(static_cast<std::uint8_t>(code), std::string_view(&shown, 1));
    }
    return set;
}

TerminalCharacterSet TerminalCharacterSet::forCodeset(std::string_view codeset) {
    const std::string name = normalised(codeset);
    if (name == "UTF8") return utf8();
    const auto* known = std::find_if(singleByteSets.begin(), singleByteSets.end(),
                                     [&name](const SingleByteSet& set) { return set.codeset == name; });
    if (known == singleByteSets.end()) return ascii();
    return singleByte(known->iconvName).value_or(ascii());
}

// The same look-up as setlocale(LC_CTYPE, ""), made on a locale object of its own
// so that nothing else in the program sees a locale but "C".
TerminalCharacterSet TerminalCharacterSet::fromEnvironment() {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (locale == locale_t{}) return forCodeset(localeNameCodeset(environmentLocaleName()));
    const std::string codeset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return forCodeset(codeset);
}

std::optional<std::uint8_t> TerminalCharacterSet::decode(std::uint8_t byte) const {
    if (byte < 0x80) return byte;
    const std::uint8_t code = typed_[byte - 0x80u];
    return code != 0 ? std::optional<std::uint8_t>(code) : std::nullopt;
}

// The tables of the single-byte set iconv calls `iconvName`; nothing when the C
// library cannot convert it.
std::optional<TerminalCharacterSet> TerminalCharacterSet::singleByte(const char* iconvName) {
    Conversion toSet(iconvName, "UTF-32LE");
    Conversion fromSet("UTF-32LE", iconvName);
    if (!toSet.valid() || !fromSet.valid()) return std::nullopt;
    const Characters characters = charactersOf(fromSet);
    TerminalCharacterSet set;
    set.typesUtf8_ = false;
    for (std::size_t code = 0; code < cp866Glyphs.size(); ++code) {
        const char32_t glyph = cp866Glyphs[code];
        const auto byte = byteShowing(glyph, toSet, characters);
        const char shown = byte ? static_cast<char>(*byte) : standIn(glyph);
        set.setGlyph(static_cast<std::uint8_t>(code), std::string_view(&shown, 1));
    }
    for (std::size_t byte = 0x80; byte < characters.size(); ++byte) {
        set.typed_[byte - 0x80] = typedCode(characters[byte]);
    }
    return set;
}

// Keeps the bytes that show `code` (at most three).
void TerminalCharacterSet::setGlyph(std::uint8_t code, std::string_view bytes) {
    Glyph& glyph = glyphs_[code];
    glyph.size = static_cast<std::uint8_t>(std::min(bytes.size(), glyph.bytes.size()));
    std::copy_n(bytes.begin(), glyph.size, glyph.bytes.begin());
}

}  // namespace rectifier::platform

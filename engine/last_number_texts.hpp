#pragma once
// The text of the last number written at each place of a writer's records (a column
// of CSV, a key of JSON, a line of text), kept by the number's bits: the neighbouring
// designs of a sweep share most of their figures, and a text kept is copied instead
// of formatted again. The text is a function of the bits alone (0 and -0 differ, and
// every NaN is kept by its own pattern), so it is the formatter's byte for byte. Each
// place may have a prefix that its number text follows (a comma, a JSON key): one
// copy then writes both.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "arith/numeric.hpp"

namespace rectifier::engine {

// The bits of a Single (__builtin_bit_cast: the C++ library of the WebAssembly build
// lacks std::bit_cast).
inline std::uint32_t singleBits(Single value) { return __builtin_bit_cast(std::uint32_t, value); }

class LastNumberTexts {
public:
    explicit LastNumberTexts(std::size_t places) : places_(places) {}
    explicit LastNumberTexts(const std::vector<std::string>& prefixes) : places_(prefixes.size()) {
        for (std::size_t k = 0; k < prefixes.size(); ++k) {
            places_[k].text = prefixes[k];
            places_[k].prefix = prefixes[k].size();
        }
    }

    // The prefix of `place` and the text of `value`: the one kept when the last value
    // there had the same bits, else what `format(text, value)` appends to the prefix,
    // then kept.
    template <typename Format>
    std::string_view textOf(std::size_t place, Single value, Format&& format) {
        Place& kept = places_[place];
        const std::uint32_t bits = singleBits(value);
        if (!kept.held || kept.bits != bits) {
            kept.text.resize(kept.prefix);
            format(kept.text, value);
            kept.bits = bits;
            kept.held = true;
        }
        return kept.text;
    }

    std::size_t size() const { return places_.size(); }

private:
    struct Place {
        std::uint32_t bits = 0;
        bool held = false;
        std::string text;  // the prefix, then the number's
        std::size_t prefix = 0;
    };
    std::vector<Place> places_;
};

}  // namespace rectifier::engine

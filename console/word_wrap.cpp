/*
 * Splits text at single spaces and refills lines greedily, measuring in characters rather than
 * bytes.
 */
#include "console/word_wrap.hpp"

#include <algorithm>

namespace rectifier {

namespace {

// The characters of UTF-8 text: every byte but a continuation byte starts one.
std::size_t columnsOf(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string wrapAtSpaces(std::string_view text, std::size_t columns, std::string_view lineBreak) {
    std::string lines;
    std::size_t lineColumns = 0;
    while (!text.empty()) {
        const std::string_view word = text.substr(0, text.find(' '));
        // The last word has no space after it, so the removal is capped at what is left.
        text.remove_prefix(std::min(text.size(), word.size() + 1));
        const std::size_t wordColumns = columnsOf(word);
        // The 1 is the joining space: "one two" takes 3 + 1 + 3 = 7 columns. An empty line takes a
        // word of any length.
        if (lineColumns > 0 && lineColumns + 1 + wordColumns > columns) {
            lines += lineBreak;
            lineColumns = 0;
        } else if (lineColumns > 0) {
            lines += ' ';
            ++lineColumns;
        }
        lines += word;
        lineColumns += wordColumns;
    }
    return lines;
}

}  // namespace rectifier

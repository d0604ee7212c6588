#pragma once
// The members of the last design's record as one text, each at its offset: the
// neighbouring designs of a sweep share most of their figures, and a run of members
// whose readings are those of the design before is copied whole, one copy for many
// members. A member's text is a function of its prefix and its reading alone (a
// number's bits, a name's characters), so the text is the one written afresh.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/figures.hpp"

namespace rectifier::engine {

class LastLineMembers {
public:
    // `prefixes`: each member's text before its value (a comma and a key).
    explicit LastLineMembers(std::vector<std::string> prefixes)
        : prefixes_(std::move(prefixes)),
          members_(prefixes_.size()),
          offsets_(prefixes_.size() + 1),
          lastOffsets_(prefixes_.size() + 1) {}

    // Appends each member k to `text`: its prefix, then what `appendValue(text,
    // reading)` appends for `readings[indices[k]]`.
    template <typename AppendValue>
    void append(std::string& text, const DesignReadings& readings, std::span<const std::size_t> indices,
                AppendValue&& appendValue) {
        line_.clear();
        std::size_t runStart = 0;  // the members of the last text still to copy
        std::size_t runEnd = 0;
        for (std::size_t k = 0; k < prefixes_.size(); ++k) {
            const FigureReading& reading = readings[indices[k]];
            Member& member = members_[k];
            if (member.sameAs(reading)) {
                offsets_[k] = line_.size() + (runEnd - runStart);
                runEnd = lastOffsets_[k + 1];
                continue;
            }
            line_.append(last_, runStart, runEnd - runStart);
            offsets_[k] = line_.size();
            line_ += prefixes_[k];
            appendValue(line_, reading);
            member.keep(reading);
            runStart = runEnd = lastOffsets_[k + 1];
        }
        line_.append(last_, runStart, runEnd - runStart);
        offsets_[prefixes_.size()] = line_.size();
        text += line_;
        std::swap(line_, last_);
        std::swap(offsets_, lastOffsets_);
    }

private:
    // What a member's text was written from: nothing yet, nothing, a number's bits or a name.
    struct Member {
        enum class Kind { Unwritten, None, Number, Name };
        Kind kind = Kind::Unwritten;
        std::uint64_t bits = 0;
        std::string name;

        bool sameAs(const FigureReading& reading) const {
            if (const auto* number = std::get_if<double>(&reading)) {
                return kind == Kind::Number && bits == __builtin_bit_cast(std::uint64_t, *number);
            }
            if (const auto* text = std::get_if<std::string_view>(&reading)) return kind == Kind::Name && name == *text;
            return kind == Kind::None;
        }
        void keep(const FigureReading& reading) {
            if (const auto* number = std::get_if<double>(&reading)) {
                kind = Kind::Number;
                bits = __builtin_bit_cast(std::uint64_t, *number);
            } else if (const auto* text = std::get_if<std::string_view>(&reading)) {
                kind = Kind::Name;
                name = *text;
            } else {
                kind = Kind::None;
            }
        }
    };

    std::vector<std::string> prefixes_;
    std::vector<Member> members_;
    std::vector<std::size_t> offsets_;  // of each member in `line_`, and its end
    std::vector<std::size_t> lastOffsets_;
    std::string line_;
    std::string last_;  // the last design's members
};

}  // namespace rectifier::engine

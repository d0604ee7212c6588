#pragma once
// The names the command line reads and writes: circuits, core types, faults.

#include <array>
#include <string>
#include <string_view>

#include "arith/runtime_error.hpp"
#include "console/code_page_866.hpp"
#include "engine/design_request.hpp"

namespace rectifier::engine {

// "half-wave", "centre-tap", "bridge", "doubler".
std::string_view circuitName(RectifierKind kind);

// The names of a core type, in one place for everything that reads or writes them.
struct CoreNames {
    CoreType core;
    std::string_view cyrillic;           // "ШЛ" (UTF-8), as the output names it
    std::string_view cyrillicLowerCase;  // "шл", accepted too
    std::string_view latin;              // "SHL": plain ASCII, accepted in any case
    std::string_view dialogueAnswer;     // "ШЛ" in code page 866, which gives the core factor
};

inline constexpr std::array<CoreNames, 3> coreTypes{{
    {CoreType::Shl, "ШЛ", "шл", "SHL", "ШЛ"_cp866},
    {CoreType::Ol, "ОЛ", "ол", "OL", "ОЛ"_cp866},
    {CoreType::Pl, "ПЛ", "пл", "PL", "ПЛ"_cp866},
}};
static_assert(coreTypes[0].core == CoreType::Shl && coreTypes[1].core == CoreType::Ol &&
                  coreTypes[2].core == CoreType::Pl,
              "namesOf finds a core type at its number");

const CoreNames& namesOf(CoreType core);

// The fault's message in lower case, as errors name it: "overflow".
std::string faultMessage(ErrorNumber number);

// The text with its Latin capitals in lower case; other bytes stay as they are.
std::string asciiLowerCase(std::string_view text);

}  // namespace rectifier::engine

#pragma once
// The conversion of a finished reply into the one field it must hold: a number for
// inputNumber, a text for inputText. Pure functions of the reply's bytes.

#include <optional>
#include <string>
#include <string_view>

#include "arith/numeric.hpp"
#include "arith/source_location.hpp"

namespace rectifier {

// The Single that a number reply gives, or nothing when the reply is not exactly one
// valid number field. A valid field whose value does not fit raises Overflow (6), or
// Type mismatch (13) for a "%" or "&" suffix that the number does not suit.
std::optional<Single> convertNumberReply(
    std::string_view reply, SourceLocation where = SourceLocation::current());

// The same conversion, always by the general path that convertNumberReply takes for
// every reply but the plain decimal ones ("12", "-0.381782"). For the tests that
// compare the two.
std::optional<Single> convertNumberReplyGenerally(
    std::string_view reply, SourceLocation where = SourceLocation::current());

// The text that a text reply gives, its bytes as typed, or nothing when the reply is
// not exactly one text field.
std::optional<std::string> convertTextReply(std::string_view reply);

}  // namespace rectifier

#pragma once
// The conversion of a finished reply into the one field it must hold: a number for
// inputNumber, a text for inputText. Pure functions of the reply's bytes.

#include <optional>
#include <string>
#include <string_view>

#include "arith/numeric.hpp"
#include "arith/source_location.hpp"

namespace rectifier {

// Whether `reply` is a plain decimal ("12", "-0.381782": an optional sign, then
// digits with at most one point, at most 15 digits, and nothing else), and then in
// `value` what the general conversion makes of its digits, correctly rounded to double.
bool plainDecimalReply(std::string_view reply, double& value);

// The same conversion as convertNumberReply, always by the general path that it
// takes for every reply but the plain decimal ones. For the tests that compare the two.
std::optional<Single> convertNumberReplyGenerally(std::string_view reply,
                                                  SourceLocation where = SourceLocation::current());

// A reply's double in the Single range as the Single nearest to it; a zero is always +0.
inline Single replySingle(double value) {
    const auto single = static_cast<Single>(value);
    return single == 0 ? Single{0} : single;
}

// The Single that a number reply gives, or nothing when the reply is not exactly one
// valid number field. A valid field whose value does not fit raises Overflow (6), or
// Type mismatch (13) for a "%" or "&" suffix that the number does not suit.
// Inline, so that a plain reply's Single reaches the caller in a register: below
// 10^15, it cannot overflow, and it raises no flag but inexact, which is no fault.
inline std::optional<Single> convertNumberReply(std::string_view reply,
                                                SourceLocation where = SourceLocation::current()) {
    double plain = 0;
    if (!plainDecimalReply(reply, plain)) return convertNumberReplyGenerally(reply, where);
    return replySingle(plain);
}

// The text that a text reply gives, its bytes as typed, or nothing when the reply is
// not exactly one text field.
std::optional<std::string> convertTextReply(std::string_view reply);

}  // namespace rectifier

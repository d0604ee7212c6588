#pragma once
// The one exception that carries a numbered run-time fault from where it arises
// (arithmetic, console) to the two places that catch it: the line input's reply
// conversion and the program entry's fault report.

#include <cstdint>
#include <exception>
#include <string>

#include "arith/source_location.hpp"

namespace rectifier {

enum class ErrorNumber : std::uint8_t {
    IllegalFunctionCall = 5,
    Overflow = 6,
    DivisionByZero = 11,
    TypeMismatch = 13,
    InputPastEndOfFile = 62,
};

// A stable name for a place in the program: the same call site always gives the
// same value, shown as four hex digits, a colon and four hex digits.
struct FaultLocation {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;

    static FaultLocation of(const SourceLocation& where);
    std::string text() const;  // "1A2B:03C4"
    friend bool operator==(const FaultLocation&, const FaultLocation&) = default;
};

class RuntimeError : public std::exception {
public:
    RuntimeError(ErrorNumber number, FaultLocation location) : number_(number), location_(location) {}

    ErrorNumber number() const { return number_; }
    FaultLocation location() const { return location_; }
    const char* what() const noexcept override { return "run-time error"; }

private:
    ErrorNumber number_;
    FaultLocation location_;
};

// Throws the RuntimeError for `number`, located at the caller.
[[noreturn]] void raiseRuntimeError(ErrorNumber number, SourceLocation where = SourceLocation::current());

}  // namespace rectifier

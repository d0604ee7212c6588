#include "console/reply_conversion.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "arith/runtime_error.hpp"
#include "console/code_page_866.hpp"

namespace rectifier {
namespace {

// What converting one reply gives: a value (compared by its bits), a refusal, or a fault.
struct Outcome {
    enum class Kind { Value, Invalid, Fault } kind = Kind::Invalid;
    // Bits tell apart what == on floats does not: 0 and -0 are equal as numbers but differ here as
    // 0x00000000 and 0x80000000.
    std::uint32_t bits = 0;
    // The defaulted comparison includes this member, so values and refusals must leave it at the
    // default or equal outcomes would compare unequal.
    ErrorNumber fault = ErrorNumber::Overflow;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome valueBits(std::uint32_t bits) { return {Outcome::Kind::Value, bits}; }
Outcome value(Single number) { return valueBits(std::bit_cast<std::uint32_t>(number)); }
Outcome invalid() { return {}; }
Outcome fault(ErrorNumber number) { return {Outcome::Kind::Fault, 0, number}; }

void PrintTo(const Outcome& outcome, std::ostream* out) {
    switch (outcome.kind) {
        case Outcome::Kind::Value:
            *out << "value " << std::bit_cast<Single>(outcome.bits) << " (bits 0x" << std::hex << outcome.bits
                 << std::dec << ")";
            break;
        case Outcome::Kind::Invalid: *out << "invalid"; break;
        case Outcome::Kind::Fault: *out << "fault " << static_cast<int>(outcome.fault); break;
    }
}

// What `convert` (convertNumberReply or the general path alone) makes of `reply`.
Outcome convertNumber(std::string_view reply, auto convert) {
    // Only RuntimeError counts as an outcome; an exception of another type leaves the function and
    // fails the test.
    try {
        const auto number = convert(reply, SourceLocation::current());
        return number ? value(*number) : invalid();
    } catch (const RuntimeError& error) {
        return fault(error.number());
    }
}

// Passing the bare function name to an `auto` parameter compiles only while convertNumberReply has
// no overloads.
Outcome convertNumber(std::string_view reply) { return convertNumber(reply, convertNumberReply); }

// Holds views, not copies: the replies must outlive the registered tests, as string literals do.
struct NumberCase {
    std::string_view reply;
    Outcome expected;
};

class NumberReply : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberReply, ConvertsAsWritten) {
    EXPECT_EQ(convertNumber(GetParam().reply), GetParam().expected) << "reply \"" << GetParam().reply << '"';
}

INSTANTIATE_TEST_SUITE_P(
    DecimalForms, NumberReply,
    testing::Values(NumberCase{"12", value(12)}, NumberCase{" 12 ", value(12)}, NumberCase{"1 2", value(12)},
                    NumberCase{"000012", value(12)}, NumberCase{".5", value(0.5f)}, NumberCase{"5.", value(5)},
                    NumberCase{"0.1", value(0.1f)}, NumberCase{"-0.000123", value(-0.000123f)},
                    NumberCase{"1e3", value(1000)}, NumberCase{"1D3", value(1000)}, NumberCase{"1d3", value(1000)},
                    NumberCase{"2E-1", value(0.2f)}, NumberCase{"1 E 3", value(1000)}, NumberCase{"1E", value(1)},
                    NumberCase{"1E-", value(1)}, NumberCase{"- 5", value(-5)}, NumberCase{"+7", value(7)}));

INSTANTIATE_TEST_SUITE_P(WithoutDigits, NumberReply,
                         testing::Values(NumberCase{"", valueBits(0)}, NumberCase{"   ", valueBits(0)},
                                         NumberCase{"-", valueBits(0)}, NumberCase{".", valueBits(0)},
                                         NumberCase{"+", valueBits(0)}, NumberCase{"E5", valueBits(0)},
                                         NumberCase{"-0", valueBits(0)}, NumberCase{"0E99999", valueBits(0)}));

INSTANTIATE_TEST_SUITE_P(NotOneField, NumberReply,
                         testing::Values(NumberCase{"0,1", invalid()}, NumberCase{"12,", invalid()},
                                         NumberCase{"abc", invalid()}, NumberCase{"12abc", invalid()},
                                         NumberCase{"1.5.3", invalid()}, NumberCase{"1-2", invalid()},
                                         NumberCase{"+-5", invalid()}, NumberCase{"1E3E4", invalid()},
                                         NumberCase{"12!!", invalid()}, NumberCase{"12! 3", invalid()},
                                         NumberCase{std::string_view("12\0", 3), invalid()}));

INSTANTIATE_TEST_SUITE_P(
    Suffixes, NumberReply,
    testing::Values(NumberCase{"12!", value(12)}, NumberCase{"12 !", value(12)}, NumberCase{"12#", value(12)},
                    NumberCase{"3%", value(3)}, NumberCase{"-32768%", value(-32768)},
                    NumberCase{"32768%", fault(ErrorNumber::TypeMismatch)},
                    NumberCase{"40000%", fault(ErrorNumber::TypeMismatch)},
                    NumberCase{"1.5%", fault(ErrorNumber::TypeMismatch)},
                    NumberCase{"1E2%", fault(ErrorNumber::TypeMismatch)},
                    NumberCase{"1E39%", fault(ErrorNumber::TypeMismatch)},
                    NumberCase{"123456789012345678901234567890%", fault(ErrorNumber::TypeMismatch)},
                    NumberCase{"123456&", value(123456)}, NumberCase{"1.5&", fault(ErrorNumber::TypeMismatch)},
                    NumberCase{"1E2&", fault(ErrorNumber::TypeMismatch)}));

INSTANTIATE_TEST_SUITE_P(
    RadixForms, NumberReply,
    testing::Values(NumberCase{"&H10", value(16)}, NumberCase{"&h1f", value(31)}, NumberCase{"&HFFFF", value(-1)},
                    NumberCase{"&H8000", value(-32768)}, NumberCase{"&H10000", value(65536)},
                    NumberCase{"&HFFFFFFFF", value(-1)}, NumberCase{"&H80000000", value(-2147483648.0f)},
                    NumberCase{"&H0000FFFFFFFF", value(-1)}, NumberCase{"&H100000000", invalid()},
                    NumberCase{"&17", value(15)}, NumberCase{"&O17", value(15)}, NumberCase{"&37777777777", value(-1)},
                    NumberCase{"&40000000000", invalid()}, NumberCase{"&8", invalid()}, NumberCase{"&H 10", invalid()},
                    NumberCase{"-&H10", invalid()}, NumberCase{"&HFFFF%", value(-1)},
                    NumberCase{"&H10000%", fault(ErrorNumber::TypeMismatch)}, NumberCase{"&H10 &", value(16)}));

// Decimal to double correctly rounded from at most 18 digits, then to the nearest Single.
INSTANTIATE_TEST_SUITE_P(
    Rounding, NumberReply,
    testing::Values(NumberCase{"16777217", value(16777216)},  // halfway: to the even neighbour
                    NumberCase{"16777219", value(16777220)},
                    NumberCase{"1.00000017881393432",
                               valueBits(0x3f800002)},  // just below a halfway, double makes it one
                    NumberCase{"1.00000005960464478", valueBits(0x3f800000)},
                    NumberCase{"1.0000000596046449", valueBits(0x3f800001)},
                    NumberCase{"1.0000000596046448865", valueBits(0x3f800000)},  // digits 19 on are dropped
                    NumberCase{"1.000000059604644886412927462515654042364", valueBits(0x3f800000)},
                    NumberCase{"12345678901234567890", valueBits(0x5f2b54aa)},  // dropped digits still count as places
                    NumberCase{"12345678901234567890.12345678901234567890", valueBits(0x5f2b54aa)},
                    NumberCase{"&H7FFFFFFF", value(2147483648.0f)}));

INSTANTIATE_TEST_SUITE_P(RangeLimits, NumberReply,
                         testing::Values(NumberCase{"3.4028235E38", valueBits(0x7f7fffff)},
                                         NumberCase{"-3.4028235E38", valueBits(0xff7fffff)},
                                         NumberCase{"3.40282356779733642E38", valueBits(0x7f7fffff)},
                                         NumberCase{"3.40282356779733643E38", fault(ErrorNumber::Overflow)},
                                         NumberCase{"3.4028236E38", fault(ErrorNumber::Overflow)},
                                         NumberCase{"1E39", fault(ErrorNumber::Overflow)},
                                         NumberCase{"-1E39", fault(ErrorNumber::Overflow)},
                                         NumberCase{"1E400", fault(ErrorNumber::Overflow)},
                                         NumberCase{"1E99999999999", fault(ErrorNumber::Overflow)},
                                         NumberCase{"1E-40", valueBits(0x000116c2)},
                                         NumberCase{"-1E-40", valueBits(0x800116c2)},
                                         NumberCase{"1E-45", valueBits(0x00000001)}, NumberCase{"1E-50", valueBits(0)},
                                         NumberCase{"-1E-50", valueBits(0)}, NumberCase{"1E-400", valueBits(0)},
                                         NumberCase{"-1E-99999999999", valueBits(0)}));

// Plain decimal replies, random and at the edges of what the plain path takes,
// give the general conversion's bits; so do the replies just past those edges.
TEST(PlainNumberReply, GivesTheGeneralConversionsValue) {
    std::vector<std::string> replies = {"0",
                                        "-0",
                                        "+0",
                                        ".",
                                        "-",
                                        "5.",
                                        ".5",
                                        "+.25",
                                        "-.000",
                                        "999999999999999",
                                        "9999999999999999",
                                        "0.000000000000001",
                                        "1.00000000000000",
                                        "123456789012345.",
                                        "12.34.5",
                                        "1 2",
                                        "1e5",
                                        "0.100000001490116",
                                        "16777217",
                                        "33554431.5",
                                        "1%",
                                        "&H10"};
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::string reply = i % 3 == 0 ? "-" : "";
        const int length = static_cast<int>(random() % 15) + 1;
        for (int d = 0; d < length; ++d) reply += static_cast<char>('0' + random() % 10);
        const auto point = random() % (static_cast<unsigned>(length) + 2);
        if (point <= static_cast<unsigned>(length)) reply.insert(reply.size() - point, 1, '.');
        replies.push_back(reply);
    }
    for (const std::string& reply : replies) {
        ASSERT_EQ(convertNumber(reply), convertNumber(reply, convertNumberReplyGenerally)) << '"' << reply << '"';
    }
}

// An empty optional means refused, whereas "" is an accepted empty text.
struct TextCase {
    std::string_view reply;
    std::optional<std::string_view> expected;
};

class TextReply : public testing::TestWithParam<TextCase> {};

TEST_P(TextReply, ConvertsAsWritten) {
    const auto text = convertTextReply(GetParam().reply);
    // Must be an ASSERT: the comparison below dereferences the expected text, which is present
    // only if both sides agree here.
    ASSERT_EQ(text.has_value(), GetParam().expected.has_value()) << "reply \"" << GetParam().reply << '"';
    if (text) {
        EXPECT_EQ(*text, *GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, TextReply,
                         testing::Values(TextCase{"  ПЛ  "_cp866, "ПЛ"_cp866}, TextCase{"ШЛ, ОЛ"_cp866, std::nullopt},
                                         TextCase{"\"ШЛ, ОЛ\""_cp866, "ШЛ, ОЛ"_cp866},
                                         TextCase{" \"ПЛ"_cp866, "ПЛ"_cp866}, TextCase{"\"ПЛ\"  "_cp866, "ПЛ"_cp866},
                                         TextCase{"\"ПЛ\" X"_cp866, std::nullopt}, TextCase{"пл"_cp866, "пл"_cp866},
                                         TextCase{"A\"B ", "A\"B"}, TextCase{"\x01 x", "\x01 x"}, TextCase{"", ""},
                                         TextCase{"   ", ""}, TextCase{"\"\"", ""}));

}  // namespace
}  // namespace rectifier

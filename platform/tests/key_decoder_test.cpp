#include "platform/key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rectifier::platform {
namespace {

using namespace std::chrono_literals;
using Clock = KeyDecoder::Clock;

// The clock's epoch serves as time zero. Only differences between time points matter here, and the
// real clock is never read.
const Clock::time_point start{};
constexpr Key other = Key::named(KeyName::Other);
constexpr Key esc = Key::character(27);

// Codes above 127 are code page 866 bytes, not Unicode: the letter П is expected as ch(0x8F).
Key ch(std::uint8_t code) { return Key::character(code); }
Key named(KeyName name) { return Key::named(name); }
Key fn(std::uint8_t number) { return Key::function(number); }

// Shows each key as a pair of numbers, so a control character stays readable in a failure message:
// the second number of an 'x' is 120.
std::string describe(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& key : keys) {
        text += "(" + std::to_string(static_cast<int>(key.name)) + "," + std::to_string(key.code) + ")";
    }
    return text;
}

// Every key decoded so far.
std::vector<Key> drain(KeyDecoder& decoder) {
    // Keys are taken out as they are read, so a second drain() of the same decoder gives only the
    // keys completed since the first.
    std::vector<Key> keys;
    while (const auto key = decoder.nextKey()) keys.push_back(*key);
    return keys;
}

// Feeds all bytes at the same instant, as one read from the terminal.
void feedAll(KeyDecoder& decoder, std::string_view bytes, Clock::time_point at) {
    // The view carries its length, so a NUL byte inside it is fed like the others; the row
    // ctrl_letters begins with one.
    for (const char byte : bytes) decoder.feed(static_cast<std::uint8_t>(byte), at);
}

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::vector<Key> keys;
};

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

// The bytes of one read give exactly these keys, and nothing is left waiting.
TEST_P(DecodeTable, GivesTheKeys) {
    KeyDecoder decoder;
    feedAll(decoder, GetParam().bytes, start);
    const auto keys = drain(decoder);
    EXPECT_EQ(keys, GetParam().keys) << GetParam().what << ": got " << describe(keys);
    // A deadline here would mean the decoder still waits for more bytes. Input that ends in
    // mid-sequence therefore belongs in TimeoutTable.
    EXPECT_FALSE(decoder.deadline()) << GetParam().what;
}

// Names each row of a table after its case.
std::string caseName(const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.what; }

INSTANTIATE_TEST_SUITE_P(
    Characters, DecodeTable,
    ::testing::Values(DecodeCase{"printable", "a Z~0", {ch('a'), ch(' '), ch('Z'), ch('~'), ch('0')}},
                      DecodeCase{"backspace", "\x7f\x08", {ch(8), ch(8)}},
                      DecodeCase{"enter_ctrlj_tab", "\r\n\t", {ch(13), ch(10), ch(9)}},
                      DecodeCase{"ctrl_letters",
                                 std::string("\0\x01\x03\x14\x1c\x1d\x1f", 7),
                                 {ch(0), ch(1), ch(3), ch(20), ch(28), ch(29), ch(31)}},
                      DecodeCase{"cyrillic", "ПЛпл", {ch(0x8F), ch(0x8B), ch(0xAF), ch(0xAB)}},
                      DecodeCase{"yo", "ёЁ", {ch(0xF1), ch(0xF0)}},
                      DecodeCase{"signs", "°№\u00a0", {ch(0xF8), ch(0xFC), ch(0xFF)}},
                      DecodeCase{"no_cp866_byte", "€\U0001F600ä", {other, other, other}},
                      DecodeCase{"c1_control_code_point", "\xc2\x85x", {other, ch('x')}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(InvalidUtf8, DecodeTable,
                         ::testing::Values(DecodeCase{"stray_continuation", "\x80x", {other, ch('x')}},
                                           DecodeCase{"overlong_two_bytes", "\xc0\xafx", {other, ch('x')}},
                                           DecodeCase{"overlong_three_bytes", "\xe0\x80\xafx", {other, ch('x')}},
                                           DecodeCase{"overlong_four_bytes", "\xf0\x82\x82\xacx", {other, ch('x')}},
                                           DecodeCase{"surrogate", "\xed\xa0\x80x", {other, ch('x')}},
                                           DecodeCase{"past_10ffff", "\xf4\x90\x80\x80x", {other, ch('x')}},
                                           DecodeCase{"five_byte_form", "\xf8\x88\x80\x80\x80x", {other, ch('x')}},
                                           DecodeCase{"ff", "\xffx", {other, ch('x')}},
                                           DecodeCase{"cut_by_ascii", "\xd0x", {other, ch('x')}},
                                           DecodeCase{"cut_by_lead", "\xe2\x82П", {other, ch(0x8F)}},
                                           DecodeCase{"cut_by_sequence", "\xd0\x1b[D", {other, named(KeyName::Left)}},
                                           DecodeCase{"cut_by_enter", "\xf0\x9f\r", {other, ch(13)}}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(
    EditingKeys, DecodeTable,
    ::testing::Values(
        DecodeCase{"csi_arrows",
                   "\x1b[A\x1b[B\x1b[C\x1b[D",
                   {named(KeyName::Up), named(KeyName::Down), named(KeyName::Right), named(KeyName::Left)}},
        DecodeCase{"ss3_arrows",
                   "\x1bOA\x1bOB\x1bOC\x1bOD",
                   {named(KeyName::Up), named(KeyName::Down), named(KeyName::Right), named(KeyName::Left)}},
        DecodeCase{"home",
                   "\x1b[H\x1bOH\x1b[1~\x1b[7~",
                   {named(KeyName::Home), named(KeyName::Home), named(KeyName::Home), named(KeyName::Home)}},
        DecodeCase{"end",
                   "\x1b[F\x1bOF\x1b[4~\x1b[8~",
                   {named(KeyName::End), named(KeyName::End), named(KeyName::End), named(KeyName::End)}},
        DecodeCase{"insert_delete_pages",
                   "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
                   {named(KeyName::Insert), named(KeyName::Delete), named(KeyName::PageUp), named(KeyName::PageDown)}},
        DecodeCase{"explicit_no_modifier", "\x1b[1;1D\x1b[3;1~", {named(KeyName::Left), named(KeyName::Delete)}},
        DecodeCase{"shift_tab", "\x1b[Z", {named(KeyName::ShiftTab)}},
        DecodeCase{
            "keypad_application_mode", "\x1bOp\x1bOy\x1bOn\x1bOk\x1bOM", {ch('0'), ch('9'), ch('.'), ch('+'), ch(13)}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, DecodeTable,
    ::testing::Values(
        DecodeCase{"ss3_f1_f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {fn(1), fn(2), fn(3), fn(4)}},
        DecodeCase{"vt_f1_f5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {fn(1), fn(2), fn(3), fn(4), fn(5)}},
        DecodeCase{"linux_f1_f5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {fn(1), fn(2), fn(3), fn(4), fn(5)}},
        DecodeCase{"f6_f12",
                   "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
                   {fn(6), fn(7), fn(8), fn(9), fn(10), fn(11), fn(12)}},
        DecodeCase{"gaps_in_numbering", "\x1b[16~\x1b[22~\x1b[25~\x1b[9~", {other, other, other, other}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Modifiers, DecodeTable,
    ::testing::Values(
        DecodeCase{
            "xterm_ctrl",
            "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F",
            {named(KeyName::CtrlLeft), named(KeyName::CtrlRight), named(KeyName::CtrlHome), named(KeyName::CtrlEnd)}},
        DecodeCase{
            "tilde_ctrl",
            "\x1b[7;5~\x1b[8;5~\x1b[1;5~\x1b[4;5~",
            {named(KeyName::CtrlHome), named(KeyName::CtrlEnd), named(KeyName::CtrlHome), named(KeyName::CtrlEnd)}},
        DecodeCase{"old_xterm_ctrl", "\x1b[5D\x1bO5C", {named(KeyName::CtrlLeft), named(KeyName::CtrlRight)}},
        DecodeCase{
            "rxvt_ctrl",
            "\x1bOd\x1bOc\x1b[7^\x1b[8^",
            {named(KeyName::CtrlLeft), named(KeyName::CtrlRight), named(KeyName::CtrlHome), named(KeyName::CtrlEnd)}},
        DecodeCase{"ctrl_enter", "\x1b[13;5u\x1b[27;5;13~", {named(KeyName::CtrlEnter), named(KeyName::CtrlEnter)}},
        DecodeCase{"without_a_meaning",
                   "\x1b[1;2D\x1b[1;3C\x1b[1;6D\x1b[1;5A\x1b[3;5~\x1b[1;2P\x1b[15;5~\x1bO5P\x1bOa\x1b[2^",
                   {other, other, other, other, other, other, other, other, other, other}},
        DecodeCase{"rxvt_shift", "\x1b[7$\x1b[3$x", {other, other, ch('x')}},
        DecodeCase{"alt_letters",
                   "\x1bx\x1b"
                   "1\x1b\x7f\x1b\x08\x1bП",
                   {other, other, other, other, other}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    UnknownSequences, DecodeTable,
    ::testing::Values(DecodeCase{"erase_display", "\x1b[2J", {other}},
                      DecodeCase{"private_marker", "\x1b[?1;2cx", {other, ch('x')}},
                      DecodeCase{"sgr_mouse", "\x1b[<0;10;5Mx", {other, ch('x')}},
                      DecodeCase{"intermediate_byte", "\x1b[1 qx", {other, ch('x')}},
                      DecodeCase{"too_many_parameters", "\x1b[1;2;3;4Dx", {other, ch('x')}},
                      DecodeCase{"huge_parameter", "\x1b[99999999999999999999~x", {other, ch('x')}},
                      DecodeCase{"ss3_unknown_final", "\x1bOzx", {other, ch('x')}},
                      DecodeCase{"linux_unknown_final", "\x1b[[Zx", {other, ch('x')}},
                      DecodeCase{"osc_answer_bel", "\x1b]11;rgb:0000/0000/0000\x07x", {ch('x')}},
                      DecodeCase{"osc_answer_st", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", {ch('x')}},
                      DecodeCase{"dcs_answer", "\x1bP1$r0m\x1b\\x", {ch('x')}},
                      DecodeCase{"too_long", "\x1b[" + std::string(40, '1') + "mx", {other, ch('x')}},
                      DecodeCase{"too_long_cut_by_enter", "\x1b[" + std::string(40, ';') + "\r", {other, ch(13)}},
                      DecodeCase{"bracketed_paste", "\x1b[200~1.5\x1b[201~", {ch('1'), ch('.'), ch('5')}},
                      DecodeCase{"late_position_report", "\x1b[12;40R7", {ch('7')}}),
    caseName);

// A byte that cannot continue what was started is not swallowed with it.
INSTANTIATE_TEST_SUITE_P(CutShort, DecodeTable,
                         ::testing::Values(DecodeCase{"esc_esc_sequence", "\x1b\x1b[D", {esc, named(KeyName::Left)}},
                                           DecodeCase{"esc_enter", "\x1b\r", {esc, ch(13)}},
                                           DecodeCase{"esc_ctrl_c", "\x1b\x03", {esc, ch(3)}},
                                           DecodeCase{"csi_cut_by_ctrl_c", "\x1b[1;\x03", {other, ch(3)}},
                                           DecodeCase{"csi_cut_by_esc", "\x1b[1\x1b[D", {other, named(KeyName::Left)}},
                                           DecodeCase{"csi_cut_by_letter_byte", "\x1b[1\xd0\x9f", {other, ch(0x8F)}},
                                           DecodeCase{"ss3_cut_by_enter", "\x1bO\r", {other, ch(13)}},
                                           DecodeCase{"linux_cut_by_tab", "\x1b[[\t", {other, ch(9)}},
                                           DecodeCase{"osc_cut_by_enter", "\x1b]12\r", {other, ch(13)}},
                                           DecodeCase{
                                               "osc_cut_by_sequence", "\x1b]12\x1b[D", {other, named(KeyName::Left)}}),
                         caseName);

// A lone ESC is Esc only once its deadline has passed without another byte.
TEST(EscapeTimeout, LoneEscIsEscAtTheDeadline) {
    KeyDecoder decoder;
    decoder.feed(27, start);
    ASSERT_EQ(decoder.deadline(), start + KeyDecoder::escapeTimeout);
    // One millisecond early nothing happens, while a call at exactly the deadline releases the
    // key: the limit is inclusive.
    decoder.timeout(start + KeyDecoder::escapeTimeout - 1ms);
    EXPECT_EQ(decoder.nextKey(), std::nullopt);
    decoder.timeout(start + KeyDecoder::escapeTimeout);
    EXPECT_EQ(drain(decoder), std::vector<Key>{esc});
    EXPECT_EQ(decoder.deadline(), std::nullopt);
}

// The wait for the next byte, in whole milliseconds rounded up: never past the deadline.
TEST(EscapeTimeout, WaitLastsUntilTheDeadlineRoundedUp) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.millisecondsToDeadline(start), -1) << "nothing pending: no limit";
    decoder.feed(27, start);
    EXPECT_EQ(decoder.millisecondsToDeadline(start), 50);
    // Half a millisecond is left and counts as 1. Rounded down to 0, it would make a waiting loop
    // spin until the deadline.
    EXPECT_EQ(decoder.millisecondsToDeadline(start + 49500us), 1);
    // A deadline 30 ms in the past gives 0, not a negative number, since -1 already stands for no
    // limit.
    EXPECT_EQ(decoder.millisecondsToDeadline(start + 80ms), 0);
}

TEST(EscapeTimeout, SequenceInTimeIsOneKey) {
    KeyDecoder decoder;
    decoder.feed(27, start);
    decoder.feed('[', start + 20ms);
    // 55 ms is past the first deadline at 50 ms but before the one that '[' set, at 20 + 50 = 70
    // ms.
    decoder.timeout(start + 55ms);  // the deadline follows the last byte
    decoder.feed('D', start + 60ms);
    EXPECT_EQ(drain(decoder), std::vector<Key>{named(KeyName::Left)});
}

TEST(EscapeTimeout, KeyAfterLoneEscIsNotSwallowed) {
    KeyDecoder decoder;
    decoder.feed(27, start);
    decoder.timeout(start + 50ms);
    decoder.feed('x', start + 200ms);
    EXPECT_EQ(drain(decoder), (std::vector<Key>{esc, ch('x')}));
}

// Bytes read after the deadline, when nobody called timeout(), were typed later.
TEST(EscapeTimeout, LateByteEndsThePendingEsc) {
    KeyDecoder decoder;
    decoder.feed(27, start);
    // The first byte arrives 950 ms after the deadline, so feed() itself must end the old ESC
    // before it looks at x; otherwise the two would join as Alt-x. The second ESC and its [D share
    // one instant and still form Left.
    feedAll(decoder, "x\x1b[D", start + 1s);
    EXPECT_EQ(drain(decoder), (std::vector<Key>{esc, ch('x'), named(KeyName::Left)}));
}

TEST(EscapeTimeout, EscEscGivesEscAndWaitsWithTheSecond) {
    KeyDecoder decoder;
    feedAll(decoder, "\x1b\x1b", start);
    EXPECT_EQ(drain(decoder), std::vector<Key>{esc});
    // The second ESC could have begun a sequence, as in the row esc_esc_sequence, so it becomes a
    // key only when its own wait runs out.
    decoder.timeout(start + 50ms);
    EXPECT_EQ(drain(decoder), std::vector<Key>{esc});
}

struct CutCase {
    const char* what;
    std::string bytes;
    std::vector<Key> keys;
};

class TimeoutTable : public ::testing::TestWithParam<CutCase> {};

// Whatever the timeout cuts short is one key, and the next key typed is decoded afresh.
TEST_P(TimeoutTable, EndsThePendingInput) {
    KeyDecoder decoder;
    feedAll(decoder, GetParam().bytes, start);
    decoder.timeout(start + 50ms);
    // D is the telling byte here: had ESC [ or ESC O survived the timeout, it would complete Left
    // instead of giving a letter.
    decoder.feed('D', start + 300ms);
    auto expected = GetParam().keys;
    expected.push_back(ch('D'));
    EXPECT_EQ(drain(decoder), expected) << GetParam().what;
    EXPECT_EQ(decoder.deadline(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Pending, TimeoutTable,
                         ::testing::Values(CutCase{"alt_bracket", "\x1b[", {other}}, CutCase{"alt_o", "\x1bO", {other}},
                                           CutCase{"csi_parameters", "\x1b[1;5", {other}},
                                           CutCase{"linux", "\x1b[[", {other}}, CutCase{"utf8_lead", "\xd0", {other}},
                                           CutCase{"utf8_two_of_three", "\xe2\x82", {other}},
                                           CutCase{"open_osc", "\x1b]", {other}}, CutCase{"open_dcs", "\x1bP", {other}},
                                           CutCase{"esc_in_open_string", "\x1b]1\x1b", {other, esc}},
                                           CutCase{"overlong_sequence", "\x1b[" + std::string(40, '1'), {other}}),
                         [](const auto& instance) { return std::string(instance.param.what); });

// Typed slowly, one byte per millisecond, ESC [ 2 J is still never text.
TEST(EscapeTimeout, EraseSequenceIsNeverTyped) {
    KeyDecoder decoder;
    auto at = start;
    for (const char byte : std::string_view("\x1b[2J")) {
        // Each call comes 1 ms after the previous byte, far short of 50 ms, so it must not release
        // the pending ESC.
        decoder.timeout(at);
        decoder.feed(static_cast<std::uint8_t>(byte), at);
        at += 1ms;
    }
    EXPECT_EQ(drain(decoder), std::vector<Key>{other});
}

TEST(KeyDecoderClear, ForgetsKeysAndPartialSequence) {
    KeyDecoder decoder;
    feedAll(decoder, "ab\x1b[1;", start);
    decoder.clear();
    EXPECT_EQ(decoder.deadline(), std::nullopt);
    // With the partial ESC [ 1 ; forgotten, D is an ordinary letter instead of that sequence's
    // final byte.
    decoder.feed('D', start);
    EXPECT_EQ(drain(decoder), std::vector<Key>{ch('D')});
}

// Random bytes, biased towards the ones that start or continue sequences: every key is
// well formed, and after a timeout the decoder is ready for the next key.
TEST(KeyDecoderRobustness, RandomBytesNeverLeaveItStuck) {
    constexpr std::string_view interesting = "\x1b[O];P~$^0159\x07\\\r\x7f\xd0\x9f\xe2\x82\xac\xf0\xed\xc0\x80";
    // The fixed seed makes a failing round repeat, so the number in the message is enough to find
    // it again.
    std::mt19937 random(866);
    for (int round = 0; round < 20000; ++round) {
        KeyDecoder decoder;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            const auto byte = random() % 2 ? static_cast<std::uint8_t>(interesting[random() % interesting.size()])
                                           : static_cast<std::uint8_t>(random());
            decoder.feed(byte, start);
        }
        // The bytes were all fed at `start`, so a pending deadline can be no later than this and z
        // cannot be taken into an unfinished sequence.
        decoder.timeout(start + 50ms);
        decoder.feed('z', start + 50ms);
        const auto keys = drain(decoder);
        // Must stop the test on failure, because back() on an empty vector is undefined.
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.back(), ch('z')) << "round " << round;
        for (const Key& key : keys) {
            // Relies on the order of the enumerators: a KeyName declared after Other would fail
            // here once it was decoded.
            ASSERT_LE(key.name, KeyName::Other);
            if (key.name == KeyName::Function) {
                ASSERT_TRUE(key.code >= 1 && key.code <= 12);
            } else if (key.name != KeyName::Character) {
                ASSERT_EQ(key.code, 0);
            }
        }
    }
}

}  // namespace
}  // namespace rectifier::platform

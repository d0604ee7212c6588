// The software Extended against the x87 unit, bit for bit and flag for flag: every
// arithmetic operation on random operands of every class, and the elementary
// functions over the arguments the formulas give them.
//
//   extended_differential [quick|ci|long] [--threads=N]
//
// quick (the unit-test run) takes about a second, ci about 30 s on two cores with at
// least 10 million operand pairs an operation, long (a thousand million pairs an
// operation) about a quarter of an hour on eight.
// Prints one line per operation, and the operands and both outcomes of the first
// difference an operation meets; exits 1 if any operation differs.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "arith/extended_format.hpp"
#include "arith/power.hpp"
#include "arith/tests/differential/operands.hpp"
#include "arith/tests/differential/x87_operations.hpp"
#include "arith/trigonometry.hpp"

namespace rectifier::differential {
namespace {

using Hardware = ExtendedFormat<long double>;
using Soft = ExtendedFormat<SoftExtended>;

// The x87 flags as the software type's bits.
unsigned hardwareFlags() {
    const unsigned raised = x87::flags();
    return ((raised & Hardware::invalidFlag) != 0 ? Soft::invalidFlag : 0u) |
           ((raised & Hardware::divisionByZeroFlag) != 0 ? Soft::divisionByZeroFlag : 0u) |
           ((raised & Hardware::overflowFlag) != 0 ? Soft::overflowFlag : 0u);
}

// A result with the flags it raised. NaNs match whatever their payload: a NaN is a
// fault of the model before it can reach any value.
struct Outcome {
    ExtendedBits value;
    unsigned flags = 0;
};

bool same(const Outcome& a, const Outcome& b) {
    return a.flags == b.flags && (a.value == b.value || (isNaN(a.value) && isNaN(b.value)));
}

std::string text(ExtendedBits x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04x:%016llx (%.21Lg)", x.signAndExponent,
                  static_cast<unsigned long long>(x.significand), toHardware(x));
    return buffer;
}

// The operands of one trial (integers, Singles and powers as the Extended they equal),
// turned into text only for a difference.
struct Operands {
    ExtendedBits value[2];
    int count = 0;

    void set(ExtendedBits a) { *this = {{a, {}}, 1}; }
    void set(ExtendedBits a, ExtendedBits b) { *this = {{a, b}, 2}; }
    std::string text() const {
        return count == 1 ? differential::text(value[0])
                          : differential::text(value[0]) + ", " + differential::text(value[1]);
    }
};

// Runs an operation's trials on several threads and remembers the first difference.
class Operation {
public:
    // One trial: draws its operands from the source into `operands` and returns the
    // x87 and software outcomes.
    using Trial = std::function<std::pair<Outcome, Outcome>(OperandSource&, Operands& operands)>;

    Operation(std::string name, Trial trial) : name_(std::move(name)), trial_(std::move(trial)) {}

    bool run(std::uint64_t trials, int threads) {
        std::atomic<bool> failed{false};
        std::mutex reportLock;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                Hardware::installEnvironment();
                OperandSource source(0x5eed0000u + static_cast<std::uint64_t>(t) * 7919 +
                                     std::hash<std::string>{}(name_));
                Operands operands;
                for (std::uint64_t i = t; i < trials && !failed; i += static_cast<std::uint64_t>(threads)) {
                    const auto [hardware, soft] = trial_(source, operands);
                    if (!same(hardware, soft)) {
                        const std::lock_guard<std::mutex> lock(reportLock);
                        if (!failed.exchange(true)) {
                            std::printf("%s differs for %s\n  x87      %s flags %u\n  software %s flags %u\n",
                                        name_.c_str(), operands.text().c_str(), text(hardware.value).c_str(),
                                        hardware.flags, text(soft.value).c_str(), soft.flags);
                        }
                    }
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        std::printf("%-28s %12llu %s\n", name_.c_str(), static_cast<unsigned long long>(trials),
                    failed ? "DIFFERENT" : "identical");
        return !failed;
    }

private:
    std::string name_;
    Trial trial_;
};

// The outcome of `hardware` and of `soft` on the same operand values.
template <typename HardwareCall, typename SoftCall>
std::pair<Outcome, Outcome> outcomes(HardwareCall hardware, SoftCall soft) {
    x87::clearFlags();
    const long double h = hardware();
    const unsigned hFlags = hardwareFlags();
    clearSoftExtendedFlags();
    const SoftExtended s = soft();
    const unsigned sFlags = softExtendedFlags();
    return {Outcome{bitsOf(h), hFlags}, Outcome{bitsOf(s), sFlags}};
}

ExtendedBits floatBits(float x) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return {bits, 0};  // compared as a pattern; a float NaN never has the Extended NaN form
}

Operation binary(std::string name, long double (*hardware)(long double, long double),
                 SoftExtended (*soft)(SoftExtended, SoftExtended)) {
    return {std::move(name), [hardware, soft](OperandSource& source, Operands& operands) {
                const ExtendedBits a = source.any();
                const ExtendedBits b = source.below(2) == 0 ? source.relatedTo(a) : source.any();
                operands.set(a, b);
                return outcomes([&] { return hardware(toHardware(a), toHardware(b)); },
                                [&] { return soft(toSoft(a), toSoft(b)); });
            }};
}

Operation unary(std::string name, long double (*hardware)(long double), SoftExtended (*soft)(SoftExtended),
                ExtendedBits (*operand)(OperandSource&)) {
    return {std::move(name), [hardware, soft, operand](OperandSource& source, Operands& operands) {
                const ExtendedBits a = operand(source);
                operands.set(a);
                return outcomes([&] { return hardware(toHardware(a)); }, [&] { return soft(toSoft(a)); });
            }};
}

ExtendedBits anyOperand(OperandSource& source) { return source.any(); }

// Values with integer and fraction bits, halves among them, for the integer part and
// rounding to an integer; any other operand half of the time.
ExtendedBits withFraction(OperandSource& source) {
    if (source.below(2) == 0) {
        return source.any();
    }
    const long double whole = static_cast<long double>(source.anyInteger() >> source.below(60));
    const long double fraction = source.below(4) == 0 ? 0.5L : static_cast<long double>(source.bits() >> 11) * 0x1p-53L;
    return bitsOf(whole + (whole < 0 ? -fraction : fraction));
}

// Angles of the formulas: random ones from 0 to 2.3 radians (either sign), the Single
// angles the solver forms from its degrees and their doubles, and tiny ones; now and
// then any operand at all (huge angles, infinities, NaNs).
ExtendedBits angle(OperandSource& source) {
    switch (source.below(5)) {
        case 4: return source.any();
        case 0: {
            const long double x = static_cast<long double>(source.bits()) * 0x1p-64L * 2.3L;
            return bitsOf(source.below(2) == 0 ? x : -x);
        }
        case 1: {
            const float degrees = static_cast<float>(static_cast<long double>(source.bits()) * 0x1p-64L * 64);
            return bitsOf(
                static_cast<long double>(static_cast<float>((static_cast<long double>(degrees) * 3.14159f) / 180)));
        }
        case 2:
            return bitsOf(2 * static_cast<long double>(
                                  static_cast<float>(static_cast<long double>(source.bits()) * 0x1p-64L * 1.2L)));
        default:
            return bitsOf(std::ldexp(static_cast<long double>(source.bits() | 1) * 0x1p-64L,
                                     -static_cast<int>(source.below(50))));
    }
}

// Bases of the fourth root: from about 1E-76 to 1E92 as Single inputs give them, and
// any positive Extended.
ExtendedBits base(OperandSource& source) {
    if (source.below(4) == 0) {
        ExtendedBits x = source.any();
        x.signAndExponent &= 0x7FFF;
        return x;
    }
    const long double m = static_cast<long double>(source.bits() | (std::uint64_t{1} << 63)) * 0x1p-64L;
    return bitsOf(std::ldexp(m, static_cast<int>(source.below(560)) - 253));
}

std::vector<Operation> arithmetic() {
    std::vector<Operation> operations;
    operations.push_back(binary("addition", x87::add, [](SoftExtended a, SoftExtended b) { return a + b; }));
    operations.push_back(binary("subtraction", x87::subtract, [](SoftExtended a, SoftExtended b) { return a - b; }));
    operations.push_back(binary("multiplication", x87::multiply, [](SoftExtended a, SoftExtended b) { return a * b; }));
    operations.push_back(binary("division", x87::divide, [](SoftExtended a, SoftExtended b) { return a / b; }));
    operations.push_back(unary("square root", x87::squareRoot, squareRootOf, anyOperand));
    operations.push_back(unary("integer part", x87::floor, floorOf, withFraction));
    operations.push_back(unary("nearest integer", x87::nearestInteger, nearestIntegerOf, withFraction));
    operations.push_back(
        {"comparison", [](OperandSource& source, Operands& operands) {
             const ExtendedBits a = source.any();
             const ExtendedBits b = source.below(2) == 0 ? source.relatedTo(a) : source.any();
             operands.set(a, b);
             const int soft = [&] {
                 const std::partial_ordering order = toSoft(a) <=> toSoft(b);
                 return order < 0 ? -1 : (order == 0 ? 0 : (order > 0 ? 1 : 2));
             }();
             return std::pair{Outcome{{static_cast<std::uint64_t>(x87::compare(toHardware(a), toHardware(b))), 0}, 0},
                              Outcome{{static_cast<std::uint64_t>(soft), 0}, 0}};
         }});
    operations.push_back({"rounding to Single", [](OperandSource& source, Operands& operands) {
                              const ExtendedBits a = source.any();
                              operands.set(a);
                              x87::clearFlags();
                              const float h = x87::toSingle(toHardware(a));
                              const unsigned hFlags = hardwareFlags();
                              clearSoftExtendedFlags();
                              const auto s = static_cast<float>(toSoft(a));
                              const unsigned sFlags = softExtendedFlags();
                              return std::pair{Outcome{floatBits(h), hFlags}, Outcome{floatBits(s), sFlags}};
                          }});
    operations.push_back({"widening a Single", [](OperandSource& source, Operands& operands) {
                              const float x = source.anySingle();
                              operands.set(bitsOf(static_cast<long double>(x)));
                              return outcomes([&] { return x87::fromSingle(x); }, [&] { return SoftExtended{x}; });
                          }});
    operations.push_back({"widening an integer", [](OperandSource& source, Operands& operands) {
                              const long long x = source.anyInteger();
                              operands.set(bitsOf(static_cast<long double>(x)));
                              return outcomes([&] { return x87::fromInteger(x); }, [&] { return SoftExtended{x}; });
                          }});
    operations.push_back({"scaling by 2^n", [](OperandSource& source, Operands& operands) {
                              const ExtendedBits a = source.any();
                              const int power = static_cast<int>(source.below(2 * 16500)) - 16500;
                              operands.set(a, bitsOf(static_cast<long double>(power)));
                              return outcomes([&] { return x87::scaled(toHardware(a), power); },
                                              [&] { return scaledByPowerOfTwo(toSoft(a), power); });
                          }});
    return operations;
}

std::vector<Operation> elementaryFunctions() {
    std::vector<Operation> operations;
    operations.push_back(unary("sine", x87::sine, elementary::sine<SoftExtended>, angle));
    operations.push_back(unary("cosine", x87::cosine, elementary::cosine<SoftExtended>, angle));
    operations.push_back(unary("tangent", x87::tangent, elementary::tangent<SoftExtended>, angle));
    operations.push_back(unary(
        "power 0.25", [](long double x) { return x87::power(x, 0.25L); },
        [](SoftExtended x) { return elementary::power(x, SoftExtended{0.25f}); }, base));
    operations.push_back({"power, other exponents", [](OperandSource& source, Operands& operands) {
                              const ExtendedBits x = base(source);
                              const float y = static_cast<float>(static_cast<long long>(source.below(64)) - 32) / 4;
                              operands.set(x, bitsOf(static_cast<long double>(y)));
                              return outcomes([&] { return x87::power(toHardware(x), y); },
                                              [&] { return elementary::power(toSoft(x), SoftExtended{y}); });
                          }});
    return operations;
}

struct Mode {
    std::uint64_t arithmeticTrials;
    std::uint64_t functionTrials;
};

int run(const Mode& mode, int threads) {
    bool identical = true;
    for (Operation& operation : arithmetic()) {
        identical = operation.run(mode.arithmeticTrials, threads) && identical;
    }
    for (Operation& operation : elementaryFunctions()) {
        identical = operation.run(mode.functionTrials, threads) && identical;
    }
    return identical ? 0 : 1;
}

}  // namespace
}  // namespace rectifier::differential

int main(int argc, char** argv) {
    using rectifier::differential::Mode;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each operation's line as soon as it is done
    Mode mode{200'000, 5'000};
    int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "quick") {
            mode = {200'000, 5'000};
        } else if (argument == "ci") {
            mode = {10'000'000, 300'000};
        } else if (argument == "long") {
            mode = {1'000'000'000, 30'000'000};
        } else if (argument.rfind("--threads=", 0) == 0) {
            threads = std::max(1, std::stoi(argument.substr(10)));
        } else {
            std::fprintf(stderr, "usage: %s [quick|ci|long] [--threads=N]\n", argv[0]);
            return 2;
        }
    }
    return rectifier::differential::run(mode, threads);
}

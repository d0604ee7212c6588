// Random replies into the number and text field conversions: each gives a finite
// value, a refusal, or one of the two faults a reply can raise; never anything else.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "arith/runtime_error.hpp"
#include "console/reply_conversion.hpp"
#include "testing/fuzz_require.hpp"

namespace {

using rectifier::test_support::require;

void convertNumber(std::string_view reply) {
    try {
        if (const auto value = rectifier::convertNumberReply(reply)) {
            require(std::isfinite(*value));
        }
    } catch (const rectifier::RuntimeError& fault) {
        require(fault.number() == rectifier::ErrorNumber::Overflow ||
                fault.number() == rectifier::ErrorNumber::TypeMismatch);
    }
}

void convertText(std::string_view reply) {
    if (const auto text = rectifier::convertTextReply(reply)) {
        require(text->size() <= reply.size());
        require(reply.find(*text) != std::string_view::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    convertNumber(reply);
    convertText(reply);
    return 0;
}

#include "fast/function_memo.hpp"

namespace rectifier {

namespace {

using Format = ExtendedFormat<Extended>;

// Whether the evaluation that made `value` raised no fault flag: only such a value
// may be handed out again without its evaluation. A flag up before it counts too,
// which only keeps a value out of the memo.
bool raisedNoFault(Extended value) {
    Format::evaluated(value);
    return Format::raisedFaults() == 0;
}

// `value` kept for `key` in `memo`, which starts over at `limit` entries.
template <typename Memo, typename Key, typename Value>
void keep(Memo& memo, std::size_t limit, const Key& key, const Value& value) {
    if (memo.size() >= limit) memo.clear();
    memo.emplace(key, value);
}

}  // namespace

ExtendedBits bitsOf(Extended x) {
#if RECTIFIER_SOFT_EXTENDED
    return {x.significand(), static_cast<std::uint16_t>((x.negative() ? 0x8000u : 0u) | x.biasedExponent())};
#else
    ExtendedBits bits;
    std::memcpy(&bits.significand, &x, sizeof bits.significand);
    std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&x) + sizeof bits.significand,
                sizeof bits.signAndExponent);
    return bits;
#endif
}

AngleFunctions FunctionMemo::angleFunctionsOf(Single radians) {
    const std::uint32_t key = __builtin_bit_cast(std::uint32_t, radians);
    if (const auto kept = angles_.find(key); kept != angles_.end()) return kept->second;
    const AngleFunctions functions = plainAngleFunctionsOf(radians);
    if (raisedNoFault(functions.sine) && raisedNoFault(functions.cosine) && raisedNoFault(functions.doubleCosine) &&
        raisedNoFault(functions.doubleSine)) {
        keep(angles_, limit_, key, functions);
    }
    return functions;
}

Extended FunctionMemo::fourthRootOf(Extended base, SourceLocation where) {
    const ExtendedBits key = bitsOf(base);
    if (const auto kept = fourthRoots_.find(key); kept != fourthRoots_.end()) return kept->second;
    const Extended root = power(base, 0.25L, where);  // a fault raises here, and nothing is kept
    if (raisedNoFault(root)) keep(fourthRoots_, limit_, key, root);
    return root;
}

}  // namespace rectifier

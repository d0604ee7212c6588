#include "arith/huge_angle.hpp"

#include <bit>

#include "arith/reduction_table.hpp"

namespace rectifier::elementary {

namespace {

constexpr int chunkLimbs = 8;  // 256 bits of 2/π
constexpr int productLimbs = chunkLimbs + 2;

// The 32 bits of 2/π from bit `first` on (bit 1 is the ½ place).
std::uint32_t twoOverPiBitsFrom(int first) {
    const int word = (first - 1) / 32;
    const int offset = (first - 1) % 32;
    if (offset == 0) {
        return twoOverPiWords[word];
    }
    return (twoOverPiWords[word] << offset) | (twoOverPiWords[word + 1] >> (32 - offset));
}

// A number of productLimbs 32-bit limbs, the least significant first.
struct Product {
    std::uint32_t limb[productLimbs] = {};

    bool bit(int k) const { return k >= 0 && ((limb[k / 32] >> (k % 32)) & 1) != 0; }
    // The 64 bits from bit `top` down, zeros below bit 0.
    std::uint64_t bitsFrom(int top) const {
        std::uint64_t bits = 0;
        for (int k = top; k > top - 64; --k) {
            bits = (bits << 1) | (bit(k) ? 1 : 0);
        }
        return bits;
    }
    // The highest set bit below `limit`, or -1.
    int leadingBitBelow(int limit) const {
        for (int k = limit - 1; k >= 0; --k) {
            if (bit(k)) {
                return k;
            }
        }
        return -1;
    }
    // Replaces the bits below `point` with 2^point minus them.
    void negateBelow(int point) {
        std::uint64_t borrow = 0;
        for (std::uint32_t& l : limb) {
            const std::uint64_t difference = 0 - static_cast<std::uint64_t>(l) - borrow;
            borrow = (l != 0 || borrow != 0) ? 1 : 0;
            l = static_cast<std::uint32_t>(difference);
        }
        for (int k = point; k < productLimbs * 32; ++k) {
            limb[k / 32] &= ~(std::uint32_t{1} << (k % 32));
        }
    }
};

}  // namespace

HugeAngleTurns quarterTurnsOf(std::uint64_t significand, int power) {
    // Bits of 2/π before `first` add multiples of 4 quarter turns: left out.
    const int first = power >= 2 ? power - 1 : 1;
    std::uint32_t chunk[chunkLimbs];
    for (int k = 0; k < chunkLimbs; ++k) {
        chunk[chunkLimbs - 1 - k] = twoOverPiBitsFrom(first + 32 * k);
    }
    const std::uint32_t factor[2] = {static_cast<std::uint32_t>(significand),
                                     static_cast<std::uint32_t>(significand >> 32)};
    Product product;
    for (int i = 0; i < 2; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < chunkLimbs; ++j) {
            const std::uint64_t t = static_cast<std::uint64_t>(factor[i]) * chunk[j] + product.limb[i + j] + carry;
            product.limb[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product.limb[i + chunkLimbs] = static_cast<std::uint32_t>(carry);
    }
    // The product's binary point, counted in bits from its bottom.
    const int point = first + 32 * chunkLimbs - 1 - power;
    HugeAngleTurns turns;
    turns.quadrant = (product.bit(point) ? 1u : 0u) | (product.bit(point + 1) ? 2u : 0u);
    if (product.bit(point - 1)) {
        // A fraction of one half or more: the next quadrant, less its complement.
        turns.quadrant = (turns.quadrant + 1) & 3;
        turns.negative = true;
        product.negateBelow(point);
    }
    const int leading = product.leadingBitBelow(point);
    if (leading < 0) {
        return turns;
    }
    turns.high = product.bitsFrom(leading);
    turns.low = product.bitsFrom(leading - 64);
    turns.exponent = leading - 63 - point;
    return turns;
}

}  // namespace rectifier::elementary

/*
 * Draws pseudo-random numbers from one process-wide state, so the order of calls decides which
 * number each caller gets.
 */
#include "platform/random.h"

namespace platform {
namespace {
RandomState& G() {
    static RandomState state = [] {
        RandomState s;
        uint32_t x = 0x1234567u;
        for (auto& v : s.s) v = x = 1812433253u * (x ^ (x >> 30)) + 1;
        return s;
    }();
    return state;
}
}  // namespace

void Random::InitState(int32_t seed) {
    auto& st = G().s;
    st[0] = static_cast<uint32_t>(seed);
    for (int i = 1; i < 4; ++i)
        st[i] = 1812433253u * (st[i - 1] ^ (st[i - 1] >> 30)) + static_cast<uint32_t>(i);
    if ((st[0] | st[1] | st[2] | st[3]) == 0) st[3] = 1;  // xorshift must not sit at all zeros
}

RandomState Random::GetState() {
    return G();
}
void Random::SetState(const RandomState& state) {
    G() = state;
}

uint32_t Random::NextUInt() {
    auto& st = G().s;
    uint32_t t = st[0] ^ (st[0] << 11);
    st[0] = st[1];
    st[1] = st[2];
    st[2] = st[3];
    st[3] = st[3] ^ (st[3] >> 19) ^ t ^ (t >> 8);
    return st[3];
}

int32_t Random::Range(int32_t min, int32_t max) {
    // An empty range returns without a draw, so the sequence does not advance.
    if (max <= min) return min;
    // Widened to 64 bits because the difference can exceed int32_t: from -2000000000 to 2000000000
    // the span is 4000000000, which still fits uint32_t.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(min + static_cast<int64_t>(NextUInt() % span));
}

float Random::Value() {
    // The low 23 bits are divided by their own maximum, so 0x7FFFFF gives exactly 1.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace platform

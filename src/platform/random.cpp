/*
 * Keeps two separate four-word generator states, one behind Random and one behind EffectRandom,
 * which share the same seeding and drawing helpers. A draw advances its state by one step, so a
 * repeatable sequence depends on the number and order of calls. Until InitState runs, both start
 * from the same fixed words.
 */
#include "platform/random.h"

namespace platform {
namespace {
RandomState Unseeded() {
    RandomState s;
    uint32_t x = 0x1234567u;
    for (auto& v : s.s) v = x = 1812433253u * (x ^ (x >> 30)) + 1;
    return s;
}
RandomState& G() {
    static RandomState state = Unseeded();
    return state;
}
RandomState& E() {
    static RandomState state = Unseeded();
    return state;
}

void Seed(RandomState& state, int32_t seed) {
    auto& st = state.s;
    st[0] = static_cast<uint32_t>(seed);
    for (int i = 1; i < 4; ++i)
        st[i] = 1812433253u * (st[i - 1] ^ (st[i - 1] >> 30)) + static_cast<uint32_t>(i);
    if ((st[0] | st[1] | st[2] | st[3]) == 0) st[3] = 1;  // xorshift must not sit at all zeros
}

uint32_t Next(RandomState& state) {
    auto& st = state.s;
    uint32_t t = st[0] ^ (st[0] << 11);
    st[0] = st[1];
    st[1] = st[2];
    st[2] = st[3];
    st[3] = st[3] ^ (st[3] >> 19) ^ t ^ (t >> 8);
    return st[3];
}

int32_t IntIn(RandomState& state, int32_t min, int32_t max) {
    // An empty range returns without drawing, so the sequence stays where it was.
    if (max <= min) return min;
    // Subtracted in 64 bits because max - min can exceed int32_t; for -2 and 3 the span is 5 and
    // the results run from -2 to 2.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(min + static_cast<int64_t>(Next(state) % span));
}

float Unit(RandomState& state) {
    // Keeps 23 bits, which a float holds exactly: 0 gives 0.0 and 0x7FFFFF gives 1.0.
    return static_cast<float>(Next(state) & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}
}  // namespace

void Random::InitState(int32_t seed) {
    Seed(G(), seed);
}
RandomState Random::GetState() {
    return G();
}
void Random::SetState(const RandomState& state) {
    G() = state;
}
uint32_t Random::NextUInt() {
    return Next(G());
}
int32_t Random::Range(int32_t min, int32_t max) {
    return IntIn(G(), min, max);
}
float Random::Value() {
    return Unit(G());
}
// Takes one draw even when min equals max, unlike the integer range.
float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

void EffectRandom::InitState(int32_t seed) {
    // Offset from the game's seed, so the picture's draws do not mirror the game's.
    Seed(E(), static_cast<int32_t>(static_cast<uint32_t>(seed) ^ 0x5EEDF00Du));
}
uint32_t EffectRandom::NextUInt() {
    return Next(E());
}
int32_t EffectRandom::Range(int32_t min, int32_t max) {
    return IntIn(E(), min, max);
}
float EffectRandom::Value() {
    return Unit(E());
}
float EffectRandom::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace platform

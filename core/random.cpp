/*
 * Draws numbers from one shared State: a step replaces the pair at the lead index with a mix of
 * itself and the lag pair, then moves both indexes down. Random seeds on first use and scales the
 * 64-bit result to the wanted range.
 */
#include "core/random.h"

#include <bit>

#include "platform/clock.h"

namespace {

constexpr int PairCount = 17;

struct Generator {
    uint32_t words[2 * PairCount];
    int lead;  // p
    int lag;   // q
    bool seeded;
};

Generator State = {};

}  // namespace

uint64_t NextRandomWord() {
    uint32_t* leadPair = &State.words[2 * State.lead];
    const uint32_t* lagPair = &State.words[2 * State.lag];
    // Both new words are computed before either is stored, because second needs the old
    // leadPair[0].
    uint32_t first = std::rotl(leadPair[1], 27) + lagPair[1];
    uint32_t second = std::rotl(leadPair[0], 19) + lagPair[0];
    leadPair[0] = first;
    leadPair[1] = second;
    State.lead = State.lead == 0 ? PairCount - 1 : State.lead - 1;
    State.lag = State.lag == 0 ? PairCount - 1 : State.lag - 1;
    return (uint64_t{second} << 32) | first;
}

void SeedRandom(uint32_t seed) {
    uint32_t x = seed;
    for (uint32_t& word : State.words) {
        x = x * 0xAC564B05u + 1;
        word = x;
    }
    State.lead = 0;
    State.lag = 10;
    // The lead index passes over all 17 pairs in these steps, so no plain seeding word remains.
    for (int i = 0; i < 31; ++i) NextRandomWord();
    State.seeded = true;
}

int32_t Random(int32_t max) {
    if (!State.seeded) SeedRandom(GetTickCount());
    uint64_t x = NextRandomWord();
    if (max < 0) return INT32_MIN;
    // For max 9, n is 10; a draw of 2^63 then gives high = 2^31 * 10, and the shift yields 5.
    uint64_t n = static_cast<uint32_t>(max) + 1u;
    // Bits 64..95 of the 96-bit product x * n: floor(x * n / 2^64), which lies in 0 .. max.
    uint64_t low = (x & 0xFFFFFFFFu) * n;
    uint64_t high = (x >> 32) * n + (low >> 32);
    return static_cast<int32_t>(high >> 32);
}

uint32_t MakeRGB(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint32_t>(r) + 256u * static_cast<uint32_t>(g) +
           65536u * static_cast<uint32_t>(b);
}

// The game's random numbers and colour values.
//
// The generator is 17 pairs of 32-bit words mixed by rotations and additions between a lead and
// a lag cursor, filled at seeding time by a linear congruential sequence. It seeds itself from
// the millisecond tick count on the first draw unless SeedRandom came first.
#pragma once

#include <cstdint>

// An integer from 0 to max inclusive; -2147483648 for a negative max. Every call advances the
// generator by one step.
int32_t Random(int32_t max);

// Seeds the generator; no automatic seed follows.
void SeedRandom(uint32_t seed);

// One generator step: the new first word in the low half, the new second word in the high half.
uint64_t NextRandomWord();

// The colour value r + 256 g + 65536 b (red in the lowest byte). Callers pass 0 .. 255.
uint32_t MakeRGB(int32_t r, int32_t g, int32_t b);

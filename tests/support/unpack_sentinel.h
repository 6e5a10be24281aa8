// The block decoder taking one bit at a time from a 32-bit register with a sentinel bit: the
// plain form of the bit reader, the yardstick that UnpackBlock (pack/unpack.h) is held to.
// Same results as UnpackBlock for every input.
#pragma once

#include <cstdint>

uint32_t UnpackBlockSentinel(const uint8_t* source, uint32_t sourceSize, uint8_t* destination,
                             uint32_t destinationSize);

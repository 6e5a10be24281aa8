// The block decoder: a 64-bit buffer refilled one word at a time, with gamma numbers decoded
// four bit pairs per table look-up. The plain form that takes one bit at a time is the tests'
// yardstick (tests/support/unpack_sentinel.h).
//
// Keep in step with the packer (pack/pack_writer.cpp): token prefixes, gamma numbers, the length
// bonus by distance, the literal width token and the raw run.
#include "pack/unpack.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the block format is little-endian");

namespace {

uint32_t LoadWord(const uint8_t* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// A block with a checksum must have decoded all of its N bytes: a shorter one would have the
// checksum taken over bytes it never wrote.
bool ChecksumHolds(uint32_t expected, const uint8_t* destination, uint32_t size,
                   uint32_t written) {
    if (expected == 0) return true;
    return written == size && BlockChecksum(destination, size) == expected;
}

// Four interleaved gamma pairs (data bit, continuation bit) per byte: how many pairs end the
// number (0 when all four continue) and their data bits.
struct GammaStep {
    uint8_t pairs;
    uint8_t data;
};

constexpr GammaStep MakeGammaStep(uint32_t byte) {
    uint8_t data = 0;
    for (uint32_t pair = 0; pair < 4; ++pair) {
        uint32_t bits = byte >> (6 - 2 * pair);
        data = static_cast<uint8_t>((data << 1) | ((bits >> 1) & 1));
        if ((bits & 1) == 0) return {static_cast<uint8_t>(pair + 1), data};
    }
    return {0, data};
}

struct GammaTable {
    GammaStep steps[256];
    constexpr GammaTable() : steps() {
        for (uint32_t i = 0; i < 256; ++i) steps[i] = MakeGammaStep(i);
    }
};
constexpr GammaTable Gammas;

}  // namespace

uint32_t BlockChecksum(const uint8_t* data, uint32_t size) {
    if (size < 4) return 0;
    uint32_t sum = 0;
    auto fold = [&sum](uint32_t word) {
        sum += word;
        sum ^= std::rotl(word, 1) + 1;
    };
    uint32_t offset = 0;
    for (; size - offset >= 4; offset += 4) fold(LoadWord(data + offset));
    if (size % 4 != 0) fold(LoadWord(data + size - 4));
    return sum;
}

uint32_t UnpackBlock(const uint8_t* source, uint32_t sourceSize, uint8_t* destination,
                     uint32_t destinationSize) {
    if (!source || !destination || sourceSize < 2 || source[0] != 'Q' || source[1] != 'Z')
        return 0;
    if (sourceSize < BlockHeaderSize) return 0;
    const uint32_t size = LoadWord(source + 2);
    const uint32_t checksum = LoadWord(source + 6);
    uint8_t* out = destination;
    uint8_t* const limit = destination + (size < destinationSize ? size : destinationSize);

    // The stream's words; past the last one the buffer fills with zero bits, which decode to an
    // end marker soon. Whether any of them was taken is checked once at the end.
    const uint8_t* const words = source + BlockHeaderSize;
    const uint64_t realBits = uint64_t((sourceSize - BlockHeaderSize) / 4) * 32;
    const size_t wordBytes = (sourceSize - BlockHeaderSize) / 4 * 4;
    size_t next = 0;  // byte offset of the next word, also counting words past the end
    uint64_t bits = 0;  // bits still to be taken, from bit 63 down
    uint32_t count = 0;

    auto refill = [&] {
        if (count <= 32) {
            uint32_t word = next < wordBytes ? LoadWord(words + next) : 0;
            next += 4;
            bits |= uint64_t(word) << (32 - count);
            count += 32;
        }
    };
    auto take = [&](uint32_t width) {  // width 1 to 32, with count >= width
        uint32_t value = static_cast<uint32_t>(bits >> (64 - width));
        bits <<= width;
        count -= width;
        return value;
    };
    auto gamma = [&]() -> uint64_t {  // 0 when the number does not fit 32 bits
        uint64_t value = 1;
        for (;;) {
            if (count < 8) refill();
            GammaStep step = Gammas.steps[bits >> 56];
            if (step.pairs != 0) {
                bits <<= 2 * step.pairs;
                count -= 2 * step.pairs;
                value = (value << step.pairs) | step.data;
                return value > 0xFFFFFFFFu ? 0 : value;
            }
            bits <<= 8;
            count -= 8;
            value = (value << 4) | step.data;
            if (value > 0xFFFFFFFFu) return 0;
        }
    };
    // Copies length bytes from distance back; false when that leaves the written bytes or the
    // room of the output.
    auto copy = [&](uint64_t distance, uint64_t length) {
        if (distance == 0 || distance > uint64_t(out - destination) ||
            length > uint64_t(limit - out))
            return false;
        const uint8_t* from = out - distance;
        uint8_t* const end = out + length;
        // Pieces of 16, 8 or 4 bytes, each read from bytes already written. The last piece ends
        // where the copy ends, over bytes of the one before it: a block that stops short of N
        // leaves nothing written behind the bytes it reports.
        if (distance >= 16 && length >= 16) {
            for (; end - out > 16; out += 16, from += 16) std::memcpy(out, from, 16);
            std::memcpy(end - 16, end - 16 - distance, 16);
        } else if (distance >= 8 && length >= 8) {
            for (; end - out > 8; out += 8, from += 8) std::memcpy(out, from, 8);
            std::memcpy(end - 8, end - 8 - distance, 8);
        } else if (distance >= 4 && length >= 4) {
            for (; end - out > 4; out += 4, from += 4) std::memcpy(out, from, 4);
            std::memcpy(end - 4, end - 4 - distance, 4);
        } else if (distance == 1) {
            std::memset(out, out[-1], length);
        } else if (distance >= 2 && length >= 2 && length <= 4) {
            std::memcpy(out, from, 2);
            std::memcpy(end - 2, end - 2 - distance, 2);
        } else {
            while (out < end) *out++ = *from++;
        }
        out = end;
        return true;
    };

    uint32_t lastDistance = 1;
    uint32_t offsetWidth = 8;
    uint32_t literalWidth = 0;  // none until the first literal width token
    uint32_t literalBase = 0;

    for (;;) {
        refill();
        if (bits >> 63) {
            if (literalWidth == 0) return 0;
            // A run of literals while the buffer holds whole ones.
            const uint32_t shift = 64 - literalWidth;
            do {
                if (out == limit) return 0;
                *out++ = static_cast<uint8_t>((bits << 1 >> shift) + literalBase);
                bits <<= literalWidth + 1;
                count -= literalWidth + 1;
            } while (count >= 9 && (bits >> 63));
            continue;
        }
        if ((bits >> 62) & 1) {
            bits <<= 2;
            count -= 2;
            uint64_t g = gamma();
            if (g == 0) return 0;
            uint64_t distance;
            uint64_t length;
            if (g == 2) {
                distance = lastDistance;
                length = gamma();
                if (length == 0) return 0;
            } else {
                refill();
                distance = ((g - 3) << offsetWidth) | take(offsetWidth);
                if (distance > 0xFFFFFFFFu) return 0;
                lastDistance = static_cast<uint32_t>(distance);
                length = gamma();
                if (length == 0) return 0;
                length += BlockLengthBonus(distance);
            }
            if (!copy(distance, length)) return 0;
            continue;
        }
        const uint32_t third = take(3);
        if (third == 0) {
            uint32_t distance = take(7);
            uint32_t n = take(2);
            if (distance != 0) {
                lastDistance = distance;
                if (!copy(distance, n + 2)) return 0;
            } else if (n == 0) {
                break;  // end marker
            } else {
                offsetWidth = take(n + 3);
                if (offsetWidth == 0 || offsetWidth > 31) return 0;
            }
            continue;
        }
        const uint32_t v = take(4);
        if (v == 1) {
            if (out == limit) return 0;
            *out++ = 0;
        } else if (v >= 2) {
            if (!copy(v - 1, 1)) return 0;
        } else if (take(1)) {
            do {
                if (limit - out < 256) return 0;
                for (int i = 0; i < 256; i += 4) {
                    refill();
                    uint32_t four = take(32);
                    out[0] = static_cast<uint8_t>(four >> 24);
                    out[1] = static_cast<uint8_t>(four >> 16);
                    out[2] = static_cast<uint8_t>(four >> 8);
                    out[3] = static_cast<uint8_t>(four);
                    out += 4;
                }
                refill();
            } while (take(1));
        } else {
            literalWidth = 7 + take(1);
            literalBase = literalWidth == 7 ? take(8) : 0;
        }
    }
    const uint64_t taken = uint64_t(next) * 8 - count;
    if (taken > realBits) return 0;  // the stream ran past its source
    const uint32_t written = static_cast<uint32_t>(out - destination);
    return ChecksumHolds(checksum, destination, size, written) ? written : 0;
}

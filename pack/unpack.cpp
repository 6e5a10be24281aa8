// The block decoder: a 64-bit buffer refilled one word at a time, gamma numbers decoded four
// bit pairs per table look-up, near copies and short matches read whole by one look-up, and
// copies of up to 16 bytes made without a branch on their length. Tokens follow each other in
// no order a branch predictor could learn, so the common ones take few branches; telling the
// long matches from the others with masks in place of that branch was slower, since each token
// then waits on the look-ups of the one before. The plain form that takes one bit at a time is
// the tests' yardstick (tests/support/unpack_sentinel.h).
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

uint64_t Load8(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// Byte masks for a copy of n bytes (0 to 16) into the 16 bytes that end with it: the 16 bytes
// from CopyLanes + n, 16 - n of them kept and n taken.
constexpr uint8_t CopyLanes[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                   0,    0,    0,    0,    0,    0,    0,    0,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// BlockLengthBonus without a chain of branches: matches at every distance follow each other
// in no order a branch predictor could learn.
uint32_t LengthBonus(uint64_t distance) {
    const uint32_t far = uint32_t(distance > 638) + uint32_t(distance > 14334) +
                         uint32_t(distance > 65535);
    return distance <= 127 ? 4 : far;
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

// The tokens behind two zero bits, by the next ten bits: a near copy ("001", 4 bits of distance
// + 1) and a short match ("000", 7 bits of distance, 2 of length - 2) are read whole in one
// look-up. Length 0 marks the rest (a zero byte, a raw run, a literal width, an offset width,
// the end), which are rare and read bit by bit.
struct NearStep {
    uint8_t width;     // bits of the whole token
    uint8_t distance;
    uint8_t length;    // 0: not a copy
    bool setsLastDistance;  // short matches do, near copies do not
};

constexpr NearStep MakeNearStep(uint32_t bits) {  // the top 12 bits, the first two zero
    if (bits & 0x200) {
        const uint32_t v = (bits >> 5) & 15;
        if (v >= 2) return {7, static_cast<uint8_t>(v - 1), 1, false};
        return {};
    }
    const uint32_t distance = (bits >> 2) & 127;
    if (distance == 0) return {};
    return {12, static_cast<uint8_t>(distance), static_cast<uint8_t>((bits & 3) + 2), true};
}

struct NearTable {
    NearStep steps[1024];
    constexpr NearTable() : steps() {
        for (uint32_t i = 0; i < 1024; ++i) steps[i] = MakeNearStep(i);
    }
};
constexpr NearTable Nears;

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

    // Adds the next word when the buffer has room for it, without a branch: whether it has
    // room changes from token to token in no order a predictor could learn.
    static constexpr uint8_t noWord[4] = {};
    auto refill = [&] {
        const uint64_t room = count <= 32;
        const uint64_t word = LoadWord(next < wordBytes ? words + next : noWord);
        bits |= (word << ((32 - count) & 63)) & (0 - room);
        next += 4 * room;
        count += 32 * static_cast<uint32_t>(room);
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
        const uint64_t before = uint64_t(out - destination);
        // Most copies are at most 16 bytes: the 16 bytes ending where the copy ends, whose
        // bytes before the copy keep what they hold and the rest take the source, so that
        // nothing past the copy is touched and no branch picks a piece size. The source bytes
        // must all be written already (distance >= length).
        if (length <= 16 && distance >= length && before + length >= distance + 16) {
            const uint8_t* const lanes = CopyLanes + length;
            const uint64_t low = Load8(lanes), high = Load8(lanes + 8);
            const uint64_t first = (Load8(end - 16 - distance) & low) | (Load8(end - 16) & ~low);
            const uint64_t second = (Load8(end - 8 - distance) & high) | (Load8(end - 8) & ~high);
            std::memcpy(end - 16, &first, 8);
            std::memcpy(end - 8, &second, 8);
            out = end;
            return true;
        }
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
    uint32_t literalShift = 64;  // takes a literal's bits from the top of the buffer

    for (;;) {
        refill();
        // Most runs of literals between matches are one literal long, or none: the first is
        // taken without a branch on whether it is there (when it is not, the byte at out is
        // stored back as it was). The run's others follow in a loop.
        if (literalWidth != 0 && out != limit) {
            const auto literal = static_cast<uint32_t>(bits >> 63);
            const uint32_t all = 0 - literal;  // all ones for a literal, else zero
            const uint32_t value = uint32_t(bits << 1 >> literalShift) + literalBase;
            *out = static_cast<uint8_t>(*out ^ ((*out ^ value) & all));
            out += literal;
            const uint32_t used = (literalWidth + 1) & all;
            bits <<= used;
            count -= used;
            if (bits >> 63) {
                const uint32_t step = literalWidth + 1;
                // While the buffer holds whole literals: at most 8 of them, so that with room
                // for 8 the room need not be tested for each.
                if (limit - out >= 8) {
                    do {
                        *out++ = static_cast<uint8_t>((bits << 1 >> literalShift) + literalBase);
                        bits <<= step;
                        count -= step;
                    } while (count >= 9 && (bits >> 63));
                } else {
                    do {
                        if (out == limit) return 0;
                        *out++ = static_cast<uint8_t>((bits << 1 >> literalShift) + literalBase);
                        bits <<= step;
                        count -= step;
                    } while (count >= 9 && (bits >> 63));
                }
                continue;
            }
        } else if (bits >> 63) {
            return 0;  // a literal before any literal width, or with no room left
        }
        // At least 24 bits are left: enough for any token but a long match, which refills.
        if ((bits >> 62) & 1) {
            bits <<= 2;
            count -= 2;
            const uint64_t g = gamma();
            if (g == 0) return 0;
            // G = 2 repeats the last distance, with no offset bits and no length bonus. Both
            // kinds go the same way, without a branch between them.
            const bool repeat = g == 2;
            refill();
            const uint32_t width = repeat ? 0 : offsetWidth;
            const uint64_t low = bits >> (63 - width) >> 1;  // the top width bits, none for 0
            bits <<= width;
            count -= width;
            const uint64_t distance = repeat ? lastDistance : ((g - 3) << offsetWidth) | low;
            if (distance > 0xFFFFFFFFu) return 0;
            lastDistance = static_cast<uint32_t>(distance);
            uint64_t length = gamma();
            if (length == 0) return 0;
            length += repeat ? 0 : LengthBonus(distance);
            if (!copy(distance, length)) return 0;
            continue;
        }
        const NearStep near = Nears.steps[bits >> 52];
        if (near.length != 0) {
            bits <<= near.width;
            count -= near.width;
            if (near.setsLastDistance) lastDistance = near.distance;
            if (!copy(near.distance, near.length)) return 0;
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
                    // Four bytes, the first in the top bits: stored at once, swapped.
                    const uint32_t four = take(32);
                    const uint32_t bytes = (four >> 24) | ((four >> 8) & 0xFF00) |
                                           ((four << 8) & 0xFF0000) | (four << 24);
                    std::memcpy(out, &bytes, 4);
                    out += 4;
                }
                refill();
            } while (take(1));
        } else {
            literalWidth = 7 + take(1);
            literalBase = literalWidth == 7 ? take(8) : 0;
            literalShift = 64 - literalWidth;
        }
    }
    const uint64_t taken = uint64_t(next) * 8 - count;
    if (taken > realBits) return 0;  // the stream ran past its source
    const uint32_t written = static_cast<uint32_t>(out - destination);
    return ChecksumHolds(checksum, destination, size, written) ? written : 0;
}

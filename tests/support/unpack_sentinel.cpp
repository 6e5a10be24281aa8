// The block decoder in its plain form: one bit at a time from a 32-bit register with a sentinel
// bit, the token rules written out as the format states them. The tests, fuzz targets and
// benchmarks hold UnpackBlock to it. Keep in step with pack/unpack.cpp.
#include "tests/support/unpack_sentinel.h"

#include <cstring>

#include "pack/unpack.h"

namespace {

uint32_t LoadWord(const uint8_t* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// The sentinel register: the bits of the current word still to be taken, followed by a 1. It
// becomes zero exactly when the word is used up.
class SentinelReader {
public:
    SentinelReader(const uint8_t* words, uint32_t wordCount) : words_(words), left_(wordCount) {}

    bool Failed() const { return failed_; }

    uint32_t Bit() {
        uint32_t bit = register_ >> 31;
        register_ <<= 1;
        if (register_ == 0) {
            if (left_ == 0) {  // the stream would run past its source
                failed_ = true;
                return 0;
            }
            uint32_t word = LoadWord(words_);
            words_ += 4;
            --left_;
            bit = word >> 31;
            register_ = (word << 1) | 1;
        }
        return bit;
    }

    uint32_t Number(uint32_t width) {
        uint32_t value = 0;
        for (uint32_t i = 0; i < width; ++i) value = (value << 1) | Bit();
        return value;
    }

    uint64_t Gamma() {
        uint64_t value = 1;
        do {
            value = (value << 1) | Bit();
            if (value > 0xFFFFFFFFu || failed_) {
                failed_ = true;
                return 0;
            }
        } while (Bit());
        return value;
    }

private:
    const uint8_t* words_;
    uint32_t left_;
    uint32_t register_ = 0x80000000u;
    bool failed_ = false;
};

}  // namespace

uint32_t UnpackBlockSentinel(const uint8_t* source, uint32_t sourceSize, uint8_t* destination,
                             uint32_t destinationSize) {
    if (!source || !destination || sourceSize < 2 || source[0] != 'Q' || source[1] != 'Z')
        return 0;
    if (sourceSize < BlockHeaderSize) return 0;
    const uint32_t size = LoadWord(source + 2);
    const uint32_t checksum = LoadWord(source + 6);
    const uint32_t limit = size < destinationSize ? size : destinationSize;

    SentinelReader in(source + BlockHeaderSize, (sourceSize - BlockHeaderSize) / 4);
    uint32_t written = 0;
    uint32_t lastDistance = 1;
    uint32_t offsetWidth = 8;
    uint32_t literalWidth = 0;  // none until the first literal width token
    uint32_t literalBase = 0;

    auto copy = [&](uint64_t distance, uint64_t length) {
        if (distance == 0 || distance > written || length > limit - written) return false;
        for (uint64_t i = 0; i < length; ++i, ++written)
            destination[written] = destination[written - distance];
        return true;
    };
    auto put = [&](uint32_t byte) {
        if (written >= limit) return false;
        destination[written++] = static_cast<uint8_t>(byte);
        return true;
    };

    for (;;) {
        bool ok = true;
        if (in.Bit()) {
            if (in.Failed() || literalWidth == 0) return 0;
            uint32_t value = in.Number(literalWidth);
            ok = in.Failed() ? false : put(value + literalBase);
        } else if (in.Bit()) {
            uint64_t g = in.Gamma();
            if (in.Failed()) return 0;
            if (g == 2) {
                uint64_t length = in.Gamma();
                ok = !in.Failed() && copy(lastDistance, length);
            } else {
                uint64_t distance = ((g - 3) << offsetWidth) | in.Number(offsetWidth);
                uint64_t length = in.Gamma() + BlockLengthBonus(distance);
                if (in.Failed() || distance > 0xFFFFFFFFu) return 0;
                lastDistance = static_cast<uint32_t>(distance);
                ok = copy(distance, length);
            }
        } else if (!in.Bit()) {
            uint32_t distance = in.Number(7);
            uint32_t n = in.Number(2);
            if (in.Failed()) return 0;
            if (distance != 0) {
                lastDistance = distance;
                ok = copy(distance, n + 2);
            } else if (n == 0) {
                break;  // end marker
            } else {
                offsetWidth = in.Number(n + 3);
                ok = !in.Failed() && offsetWidth != 0 && offsetWidth <= 31;
            }
        } else {
            uint32_t v = in.Number(4);
            if (v == 1) {
                ok = !in.Failed() && put(0);
            } else if (v >= 2) {
                ok = !in.Failed() && copy(v - 1, 1);
            } else if (in.Bit()) {
                do {
                    for (int i = 0; i < 256 && ok; ++i) {
                        uint32_t byte = in.Number(8);
                        ok = !in.Failed() && put(byte);
                    }
                } while (ok && in.Bit());
                ok = ok && !in.Failed();
            } else {
                literalWidth = 7 + in.Bit();
                literalBase = literalWidth == 7 ? in.Number(8) : 0;
                ok = !in.Failed();
            }
        }
        if (!ok) return 0;
    }
    if (in.Failed()) return 0;
    // A block with a checksum must have decoded all of its N bytes.
    if (checksum == 0) return written;
    return written == size && BlockChecksum(destination, size) == checksum ? written : 0;
}

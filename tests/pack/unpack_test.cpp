// The block decoder: the worked example, every token kind, the checksum, and blocks outside the
// format. Each case runs through both bit readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pack/unpack.h"
#include "tests/pack/block_bits.h"
#include "tests/support/unpack_sentinel.h"

namespace {

using Decoder = uint32_t (*)(const uint8_t*, uint32_t, uint8_t*, uint32_t);

// Each TEST_P on this fixture runs once for every decoder in the suite's parameter list, so both
// bit readers have to give the same counts and bytes for the same block.
class UnpackTest : public ::testing::TestWithParam<Decoder> {
protected:
    // Decodes into a buffer of exactly room bytes (so that the sanitizer sees any overrun).
    uint32_t Decode(const std::vector<uint8_t>& block, uint32_t room, std::vector<uint8_t>& out) {
        // The 0xEE fill shows which bytes the decoder left alone; later tests compare against it,
        // one of them after a call that returned 0.
        out.assign(room, 0xEE);
        std::vector<uint8_t> source(block);  // exactly its size too
        return GetParam()(source.data(), uint32_t(source.size()), out.data(), room);
    }
};

// Bytes 2 to 5 hold the unpacked size 9 and bytes 6 to 9 the checksum 0xE0ECECE3, both low byte
// first. The bit stream starts at byte 10, after this header.
const std::vector<uint8_t> WorkedExample = {0x51, 0x5A, 0x09, 0x00, 0x00, 0x00, 0xE3, 0xEC, 0xEC,
                                            0xE0, 0x56, 0x6C, 0xD8, 0x20, 0x00, 0x00, 0x03, 0x36};

TEST_P(UnpackTest, WorkedExampleAndItsChecksumField) {
    std::vector<uint8_t> out;
    EXPECT_EQ(Decode(WorkedExample, 9, out), 9u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcabcabc");

    std::vector<uint8_t> unchecked = WorkedExample;
    // A checksum field of 0 means that the block carries no checksum, so the decoder accepts it
    // without comparing.
    std::memset(&unchecked[6], 0, 4);
    EXPECT_EQ(Decode(unchecked, 9, out), 9u);

    std::vector<uint8_t> wrong = WorkedExample;
    // One flipped bit makes the field 0xE0ECECE2. The comparison comes after decoding, so the call
    // returns 0 although all nine bytes are already in the destination.
    wrong[6] ^= 1;
    EXPECT_EQ(Decode(wrong, 9, out), 0u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcabcabc");  // the bytes stay written
}

// Spells one raw run token: its prefix, then 256 plain bytes per run, each run followed by a bit
// that is 1 if another run comes. Run r starts at value r instead of 0, so a copy whose distance
// is wrong by 256 picks up a different byte.
std::string RawRun(uint32_t runs) {
    std::string bits = " 001 0000 1";
    for (uint32_t r = 0; r < runs; ++r) {
        for (uint32_t i = 0; i < 256; ++i) bits += BitsOf(uint8_t(i + r), 8);
        bits += r + 1 < runs ? "1" : "0";
    }
    return bits;
}

// The bytes that RawRun(count / 256) unpacks to: adding i / 256 gives the same shift per run, so
// byte 256 is 1 and byte 512 is 2.
std::vector<uint8_t> Ramp(uint32_t count) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) bytes.push_back(uint8_t(i + i / 256));
    return bytes;
}

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// The bit strings spell tokens by hand. A leading 1 is a literal, 01 a long match or, with 00
// behind it, a repeat match, and 000 a short match. 001 with four more bits is a near copy, a zero
// byte (0001), or, with 0000, a literal setting or a raw run. A short match distance of 0 copies
// nothing and brings a new offset width instead.
TEST_P(UnpackTest, EveryTokenKind) {
    struct Case {
        const char* what;
        std::string bits;
        std::vector<uint8_t> expected;
    };
    // Offset width 4 and G = 13 give distance (13 - 3) * 16 + 0 = 160. From position 256 that
    // reads positions 96 and 97, whose values in the ramp are 96 and 97.
    std::vector<uint8_t> farCopy = Ramp(256);
    farCopy.push_back(96);
    farCopy.push_back(97);
    // A repeat match takes its length as coded, without the bonus of a long match: 2 literals and
    // 300 copies make 302 bytes.
    std::vector<uint8_t> longRepeat = Text("ab");
    longRepeat.resize(302, 'b');
    // In the second case, abc and a short match of distance 3 give abcab. Near copy 0010 takes one
    // byte from distance 2 - 1 = 1, a b, and the repeat match then copies ab from distance 3; had
    // the near copy changed the last distance to 1, it would copy bb. In the literal base case,
    // the 7-bit literal 0x7F plus base 0xF0 is 0x16F, cut to 0x6F, while the zero byte stays 0x00.
    const Case cases[] = {
        {"repeat match after literals uses distance 1",
         Width8 + Literal8('a') + Literal8('b') + " 01 00" + GammaCode(3), Text("abbbb")},
        {"a short match sets the last distance, a near copy keeps it",
         Width8 + Literal8('a') + Literal8('b') + Literal8('c') + " 000 0000011 00" +
             " 001 0010" + " 01 00" + GammaCode(2),
         Text("abcabbab")},
        {"offset width 4, then G = 13 and low 0 is distance 160 without bonus",
         RawRun(1) + " 000 0000000 01 0100" + " 01" + GammaCode(13) + "0000" + GammaCode(2),
         farCopy},
        {"a literal base applies to literals, not to the zero byte",
         "001 0000 0 0 11110000" + std::string(" 1 1111111") + " 001 0001", {0x6F, 0x00}},
        {"distance 1 and length 6 repeats the last byte",
         Width8 + Literal8('x') + " 01" + GammaCode(3) + BitsOf(1, 8) + GammaCode(2),
         Text("xxxxxxx")},
        {"long match length bonus by distance: 4 up to 127",
         Width8 + Literal8('a') + Literal8('b') + " 01" + GammaCode(3) + BitsOf(2, 8) +
             GammaCode(3),
         Text("ababababa")},
        {"raw runs go on while their continuation bit is 1", RawRun(2), Ramp(512)},
        {"a long gamma length", Width8 + Literal8('a') + Literal8('b') + " 01 00" + GammaCode(300),
         longRepeat},
        {"near copy from distance 14", RawRun(1) + " 001 1111", [] {
             std::vector<uint8_t> v = Ramp(256);
             v.push_back(242);
             return v;
         }()},
        {"an empty block", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Checksum 0 leaves the check out, so the byte count and the contents alone decide each
        // case.
        const std::vector<uint8_t> block =
            BlockOfBits(uint32_t(c.expected.size()), 0, c.bits + EndMarker);
        std::vector<uint8_t> out;
        EXPECT_EQ(Decode(block, uint32_t(c.expected.size()), out), c.expected.size());
        EXPECT_EQ(out, c.expected);
    }
}

// A long match's length gets a bonus by its distance; each side of each step of the table,
// written by hand, so that the decoder is not checked against the packer's copy of it.
TEST_P(UnpackTest, LongMatchLengthBonusOnEachSideOfEachStep) {
    struct Case {
        uint32_t distance;
        uint32_t bonus;
    };
    // The pairs sit directly on either side of a step: 127 and 128, 638 and 639, 14334 and 14335,
    // 65535 and 65536. The bonus is not monotonic: it is largest for the nearest distances.
    const Case cases[] = {{127, 4},   {128, 0},   {638, 0},   {639, 1},
                          {14334, 1}, {14335, 2}, {65535, 2}, {65536, 3}};
    for (Case c : cases) {
        SCOPED_TRACE(c.distance);
        // Enough runs to have at least distance bytes written before the match. For distance 639
        // that is 3 runs or 768 bytes, with G = 2 + 3 = 5, low byte 127 and a length of 2 + 1 = 3.
        uint32_t runs = c.distance / 256 + 1;
        // Offset width 8: high part distance / 256, as G - 3; low part the low byte. Length 2.
        std::string bits = RawRun(runs) + " 01" + GammaCode(c.distance / 256 + 3) +
                           BitsOf(c.distance % 256, 8) + GammaCode(2);
        std::vector<uint8_t> expected = Ramp(256 * runs);
        // The model copies one byte at a time and reads from the growing vector, so a copy may
        // also read bytes that it has just appended.
        for (uint32_t i = 0; i < 2 + c.bonus; ++i)
            expected.push_back(expected[expected.size() - c.distance]);
        const std::vector<uint8_t> block =
            BlockOfBits(uint32_t(expected.size()), 0, bits + EndMarker);
        std::vector<uint8_t> out;
        EXPECT_EQ(Decode(block, uint32_t(expected.size()), out), expected.size());
        EXPECT_TRUE(out == expected);
    }
}

TEST_P(UnpackTest, ChecksumIsTestedOverTheUnpackedSize) {
    const std::string abc = Width8 + Literal8('a') + Literal8('b') + Literal8('c') + EndMarker;
    std::vector<uint8_t> out;
    EXPECT_EQ(Decode(BlockOfBits(3, 0, abc), 3, out), 3u);
    EXPECT_EQ(Decode(BlockOfBits(3, 0x12345678, abc), 3, out), 0u);  // below 4 bytes it is 0

    // A block that ends early: without a checksum the bytes written count; with one it fails,
    // even when the checksum happens to match what the destination held.
    const uint8_t abcd[] = {'a', 'b', 'c', 0xEE};
    EXPECT_EQ(Decode(BlockOfBits(4, 0, abc), 4, out), 3u);
    // Decode filled the destination with 0xEE, so its fourth byte equals the one in abcd and the
    // checksum over all 4 bytes agrees. The block must still fail, because only 3 bytes were
    // decoded.
    EXPECT_EQ(Decode(BlockOfBits(4, BlockChecksum(abcd, 4), abc), 4, out), 0u);
}

// A block that ends before its size N (without a checksum) reports the bytes it wrote, and
// there must be nothing written behind them, whatever the room: copies take no bytes ahead.
TEST_P(UnpackTest, NothingIsWrittenPastTheBytesReported) {
    struct Case {
        const char* what;
        uint32_t distance;
        uint32_t length;
        std::string copy;
    };
    // The coded length is 4 less than the real one, because distances up to 127 get a bonus of 4.
    // This holds only for such distances; length 6 at distance 16 is coded as 2.
    auto longMatch = [](uint32_t distance, uint32_t length) {
        return " 01" + GammaCode(3 + (distance >> 8)) + BitsOf(distance & 0xFF, 8) +
               GammaCode(length - 4);
    };
    const Case cases[] = {
        {"long match shorter than a 16-byte piece", 16, 6, longMatch(16, 6)},
        {"long match of a piece and a part", 20, 17, longMatch(20, 17)},
        {"long match of whole pieces", 16, 32, longMatch(16, 32)},
        {"long match shorter than an 8-byte piece", 8, 7, longMatch(8, 7)},
        {"long match of 8-byte pieces and a part", 9, 13, longMatch(9, 13)},
        {"short match", 17, 5, " 000 " + BitsOf(17, 7) + BitsOf(3, 2)},
        {"short match of 3 from near", 2, 3, " 000 " + BitsOf(2, 7) + BitsOf(1, 2)},
        // A short match of 2 from distance 17, then a repeat match of 7 from there.
        {"repeat match", 17, 9, " 000 " + BitsOf(17, 7) + BitsOf(0, 2) + " 01 00" + GammaCode(7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bits = Width8;
        std::vector<uint8_t> expected;
        // All 24 literals differ, and the largest distance used is 20, so every copy starts inside
        // the output and a wrong distance shows in the bytes.
        for (uint8_t i = 0; i < 24; ++i) {
            bits += Literal8(uint8_t('a' + i));
            expected.push_back(uint8_t('a' + i));
        }
        for (uint32_t i = 0; i < c.length; ++i) expected.push_back(expected[expected.size() - c.distance]);
        std::vector<uint8_t> out;
        // The blocks claim 200 bytes but end after at most 24 + 32 = 56. A copy that writes in
        // pieces wider than its length therefore has room to spill, and only the fill check below
        // can show it.
        const uint32_t room = 200;
        ASSERT_EQ(Decode(BlockOfBits(room, 0, bits + c.copy + EndMarker), room, out),
                  expected.size());
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + expected.size()), expected);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + expected.size(), out.end()),
                  std::vector<uint8_t>(room - expected.size(), 0xEE));
    }
}

// Copies of each short length from near and far, after few and after many bytes: each reads
// only bytes already written (overlapping its own output when nearer than it is long) and
// writes its own bytes and no others, into exact room and into more.
TEST_P(UnpackTest, CopiesOfShortLengthsAtEachDistance) {
    for (uint32_t written : {3u, 20u, 40u}) {
        for (uint32_t distance : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 40u}) {
            if (distance > written) continue;
            for (uint32_t length = 2; length <= 34; ++length) {
                SCOPED_TRACE(std::to_string(written) + " bytes, distance " +
                             std::to_string(distance) + ", length " + std::to_string(length));
                std::string bits = Width8;
                std::vector<uint8_t> expected;
                for (uint32_t i = 0; i < written; ++i) {
                    expected.push_back(uint8_t(i * 37 + 11));
                    bits += Literal8(expected.back());
                }
                // A short match of 2 sets the distance, a repeat match copies the rest.
                bits += " 000 " + BitsOf(distance, 7) + "00 01 00" + GammaCode(length);
                for (uint32_t i = 0; i < 2 + length; ++i)
                    expected.push_back(expected[expected.size() - distance]);
                const uint32_t size = uint32_t(expected.size());
                std::vector<uint8_t> out;
                EXPECT_EQ(Decode(BlockOfBits(size, 0, bits + EndMarker), size, out), size);
                EXPECT_EQ(out, expected);
                const uint32_t room = size + 20;
                ASSERT_EQ(Decode(BlockOfBits(room, 0, bits + EndMarker), room, out), size);
                expected.resize(room, 0xEE);
                EXPECT_EQ(out, expected);
            }
        }
    }
}

// The literal taken on its own between matches, at the end of the room and past it.
TEST_P(UnpackTest, LiteralsBetweenMatchesUpToTheRoom) {
    const std::string bits = Width8 + Literal8('a') + Literal8('b') + " 001 0011" + Literal8('c') +
                             " 000 0000011 00" + Literal8('d');
    std::vector<uint8_t> out;
    EXPECT_EQ(Decode(BlockOfBits(7, 0, bits + EndMarker), 7, out), 7u);
    EXPECT_EQ(out, Text("abacbad"));
    EXPECT_EQ(Decode(BlockOfBits(6, 0, bits + EndMarker), 6, out), 0u);  // d has no room
    EXPECT_EQ(Decode(BlockOfBits(7, 0, bits + Literal8('e') + EndMarker), 7, out), 0u);
}

TEST_P(UnpackTest, BlocksOutsideTheFormatYieldZero) {
    struct Case {
        const char* what;
        uint32_t size;
        std::string bits;
    };
    // The cases about the unpacked size miss it by a single byte: two literals against 1, 1 + 4
    // bytes against 4, and a raw run of 256 against 255. The stream that runs past its source has
    // no end marker and yields 0, whereas a marked end before the unpacked size reports the bytes
    // written.
    const Case cases[] = {
        {"literal before any literal width token", 1, Literal8('a') + EndMarker},
        {"long match from distance 0", 8,
         Width8 + Literal8('a') + " 01" + GammaCode(3) + BitsOf(0, 8) + GammaCode(2) + EndMarker},
        {"short match from before the output", 3, Width8 + Literal8('a') + " 000 0000010 00" + EndMarker},
        {"repeat match with nothing written", 2, " 01 00" + GammaCode(2) + EndMarker},
        {"near copy from before the output", 1, Width8 + Literal8('a') + " 001 0011" + EndMarker},
        {"offset width 0", 0, " 000 0000000 01 0000" + EndMarker},
        {"offset width 32", 0, " 000 0000000 11 100000" + EndMarker},
        {"more bytes than the unpacked size", 1, Width8 + Literal8('a') + Literal8('b') + EndMarker},
        {"a copy longer than the unpacked size", 4, Width8 + Literal8('a') + " 01 00" + GammaCode(4) + EndMarker},
        {"a raw run longer than the unpacked size", 255, RawRun(1) + EndMarker},
        {"a stream that runs past its source", 300, Width8 + " 001 0000 1" + BitsOf(7, 8)},
        {"a gamma number beyond 32 bits", 300,
         Width8 + Literal8('a') + " 01 00" + std::string(80, '1') + EndMarker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> out;
        // The unpacked size in the header is also the room in the destination, so the header alone
        // gives no reason to refuse the block.
        EXPECT_EQ(Decode(BlockOfBits(c.size, 0, c.bits), c.size, out), 0u);
    }
}

TEST_P(UnpackTest, BadArgumentsAndHeaders) {
    std::vector<uint8_t> out(16);
    EXPECT_EQ(GetParam()(nullptr, 18, out.data(), 16), 0u);
    EXPECT_EQ(GetParam()(WorkedExample.data(), 18, nullptr, 16), 0u);
    std::vector<uint8_t> magic = WorkedExample;
    magic[1] = 'X';
    EXPECT_EQ(Decode(magic, 9, out), 0u);
    EXPECT_EQ(out, std::vector<uint8_t>(9, 0xEE));  // nothing written
    // Sizes 0, 1 and 9 do not hold the whole 10-byte header; 13 and 17 hold it but cut the bit
    // stream, the last by one byte.
    for (uint32_t size : {0u, 1u, 9u, 13u, 17u}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> cut(WorkedExample.begin(), WorkedExample.begin() + size);
        EXPECT_EQ(Decode(cut, 9, out), 0u);
    }
    EXPECT_EQ(Decode(WorkedExample, 8, out), 0u);  // the destination is too small
    // A larger destination is fine; the bytes behind N are left alone.
    EXPECT_EQ(Decode(WorkedExample, 12, out), 9u);
    EXPECT_EQ(out[9], 0xEE);
}

// The names come from the position in the list, so the order of the decoders here and the test for
// index 0 have to change together.
INSTANTIATE_TEST_SUITE_P(BitReaders, UnpackTest,
                         ::testing::Values(&UnpackBlock, &UnpackBlockSentinel),
                         [](const ::testing::TestParamInfo<Decoder>& param) {
                             return std::string(param.index == 0 ? "Wide" : "Sentinel");
                         });

TEST(BlockChecksumTest, Examples) {
    struct Case {
        const char* text;
        uint32_t checksum;
    };
    // Texts under 4 bytes give 0, the same value that means no checksum in a block's header. The
    // last value is the one stored in WorkedExample.
    const Case cases[] = {
        {"", 0}, {"abc", 0}, {"abcd", 0xACA5A6A2}, {"abcdef", 0xDFC1C3C2}, {"abcabcabc", 0xE0ECECE3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BlockChecksum(reinterpret_cast<const uint8_t*>(c.text), uint32_t(std::strlen(c.text))),
                  c.checksum);
    }
}

}  // namespace

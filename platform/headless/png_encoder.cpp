/*
 * Turns packed RGB rows into the bytes of a PNG file, held wholly in memory. EncodePng puts a
 * filter byte before each row, runs the result through Deflate, and wraps the compressed bytes in
 * a two-byte header and a checksum of the uncompressed ones. Deflate sends literals through Symbol
 * and repeats through Match; both write to one BitWriter, which must be flushed before its output
 * is used. Chunk then frames each part with its length and CRC.
 */
#include "platform/headless/png_encoder.h"

#include <array>
#include <cstring>

namespace {

// The inversions on entry and exit cancel between calls, so passing an earlier result as crc
// continues the checksum over further data. The four bytes "IEND" alone give 0xAE426082.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Empty data gives 1, because a starts there. For the single byte 0x61 both sums become 98, and
// the result is 0x00620062.
uint32_t Adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < data.size();) {
        // 5552 bytes at most between reductions keep the sums within 32 bits.
        size_t end = std::min(data.size(), i + 5552);
        for (; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

// Bits into bytes, least significant first, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // value must have no bits set at or above count, or they would run into the bits written next.
    // Fewer than 8 bits stay in buffer_ between calls.
    void Bits(uint32_t value, int count) {
        buffer_ |= uint64_t{value} << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.push_back(static_cast<uint8_t>(buffer_));
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    // A Huffman code goes most significant bit first.
    void Code(uint32_t code, int length) {
        // Bits sends the lowest bit first, so the code is mirrored: the 7-bit code 0000001 becomes
        // 1000000, and its six zeros go out before the one.
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
        Bits(reversed, length);
    }
    void Flush() {
        if (filled_ > 0) Bits(0, 8 - filled_);
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t buffer_ = 0;
    int filled_ = 0;
};

// Deflate's fixed literal/length codes.
void Symbol(BitWriter& bits, int symbol) {
    // Symbol 143 gets 0xBF in 8 bits, 144 gets 0x190 in 9, and 256, the end of the block, gets
    // seven zero bits.
    if (symbol < 144) bits.Code(0x30 + symbol, 8);
    else if (symbol < 256) bits.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280) bits.Code(symbol - 256, 7);
    else bits.Code(0xC0 + symbol - 280, 8);
}

constexpr int LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DistanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                  33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Length must be 3 to 258 and distance 1 to 32768, or the searches for a base leave their tables.
// Length 12 at distance 10 gives symbol 265 (base 11) with one extra bit of 1, then distance code
// 6 (base 9) with 1 in two extra bits. Searching from the top makes 258 take its own symbol 285.
void Match(BitWriter& bits, int length, int distance) {
    int l = 28;
    while (LengthBase[l] > length) --l;
    Symbol(bits, 257 + l);
    bits.Bits(static_cast<uint32_t>(length - LengthBase[l]), LengthExtra[l]);
    int d = 29;
    while (DistanceBase[d] > distance) --d;
    bits.Code(static_cast<uint32_t>(d), 5);
    bits.Bits(static_cast<uint32_t>(distance - DistanceBase[d]), DistanceExtra[d]);
}

constexpr int MinMatch = 3;
constexpr int MaxMatch = 258;
constexpr size_t Window = 32768;
constexpr int HashBits = 15;

// Reads three bytes at p. Different triples can share a slot, so Deflate compares the bytes
// themselves before it uses a candidate.
uint32_t Hash(const uint8_t* p) {
    return ((uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]) * 2654435761u) >> (32 - HashBits);
}

// One fixed-code block: at each place the latest earlier place with the same three bytes is
// tried, and taken when it matches at least three.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    out.reserve(data.size() / 4 + 64);
    BitWriter bits(out);
    bits.Bits(1, 1);  // the last block
    bits.Bits(1, 2);  // fixed codes
    std::vector<int64_t> latest(size_t{1} << HashBits, -1);
    size_t size = data.size();
    for (size_t i = 0; i < size;) {
        int length = 0;
        size_t from = 0;
        // Hash needs three bytes, so the last two places can start no match and go out as literals
        // unless an earlier match covers them.
        if (i + MinMatch <= size) {
            uint32_t h = Hash(&data[i]);
            int64_t candidate = latest[h];
            latest[h] = static_cast<int64_t>(i);
            if (candidate >= 0 && i - static_cast<size_t>(candidate) <= Window) {
                from = static_cast<size_t>(candidate);
                size_t limit = std::min<size_t>(MaxMatch, size - i);
                // The source may run past i into the bytes being matched, as a decoder copies byte
                // by byte: 100 equal bytes become one literal and a match of length 99 at distance
                // 1.
                while (static_cast<size_t>(length) < limit && data[from + length] == data[i + length])
                    ++length;
            }
        }
        if (length >= MinMatch) {
            Match(bits, length, static_cast<int>(i - from));
            // The places inside the match are remembered too, for the matches after it.
            for (size_t k = i + 1; k < i + static_cast<size_t>(length) && k + MinMatch <= size; ++k)
                latest[Hash(&data[k])] = static_cast<int64_t>(k);
            i += static_cast<size_t>(length);
        } else {
            Symbol(bits, data[i]);
            ++i;
        }
    }
    // The end symbol is needed even for empty data, which comes out as the two bytes 03 00.
    Symbol(bits, 256);
    bits.Flush();
    return out;
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// type must have four characters. The length counts the body alone, while the CRC covers type and
// body but not the length.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    Put32(out, static_cast<uint32_t>(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc32(&out[start], out.size() - start));
}

}  // namespace

// rgbRows must hold at least width * 3 * height bytes, without padding between rows. A 2 x 1
// picture has 6 bytes of pixels and 7 once filtered.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgbRows, int32_t width, int32_t height) {
    size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> filtered;
    filtered.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        filtered.push_back(0);  // no filter
        const uint8_t* row = rgbRows.data() + rowBytes * static_cast<size_t>(y);
        filtered.insert(filtered.end(), row, row + rowBytes);
    }
    // Read as one big-endian number the two bytes are 30721, or 31 * 991; zlib requires a multiple
    // of 31.
    std::vector<uint8_t> stream = {0x78, 0x01};  // deflate, 32 KB window, no dictionary
    std::vector<uint8_t> compressed = Deflate(filtered);
    stream.insert(stream.end(), compressed.begin(), compressed.end());
    Put32(stream, Adler32(filtered));

    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter method 0, no interlace
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", stream);
    Chunk(png, "IEND", {});
    return png;
}

// Writes pictures as Windows BMP files (see bmp_writer.h).
#include "tools/make_assets/bmp_writer.h"

#include "tools/make_assets/little_endian.h"
#include "core/portable_math.h"

namespace {

// Overwrites four bytes that are already in the vector, lowest byte first, so it never grows the
// file; at + 4 must not exceed out.size().
void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Both headers; the sizes that depend on the pixel data are patched in by Finish.
std::vector<uint8_t> Headers(int width, int height, int bits, uint32_t compression, int paletteEntries) {
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 0);  // file size, patched
    Put32(out, 0);  // reserved
    // Where the pixels start: 14 bytes of file header, 40 of picture header, 4 per palette entry,
    // so 16 entries give 118. The palette must therefore follow the headers directly.
    Put32(out, 14 + 40 + 4 * static_cast<uint32_t>(paletteEntries));
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    // A positive height means the bottom row is stored first, which is why the encoders walk y
    // downwards.
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);  // planes
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, compression);
    Put32(out, 0);     // image size, patched
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(paletteEntries));
    Put32(out, 0);
    return out;
}

// Call this after the last pixel byte: both sizes come from the vector's length at that moment.
// Offsets 2 and 34 are the two places that Headers left at zero.
void Finish(std::vector<uint8_t>& out, size_t pixelStart) {
    Patch32(out, 2, static_cast<uint32_t>(out.size()));
    Patch32(out, 34, static_cast<uint32_t>(out.size() - pixelStart));
}

// Counts from the row's own start, since the 54 header bytes are not a multiple of four. A 24-bit
// row 5 pixels wide has 15 bytes and gets one zero.
void PadRow(std::vector<uint8_t>& out, size_t rowStart) {
    while ((out.size() - rowStart) % 4 != 0) out.push_back(0);
}

void PutPalette(std::vector<uint8_t>& out, const IndexedImage& image) {
    // Colours go from red, green, blue to blue, green, red, zero. An incomplete last triple is
    // skipped, matching the rounded-down entry count in the headers.
    for (size_t i = 0; i + 2 < image.palette.size(); i += 3) {
        out.push_back(image.palette[i + 2]);
        out.push_back(image.palette[i + 1]);
        out.push_back(image.palette[i]);
        out.push_back(0);
    }
}

// One row of indices as RLE8: runs of equal indices, absolute runs for stretches that do not
// repeat, a run of one or two for short leftovers (an absolute run needs at least three).
void EncodeRleRow(std::vector<uint8_t>& out, const uint8_t* row, int width) {
    int x = 0;
    while (x < width) {
        // The length must fit one byte, so 300 equal indices become a run of 255 and one of 45.
        int run = 1;
        while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        // Gather literals up to the next run of three or more.
        int end = x;
        while (end < width && end - x < 255) {
            // No run of three starts at x itself, so at least one index is gathered and the outer
            // loop always advances.
            if (end + 2 < width && row[end] == row[end + 1] && row[end] == row[end + 2]) break;
            ++end;
        }
        int count = end - x;
        // After a zero byte, the values 0, 1 and 2 are escape codes, so shorter stretches go out
        // as runs of one. Indices 5 6 7 7 7 become 1 5, 1 6, 3 7.
        if (count >= 3) {
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(count));
            out.insert(out.end(), row + x, row + end);
            // Absolute runs are padded to an even length, and count leaves the pad out: 1 2 3 is
            // stored as 0 3 1 2 3 0.
            if (count % 2 != 0) out.push_back(0);
            x = end;
        } else {
            for (int i = 0; i < count; ++i) {
                out.push_back(1);
                out.push_back(row[x + i]);
            }
            x = end;
        }
    }
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(const Rgb8Image& image) {
    std::vector<uint8_t> out = Headers(image.width, image.height, 24, 0, 0);
    size_t pixelStart = out.size();
    for (int y = image.height - 1; y >= 0; --y) {
        size_t rowStart = out.size();
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        PadRow(out, rowStart);
    }
    Finish(out, pixelStart);
    return out;
}

// Stores five bits per channel with a 4 × 4 ordered dither. If given, shown receives the colours
// after that loss; it must not be the same object as image, because it is replaced before the
// pixels are read.
std::vector<uint8_t> EncodeBmp16(const Rgb8Image& image, Rgb8Image* shown) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<uint8_t> out = Headers(image.width, image.height, 16, 0, 0);
    if (shown) *shown = Rgb8Image(image.width, image.height);
    size_t pixelStart = out.size();
    for (int y = image.height - 1; y >= 0; --y) {
        size_t rowStart = out.size();
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            int c5[3] = {0, 0, 0};
            if (!black) {
                double threshold = (bayer[y & 3][x & 3] + 0.5) / 16.0;
                for (int a = 0; a < 3; ++a) {
                    // The loader shows channel c as c << 3, so aim at that.
                    double level = p[a] / 8.0;
                    int low = static_cast<int>(level);
                    // A level of 100 is 12.5: threshold 0.03125 rounds it up to 13, 0.53125 leaves
                    // it at 12. Multiples of 8 never dither.
                    int c = (level - low) > threshold ? low + 1 : low;
                    // 255 is 31.875 and can round up to 32, which would spill into the next
                    // channel's bits.
                    c5[a] = c > 31 ? 31 : c;
                }
                // Keeps zero for pure black alone; a dark colour that dithers to nothing becomes
                // the faintest blue.
                if (c5[0] == 0 && c5[1] == 0 && c5[2] == 0) c5[2] = 1;  // stay visible
            }
            uint32_t v = static_cast<uint32_t>((c5[0] << 10) | (c5[1] << 5) | c5[2]);
            Put16(out, v);
            if (shown) {
                uint8_t* s = shown->At(x, y);
                for (int a = 0; a < 3; ++a) s[a] = static_cast<uint8_t>(c5[a] << 3);
            }
        }
        PadRow(out, rowStart);
    }
    Finish(out, pixelStart);
    return out;
}

// Any depth but 8 is packed as two indices per byte, and rle produces 8-bit codes, so it belongs
// with bits of 8.
std::vector<uint8_t> EncodeBmpIndexed(const IndexedImage& image, int bits, bool rle) {
    int entries = static_cast<int>(image.palette.size() / 3);
    std::vector<uint8_t> out = Headers(image.width, image.height, bits, rle ? 1u : 0u, entries);
    PutPalette(out, image);
    size_t pixelStart = out.size();
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = &image.index[static_cast<size_t>(y) * image.width];
        if (rle) {
            EncodeRleRow(out, row, image.width);
            out.push_back(0);
            // Rows are delimited by these marks, so the compressed form skips PadRow.
            out.push_back(y == 0 ? 1 : 0);  // end of row, or of the picture after the top row
            continue;
        }
        size_t rowStart = out.size();
        if (bits == 8) {
            out.insert(out.end(), row, row + image.width);
        } else {
            for (int x = 0; x < image.width; x += 2) {
                uint8_t high = row[x] & 0x0F;
                // The left pixel takes the high half; an odd width leaves the last low half zero,
                // so 1 2 3 packs as hex 12 30.
                uint8_t low = x + 1 < image.width ? (row[x + 1] & 0x0F) : 0;
                out.push_back(static_cast<uint8_t>((high << 4) | low));
            }
        }
        PadRow(out, rowStart);
    }
    Finish(out, pixelStart);
    return out;
}

// Colour packing by masks: channels are cut to their field width on the way in and widened
// with their top bits repeated on the way out, so that full intensity stays full.
#include "platform/soft/display/pixel_format.h"

namespace {

// Gives 32 for a mask of 0. Shifting a 32-bit value by that is undefined, so callers deal with an
// empty mask first.
int LowestBit(uint32_t mask) {
    int shift = 0;
    while (shift < 32 && !(mask & (1u << shift))) ++shift;
    return shift;
}

// Counts the run of set bits from the lowest one up: 0xF800 gives 5. A mask with a gap would count
// its lowest run alone, and mask 0 must not come here.
int BitWidth(uint32_t mask) {
    int width = 0;
    for (uint32_t m = mask >> LowestBit(mask); m & 1u; m >>= 1) ++width;
    return width;
}

bool Contiguous(uint32_t mask) {
    if (mask == 0) return true;
    uint32_t shifted = mask >> LowestBit(mask);
    // A run of ones plus 1 shares no bit with the run: 0x1F & 0x20 is 0, while 0x1D & 0x1E leaves
    // 0x1C. A full 32-bit mask wraps to 0 and passes too.
    return (shifted & (shifted + 1)) == 0;
}

// Scales an 8-bit channel into a mask's field, dropping the low bits.
uint32_t PackChannel(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    int width = BitWidth(mask);
    // A 5-bit field turns 200 into 200 >> 3 = 25. Fields wider than 8 bits get zeros in their low
    // bits.
    uint32_t field = width >= 8 ? (value & 0xFFu) << (width - 8) : (value & 0xFFu) >> (8 - width);
    return (field << LowestBit(mask)) & mask;
}

// Widens a mask's field to 8 bits, repeating its high bits in the low ones so that the
// field's maximum becomes 255.
uint32_t UnpackChannel(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    int width = BitWidth(mask);
    uint32_t field = (value & mask) >> LowestBit(mask);
    if (width >= 8) return field >> (width - 8);
    uint32_t result = 0;
    // Copies of the field are strung together until at least 8 bits are filled, then the surplus
    // is cut off. Field 25 of width 5 becomes 25 << 5 | 25 = 825, ten bits long, and 825 >> 2 =
    // 206.
    for (int filled = 0; filled < 8; filled += width) result = result << width | field;
    int total = ((8 + width - 1) / width) * width;
    return result >> (total - 8);
}

}  // namespace

PixelFormat ModeFormat(uint32_t bitCount) {
    PixelFormat format = {bitCount, 0, 0, 0, 0};
    // Masks stay 0 at 8 bits, which is how IsUsableFormat expects an indexed format.
    if (bitCount != 8) BackendDisplayMasks(bitCount, &format.redMask, &format.greenMask,
                                           &format.blueMask);
    return format;
}

bool IsUsableFormat(const PixelFormat& format) {
    if (format.bitCount == 8)
        return format.redMask == 0 && format.greenMask == 0 && format.blueMask == 0 &&
               format.alphaMask == 0;
    if (format.bitCount != 16 && format.bitCount != 24 && format.bitCount != 32) return false;
    uint32_t masks[] = {format.redMask, format.greenMask, format.blueMask, format.alphaMask};
    uint32_t seen = 0;
    // Worked out in 64 bits because a 32-bit 1 cannot be shifted by 32.
    uint64_t limit = (uint64_t{1} << format.bitCount) - 1;
    for (int i = 0; i < 4; ++i) {
        if (!Contiguous(masks[i]) || (seen & masks[i]) || masks[i] > limit) return false;
        // Only the alpha mask, the fourth, may be missing.
        if (i < 3 && masks[i] == 0) return false;
        seen |= masks[i];
    }
    return true;
}

uint32_t PackColor(const PixelFormat& format, uint32_t red, uint32_t green, uint32_t blue,
                   uint32_t alpha) {
    return PackChannel(red, format.redMask) | PackChannel(green, format.greenMask) |
           PackChannel(blue, format.blueMask) | PackChannel(alpha, format.alphaMask);
}

ColorChannels UnpackColor(const PixelFormat& format, uint32_t value) {
    return {UnpackChannel(value, format.redMask), UnpackChannel(value, format.greenMask),
            UnpackChannel(value, format.blueMask),
            format.alphaMask ? UnpackChannel(value, format.alphaMask) : 255u};
}

uint8_t NearestPaletteIndex(const uint32_t* palette, uint32_t red, uint32_t green,
                            uint32_t blue) {
    int best = 0;
    // With channels of 0-255 the largest distance is 3 * 255 * 255 = 195075, so entry 0 always
    // replaces this start value.
    int32_t bestDistance = INT32_MAX;
    for (int i = 0; i < 256; ++i) {
        int32_t dr = static_cast<int32_t>((palette[i] >> 16) & 0xFF) - static_cast<int32_t>(red);
        int32_t dg = static_cast<int32_t>((palette[i] >> 8) & 0xFF) - static_cast<int32_t>(green);
        int32_t db = static_cast<int32_t>(palette[i] & 0xFF) - static_cast<int32_t>(blue);
        int32_t distance = dr * dr + dg * dg + db * db;
        // The strict comparison gives ties to the lowest index.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return static_cast<uint8_t>(best);
}

void FrameRowToRgb(const PresentedFrame& frame, int32_t y, uint8_t* rgb) {
    const uint8_t* row = frame.pixels + static_cast<intptr_t>(y) * frame.pitch;
    uint32_t bytes = frame.bitCount / 8;
    // A presented frame carries no alpha mask, and the alpha that UnpackColor fills in is ignored
    // below.
    PixelFormat format = {frame.bitCount, frame.redMask, frame.greenMask, frame.blueMask, 0};
    for (int32_t x = 0; x < frame.width; ++x) {
        uint32_t value = ReadPixel(row + static_cast<intptr_t>(x) * bytes, bytes);
        // An 8-bit pixel is an index of 0-255 into the frame's palette, whose colours are
        // 0x00RRGGBB already.
        if (frame.bitCount == 8) {
            uint32_t entry = frame.palette[value];
            rgb[0] = static_cast<uint8_t>(entry >> 16);
            rgb[1] = static_cast<uint8_t>(entry >> 8);
            rgb[2] = static_cast<uint8_t>(entry);
        } else {
            ColorChannels c = UnpackColor(format, value);
            rgb[0] = static_cast<uint8_t>(c.red);
            rgb[1] = static_cast<uint8_t>(c.green);
            rgb[2] = static_cast<uint8_t>(c.blue);
        }
        rgb += 3;
    }
}

#include "display/sprite_store.h"

#include <cstring>

#include "core/app_handles.h"
#include "core/entry_size.h"
#include "core/display_state.h"
#include "platform/heap.h"

ObjectTable* SpriteTable = nullptr;
DDCOLORKEY DefaultTransparentColor = {0, 0};

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t CompressionRle8 = 1;
constexpr uint32_t CompressionRle4 = 2;

uint16_t ReadU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
uint32_t ReadU32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 |
           uint32_t{at[3]} << 24;
}

// The header fields of an image that passed the checks below.
struct BmpHeader {
    int32_t width;
    int32_t height;  // rows, always positive
    bool topDown;    // rows stored top first (a negative height in the file)
    int32_t bitCount;
    uint32_t compression;
    size_t pixelOffset;
    size_t paletteOffset;
    size_t paletteEntries;  // entries that lie inside the image, at most 256
};

// Reads and checks the headers: "BM", both headers inside the image, width 1 to 16384, height
// 1 to 16384 either way up, 1, 4, 8, 16, 24 or 32 bits per pixel.
bool ReadBmpHeader(const uint8_t* image, size_t imageSize, BmpHeader& header) {
    if (!image || imageSize < FileHeaderSize + InfoHeaderSize) return false;
    if (image[0] != 'B' || image[1] != 'M') return false;
    uint32_t infoSize = ReadU32(image + 14);
    if (infoSize < InfoHeaderSize || infoSize > imageSize - FileHeaderSize) return false;
    int32_t width = static_cast<int32_t>(ReadU32(image + 18));
    int32_t height = static_cast<int32_t>(ReadU32(image + 22));
    if (width < 1 || width > LargestImageSide) return false;
    if (height == 0 || height < -LargestImageSide || height > LargestImageSide) return false;
    header.width = width;
    header.topDown = height < 0;
    header.height = height < 0 ? -height : height;
    header.bitCount = ReadU16(image + 28);
    // Other bit counts have no pixels this loader could read; some would even pass for the
    // depth mark of a memory sprite in the record's 16 bits.
    switch (header.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    header.compression = ReadU32(image + 30);
    header.pixelOffset = ReadU32(image + 10);
    header.paletteOffset = FileHeaderSize + infoSize;
    size_t entries = (imageSize - header.paletteOffset) / 4;
    header.paletteEntries = entries < 256 ? entries : 256;
    return true;
}

bool IsRunLength(const BmpHeader& header) {
    return (header.bitCount == 8 && header.compression == CompressionRle8) ||
           (header.bitCount == 4 && header.compression == CompressionRle4);
}

// Whether every block the sprite costs stays within MaxEntrySize: its surface (32-bit in alpha
// mode, else the screen's format) or pixel block, the copy of its pixels kept while the program
// is switched away (the screen's format), and the working buffer of a palette image (3 bytes
// a pixel). Without this a run-length image of a few bytes could ask for a gigabyte.
bool PixelsFit(const BmpHeader& header, int32_t mode) {
    uint64_t perPixel = 1;
    if (mode != ModeMemory) {
        const uint64_t screenBytes = static_cast<uint64_t>(ScreenState.ScreenDepth) / 8;
        perPixel = (mode & ModeAlpha) ? 4 : screenBytes;
        if (screenBytes > perPixel) perPixel = screenBytes;
        if (header.bitCount <= 8 && ScreenState.ScreenDepth != 8 && perPixel < 3) perPixel = 3;
    }
    const uint64_t pixels =
        static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height);
    return pixels * perPixel <= MaxEntrySize;
}

// Bytes of a stored row, padded to a multiple of 4.
size_t StoredRowBytes(int32_t width, int32_t bitCount) {
    return (static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32 * 4;
}

// Whether every row that is read lies inside the image; the last row need not be padded.
bool RowsFit(const BmpHeader& header, size_t imageSize, int32_t bitCount) {
    size_t used = (static_cast<size_t>(header.width) * static_cast<size_t>(bitCount) + 7) / 8;
    size_t end = header.pixelOffset +
                 StoredRowBytes(header.width, bitCount) * static_cast<size_t>(header.height - 1) +
                 used;
    return header.pixelOffset <= imageSize && end <= imageSize;
}

// Writes palette colours as blue, green, red into buffer rows, dropping what falls outside the
// picture; a pixel naming an entry outside the image spoils the expansion.
class PaletteWriter {
public:
    PaletteWriter(const uint8_t* image, const BmpHeader& header, uint8_t* into,
                  int32_t intoRowLength)
        : palette(image + header.paletteOffset), entries(header.paletteEntries),
          width(header.width), height(header.height), buffer(into), rowLength(intoRowLength) {}

    void Put(int32_t x, int32_t y, uint32_t index) {
        if (x < 0 || x >= width || y < 0 || y >= height) return;
        if (index >= entries) {
            spoiled = true;
            return;
        }
        uint8_t* to = buffer + static_cast<size_t>(y) * static_cast<size_t>(rowLength) +
                      static_cast<size_t>(x) * 3;
        std::memcpy(to, palette + 4 * index, 3);
    }
    bool Spoiled() const { return spoiled; }

private:
    const uint8_t* palette;
    size_t entries;
    int32_t width;
    int32_t height;
    uint8_t* buffer;
    int32_t rowLength;
    bool spoiled = false;
};

// Run-length data of 8-bit (one index per pixel) or 4-bit (two per byte, high nibble first)
// images. Runs, deltas and rows beyond the picture are cut; the data ends at the end code or at
// the end of the image.
bool ExpandRunLength(const uint8_t* image, size_t imageSize, const BmpHeader& header,
                     PaletteWriter& out) {
    const bool nibbles = header.bitCount == 4;
    size_t at = header.pixelOffset;
    auto next = [&](uint32_t& value) {
        if (at >= imageSize) return false;
        value = image[at++];
        return true;
    };
    // x and y may run far beyond the picture on damaged data; 64 bits keep them exact.
    int64_t x = 0, y = 0;
    auto put = [&](uint32_t index) {
        if (x < header.width && y < header.height)
            out.Put(static_cast<int32_t>(x), static_cast<int32_t>(y), index);
        ++x;
    };
    uint32_t count = 0, code = 0;
    while (y < header.height && next(count)) {
        if (count != 0) {
            uint32_t value = 0;
            if (!next(value)) break;
            // Only the part of the run inside the picture is walked: runs beyond the right
            // edge cost nothing, so that the time stays that of the picture and the data.
            const int64_t room = x < header.width ? header.width - x : 0;
            const uint32_t inside = room < count ? static_cast<uint32_t>(room) : count;
            for (uint32_t i = 0; i < inside; ++i)
                put(nibbles ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            x += count - inside;
            if (out.Spoiled()) return false;
            continue;
        }
        if (!next(code)) break;
        if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            uint32_t dx = 0, dy = 0;
            if (!next(dx) || !next(dy)) break;
            x += dx;
            y += dy;
        } else {
            size_t bytes = nibbles ? (code + 1) / 2 : code;
            for (uint32_t i = 0; i < code; ++i) {
                size_t from = at + (nibbles ? i / 2 : i);
                if (from >= imageSize) return !out.Spoiled();
                uint32_t value = image[from];
                put(nibbles ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            }
            at += bytes + (bytes & 1);  // absolute runs keep to 16-bit boundaries
        }
        if (out.Spoiled()) return false;
    }
    return !out.Spoiled();
}

void FreeBlock(void* block) {
    if (block) HeapFree(AppHeap, 0, block);
}

// The row conversion of a load, chosen once from the screen depth and the source bit count.
enum class Conversion { None, Copy8, Keep16, Widen565, Pack555, Pack565, Wide16, Wide24 };

Conversion ChooseConversion(int32_t screenDepth, int32_t sourceBits) {
    bool code555 = ScreenState.PixelFormatCode == Format555;
    switch (screenDepth) {
    case 8: return sourceBits == 8 ? Conversion::Copy8 : Conversion::None;
    case 16:
        if (sourceBits == 16) return code555 ? Conversion::Keep16 : Conversion::Widen565;
        if (sourceBits == 24 || sourceBits == 32)
            return code555 ? Conversion::Pack555 : Conversion::Pack565;
        return Conversion::None;
    case 24:
    case 32:
        if (sourceBits == 16) return Conversion::Wide16;
        if (sourceBits == 24 || sourceBits == 32) return Conversion::Wide24;
        return Conversion::None;
    default: return Conversion::None;
    }
}

// Converts one row of width pixels. On 24- and 32-bit screens the bytes go blue, green, red
// whatever the screen's channel order.
void ConvertRow(Conversion conversion, const uint8_t* from, uint8_t* to, int32_t width,
                int32_t sourceBytes, int32_t screenBytes, bool keepAlpha) {
    switch (conversion) {
    case Conversion::None: return;
    case Conversion::Copy8: std::memcpy(to, from, static_cast<size_t>(width)); return;
    case Conversion::Keep16: std::memcpy(to, from, static_cast<size_t>(width) * 2); return;
    case Conversion::Widen565:
        for (int32_t i = 0; i < width; ++i) {
            uint32_t v = ReadU16(from + 2 * i);
            uint32_t r5 = (v >> 10) & 31, g5 = (v >> 5) & 31, b5 = v & 31;
            uint32_t out = r5 << 11 | (g5 * 2) << 5 | b5;
            to[2 * i] = static_cast<uint8_t>(out);
            to[2 * i + 1] = static_cast<uint8_t>(out >> 8);
        }
        return;
    case Conversion::Pack555:
    case Conversion::Pack565:
        for (int32_t i = 0; i < width; ++i, from += sourceBytes) {
            uint32_t b = from[0], g = from[1], r = from[2];
            uint32_t out = conversion == Conversion::Pack555
                               ? (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)
                               : (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
            to[2 * i] = static_cast<uint8_t>(out);
            to[2 * i + 1] = static_cast<uint8_t>(out >> 8);
        }
        return;
    case Conversion::Wide16:
        for (int32_t i = 0; i < width; ++i, to += screenBytes) {
            uint32_t v = ReadU16(from + 2 * i);
            to[0] = static_cast<uint8_t>((v & 31) << 3);
            to[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
            to[2] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
            if (screenBytes == 4) to[3] = 0;
        }
        return;
    case Conversion::Wide24:
        if (screenBytes == 4 && sourceBytes == 4 && keepAlpha) {
            std::memcpy(to, from, static_cast<size_t>(width) * 4);
            return;
        }
        for (int32_t i = 0; i < width; ++i, from += sourceBytes, to += screenBytes) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            if (screenBytes == 4) to[3] = keepAlpha && sourceBytes == 4 ? from[3] : 0;
        }
        return;
    }
}

// Where a sprite's pixels come from: the image's rows or the expanded buffer.
struct PixelSource {
    const uint8_t* rows;
    size_t rowBytes;
    int32_t bitCount;
};

// Fills the locked surface from the source: stored row r to surface row height - 1 - r, or to
// row r for an image stored top first.
void FillSurface(const DDSURFACEDESC2& locked, const PixelSource& source, const BmpHeader& header,
                 bool keepAlpha) {
    Conversion conversion = ChooseConversion(ScreenState.ScreenDepth, source.bitCount);
    int32_t screenBytes = ScreenState.ScreenDepth / 8;
    // A surface never takes more bytes per pixel than it has.
    if (conversion == Conversion::None ||
        static_cast<int32_t>(locked.ddpfPixelFormat.dwRGBBitCount / 8) < screenBytes ||
        static_cast<int32_t>(locked.dwWidth) < header.width ||
        static_cast<int32_t>(locked.dwHeight) < header.height)
        return;
    auto* pixels = static_cast<uint8_t*>(locked.lpSurface);
    for (int32_t r = 0; r < header.height; ++r) {
        int32_t row = header.topDown ? r : header.height - 1 - r;
        ConvertRow(conversion, source.rows + static_cast<size_t>(r) * source.rowBytes,
                   pixels + static_cast<ptrdiff_t>(row) * locked.lPitch, header.width,
                   source.bitCount / 8, screenBytes, keepAlpha);
    }
}

DDSURFACEDESC2 EmptyDesc() {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    return desc;
}

int32_t SaveOne(int32_t, void* recordPointer, void*) {
    auto* record = static_cast<SpriteRecord*>(recordPointer);
    if (record->SavedPixels || record->Depth == MemorySpriteDepth || !SharedDirectDraw) return 1;
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = static_cast<DWORD>(record->FullWidth);
    desc.dwHeight = static_cast<DWORD>(record->FullHeight);
    IDirectDrawSurface7* temporary = nullptr;
    if (SharedDirectDraw->CreateSurface(&desc, &temporary, nullptr) != DD_OK || !temporary)
        return 1;
    uint8_t* saved = nullptr;
    if (temporary->Blt(nullptr, record->Surface, nullptr, DDBLT_WAIT, nullptr) == DD_OK) {
        DDSURFACEDESC2 locked = EmptyDesc();
        if (temporary->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) == DD_OK) {
            uint32_t pitch = static_cast<uint32_t>(locked.lPitch);
            size_t bytes = size_t{pitch} * static_cast<size_t>(record->FullHeight);
            saved = static_cast<uint8_t*>(HeapAlloc(AppHeap, 0, 4 + bytes));
            if (saved) {
                std::memcpy(saved, &pitch, 4);
                std::memcpy(saved + 4, locked.lpSurface, bytes);
            }
            temporary->Unlock(nullptr);
        }
    }
    record->SavedPixels = saved;
    temporary->Release();
    return 1;
}

int32_t RestoreOne(int32_t, void* recordPointer, void*) {
    auto* record = static_cast<SpriteRecord*>(recordPointer);
    if (record->Depth == MemorySpriteDepth) return 1;
    if (record->Surface->IsLost() == DDERR_SURFACELOST) record->Surface->Restore();
    if (!record->SavedPixels) return 1;
    DDSURFACEDESC2 locked = EmptyDesc();
    if (record->Surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK) return 1;
    uint32_t savedPitch = 0;
    std::memcpy(&savedPitch, record->SavedPixels, 4);
    // Each row keeps within the surface's row and the saved row, whichever pitch is larger.
    size_t rowBytes = static_cast<size_t>(record->FullWidth) *
                      (locked.ddpfPixelFormat.dwRGBBitCount / 8);
    if (rowBytes > savedPitch) rowBytes = savedPitch;
    if (rowBytes > static_cast<size_t>(locked.lPitch)) rowBytes = static_cast<size_t>(locked.lPitch);
    int32_t rows = record->FullHeight;
    if (rows > static_cast<int32_t>(locked.dwHeight)) rows = static_cast<int32_t>(locked.dwHeight);
    auto* to = static_cast<uint8_t*>(locked.lpSurface);
    for (int32_t r = 0; r < rows; ++r)
        std::memcpy(to + static_cast<ptrdiff_t>(r) * locked.lPitch,
                    record->SavedPixels + 4 + static_cast<size_t>(r) * savedPitch, rowBytes);
    record->Surface->Unlock(nullptr);
    FreeBlock(record->SavedPixels);
    record->SavedPixels = nullptr;
    return 1;
}

}  // namespace

bool ExpandPalettedImage(const uint8_t* image, size_t imageSize, uint8_t* buffer,
                         int32_t rowLength) {
    BmpHeader header;
    if (!ReadBmpHeader(image, imageSize, header) || header.bitCount > 8) return false;
    PaletteWriter out(image, header, buffer, rowLength);
    if (IsRunLength(header)) return ExpandRunLength(image, imageSize, header, out);
    if (header.bitCount != 1 && header.bitCount != 4 && header.bitCount != 8) return true;
    if (!RowsFit(header, imageSize, header.bitCount)) return false;
    size_t stored = StoredRowBytes(header.width, header.bitCount);
    for (int32_t y = 0; y < header.height; ++y) {
        const uint8_t* row = image + header.pixelOffset + static_cast<size_t>(y) * stored;
        uint8_t* to = buffer + static_cast<size_t>(y) * static_cast<size_t>(rowLength);
        for (int32_t x = 0; x < header.width; ++x) {
            if (header.bitCount == 1) {
                // The file's palette is not used: 0 is black, 1 white.
                uint8_t level = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
                std::memset(to + 3 * x, level, 3);
            } else if (header.bitCount == 4) {
                uint8_t pair = row[x >> 1];
                out.Put(x, y, (x & 1) ? pair & 0x0F : pair >> 4);
            } else {
                out.Put(x, y, row[x]);
            }
        }
        if (out.Spoiled()) return false;
    }
    return true;
}

void* CreateSpriteSurface(SpriteRecord* record, int32_t width, int32_t height, int32_t depth,
                          int32_t mode) {
    *record = {};
    record->Width = record->FullWidth = static_cast<int16_t>(width);
    record->Height = record->FullHeight = static_cast<int16_t>(height);
    record->Depth = static_cast<int16_t>(depth);
    record->Mode = static_cast<uint16_t>(mode);
    if (mode == ModeMemory) {
        if (depth != 0 && depth != 8 && depth != MemorySpriteDepth) return nullptr;
        record->PixelBlock = static_cast<uint8_t*>(HeapAlloc(
            AppHeap, 0, static_cast<size_t>(width) * static_cast<size_t>(height)));
        if (record->PixelBlock) record->Depth = MemorySpriteDepth;
        return record->PixelBlock;
    }
    int32_t screenDepth = ScreenState.ScreenDepth;
    if (depth != 0 && depth != screenDepth && (depth < 16 || screenDepth < 16)) return nullptr;
    if (!SharedDirectDraw) return nullptr;
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    if (mode == ModeSystemMemory) desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
    if (mode & ModeTexture) desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    if (mode & ModeAlpha) {
        desc.dwFlags |= DDSD_PIXELFORMAT;
        desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
        desc.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        desc.ddpfPixelFormat.dwRGBBitCount = 32;
        desc.ddpfPixelFormat.dwRBitMask = 0x00FF0000;
        desc.ddpfPixelFormat.dwGBitMask = 0x0000FF00;
        desc.ddpfPixelFormat.dwBBitMask = 0x000000FF;
        desc.ddpfPixelFormat.dwRGBAlphaBitMask = 0xFF000000;
    }
    if (SharedDirectDraw->CreateSurface(&desc, &record->Surface, nullptr) != DD_OK)
        record->Surface = nullptr;
    return record->Surface;
}

void* LoadSprite(int32_t number, const uint8_t* image, size_t imageSize) {
    return LoadSpriteWithMode(number, image, imageSize, 0);
}

void* LoadSpriteWithMode(int32_t number, const uint8_t* image, size_t imageSize, int32_t mode) {
    auto* record = static_cast<SpriteRecord*>(ObtainObject(SpriteTable, number));
    if (!record) return nullptr;
    BmpHeader header;
    if (!ReadBmpHeader(image, imageSize, header) || !PixelsFit(header, mode)) return nullptr;

    PixelSource source = {image + header.pixelOffset,
                          StoredRowBytes(header.width, header.bitCount), header.bitCount};
    uint8_t* buffer = nullptr;
    if (header.bitCount <= 8 && ScreenState.ScreenDepth != 8 && mode != ModeMemory) {
        // 3 bytes per pixel in rows of a 24-bit image, and a spare row.
        int32_t rowLength = header.width * 3 + header.width % 4;
        buffer = static_cast<uint8_t*>(
            HeapAlloc(AppHeap, HEAP_ZERO_MEMORY,
                      static_cast<size_t>(header.height + 1) * static_cast<size_t>(rowLength)));
        if (buffer) {
            if (!ExpandPalettedImage(image, imageSize, buffer, rowLength)) {
                FreeBlock(buffer);
                return nullptr;
            }
            source = {buffer, static_cast<size_t>(rowLength), 24};
        }
    }
    // Rows read straight from the image must lie inside it.
    int32_t rawBits = mode == ModeMemory ? 8 : source.bitCount;
    if (!buffer && (rawBits == 8 || rawBits == 16 || rawBits == 24 || rawBits == 32) &&
        !RowsFit(header, imageSize, rawBits)) {
        return nullptr;
    }

    void* made = CreateSpriteSurface(record, header.width, header.height, source.bitCount, mode);
    if (!made) {
        *record = {};
        FreeBlock(buffer);
        return nullptr;
    }
    if (mode == ModeMemory) {
        // Top row first, without padding.
        size_t stored = StoredRowBytes(header.width, 8);
        for (int32_t r = 0; r < header.height; ++r) {
            int32_t row = header.topDown ? r : header.height - 1 - r;
            std::memcpy(record->PixelBlock + static_cast<size_t>(row) * header.width,
                        image + header.pixelOffset + static_cast<size_t>(r) * stored,
                        static_cast<size_t>(header.width));
        }
        return made;
    }
    bool alpha = (mode & ModeAlpha) && source.bitCount >= 32;
    DDSURFACEDESC2 locked = EmptyDesc();
    if (record->Surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK) {
        FreeBlock(buffer);
        return nullptr;
    }
    FillSurface(locked, source, header, alpha);
    record->Surface->Unlock(nullptr);
    if (!alpha) record->Surface->SetColorKey(DDCKEY_SRCBLT, &DefaultTransparentColor);
    FreeBlock(buffer);
    return made;
}

void FreeSprite(int32_t number) {
    auto* record = static_cast<SpriteRecord*>(FindObject(SpriteTable, number));
    if (!record) return;
    if (record->Depth == MemorySpriteDepth)
        FreeBlock(record->PixelBlock);
    else
        record->Surface->Release();
    FreeBlock(record->SavedPixels);
    ReleaseObject(SpriteTable, number);
}

void SaveSpritePixels() { ForEachObject(SpriteTable, SaveOne, nullptr); }

void RestoreSpritePixels() { ForEachObject(SpriteTable, RestoreOne, nullptr); }

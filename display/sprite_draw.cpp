#include "display/sprite_draw.h"

#include <algorithm>
#include <cstring>

#include "core/display_state.h"
#include "display/sprite_store.h"

namespace {

SpriteRecord* FindSprite(int32_t number) {
    return static_cast<SpriteRecord*>(FindObject(SpriteTable, number));
}

void DrawSprite(int32_t number, int32_t x, int32_t y, DWORD keyFlag) {
    SpriteRecord* record = FindSprite(number);
    if (!record || !ScreenState.ScreenActive || record->Depth == MemorySpriteDepth) return;
    IDirectDrawSurface7* target = ScreenState.DrawTarget;
    if (!target) return;
    int32_t w = record->Width, h = record->Height;
    int32_t targetWidth = ScreenState.TargetWidth, targetHeight = ScreenState.TargetHeight;
    if (x >= targetWidth || y >= targetHeight || x <= -w || y <= -h) return;
    if (x + w > targetWidth) w = targetWidth - x;
    if (y + h > targetHeight) h = targetHeight - y;
    int32_t sx = 0, sy = 0;
    if (x < 0) {
        sx = -x;
        x = 0;
    }
    if (y < 0) {
        sy = -y;
        y = 0;
    }
    RECT source = {sx + record->ClipX, sy + record->ClipY, w + record->ClipX, h + record->ClipY};
    target->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), record->Surface, &source,
                    DDBLTFAST_WAIT | keyFlag);
}

DDSURFACEDESC2 EmptyDesc() {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    return desc;
}

// The transparent value of a sprite: the low value of its source key; 0 without a key.
uint32_t TransparentValue(IDirectDrawSurface7* surface) {
    DDCOLORKEY key = {0, 0};
    if (surface->GetColorKey(DDCKEY_SRCBLT, &key) != DD_OK) key = {0, 0};
    return key.dwColorSpaceLowValue;
}

// One side of the pixel test: the first pixel of the overlap inside the locked image.
struct Side {
    const uint8_t* pixels;
    int32_t pitch;
    uint32_t key;
};

// Whether a row of w pixel pairs holds a pair of opaque pixels. The row is scanned whole, so
// that the compiler can take several pixels at a time; the test still stops at the first row
// that has a pair, and the answer is the same.
template <typename Pixel>
bool RowHasOpaquePair(const uint8_t* a, const uint8_t* b, int32_t w, uint32_t mask,
                      uint32_t keyA, uint32_t keyB) {
    uint32_t found = 0;
    for (int32_t j = 0; j < w; ++j) {
        Pixel pa, pb;
        std::memcpy(&pa, a + j * sizeof(Pixel), sizeof(Pixel));
        std::memcpy(&pb, b + j * sizeof(Pixel), sizeof(Pixel));
        found |= static_cast<uint32_t>((pa & mask) != keyA) & static_cast<uint32_t>((pb & mask) != keyB);
    }
    return found != 0;
}

// 24-bit pixels, three bytes each.
bool RowHasOpaquePair24(const uint8_t* a, const uint8_t* b, int32_t w, uint32_t keyA,
                        uint32_t keyB) {
    for (int32_t j = 0; j < w; ++j, a += 3, b += 3) {
        uint32_t pa = uint32_t{a[0]} | uint32_t{a[1]} << 8 | uint32_t{a[2]} << 16;
        uint32_t pb = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16;
        if (pa != keyA && pb != keyB) return true;
    }
    return false;
}

// Rows top to bottom; 1 at the first row with a pair of opaque pixels. 8- and 16-bit pixels
// compare whole against the key's low bits, 24- and 32-bit pixels by their low 24 bits.
int32_t FirstOpaquePair(int32_t bytes, const Side& a, const Side& b, int32_t w, int32_t h) {
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* rowA = a.pixels + static_cast<ptrdiff_t>(r) * a.pitch;
        const uint8_t* rowB = b.pixels + static_cast<ptrdiff_t>(r) * b.pitch;
        bool found = false;
        switch (bytes) {
        case 1: found = RowHasOpaquePair<uint8_t>(rowA, rowB, w, 0xFF, a.key & 0xFF, b.key & 0xFF); break;
        case 2:
            found = RowHasOpaquePair<uint16_t>(rowA, rowB, w, 0xFFFF, a.key & 0xFFFF, b.key & 0xFFFF);
            break;
        case 3: found = RowHasOpaquePair24(rowA, rowB, w, a.key, b.key); break;
        default: found = RowHasOpaquePair<uint32_t>(rowA, rowB, w, 0xFFFFFF, a.key, b.key);
        }
        if (found) return 1;
    }
    return 0;
}

}  // namespace

void SetTransparentColor(int32_t number, uint32_t color) {
    uint32_t value = ConvertColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    DDCOLORKEY key = {value, value};
    if (number == -1) {
        DefaultTransparentColor = key;
        return;
    }
    SpriteRecord* record = FindSprite(number);
    if (!record || record->Depth == MemorySpriteDepth) return;
    record->Surface->SetColorKey(DDCKEY_SRCBLT, &key);
}

void DisplaySprite(int32_t number, int32_t x, int32_t y) {
    DrawSprite(number, x, y, DDBLTFAST_NOCOLORKEY);
}

void DisplayTransparentSprite(int32_t number, int32_t x, int32_t y) {
    DrawSprite(number, x, y, DDBLTFAST_SRCCOLORKEY);
}

void ClipSprite(int32_t number, int32_t x, int32_t y, int32_t width, int32_t height) {
    SpriteRecord* record = FindSprite(number);
    if (!record) return;
    if (x == -1 && y == -1 && width == -1 && height == -1) {
        record->ClipX = record->ClipY = 0;
        record->Width = record->FullWidth;
        record->Height = record->FullHeight;
        return;
    }
    if (int64_t{x} + width > record->FullWidth) width = record->FullWidth - x;
    if (int64_t{y} + height > record->FullHeight) height = record->FullHeight - y;
    record->ClipX = static_cast<int16_t>(x);
    record->ClipY = static_cast<int16_t>(y);
    record->Width = static_cast<int16_t>(width);
    record->Height = static_cast<int16_t>(height);
}

int32_t SpritesOverlap(int32_t numberA, int32_t xA, int32_t yA, int32_t numberB, int32_t xB,
                       int32_t yB) {
    SpriteRecord* a = FindSprite(numberA);
    SpriteRecord* b = FindSprite(numberB);
    if (!a || !b || a->Depth == MemorySpriteDepth || b->Depth == MemorySpriteDepth) return 0;
    // In 64 bits, so that positions near the ends of the range cannot wrap.
    int64_t ax = xA, ay = yA, bx = xB, by = yB;
    if (bx >= ax + a->Width || bx + b->Width <= ax || by + b->Height <= ay ||
        by >= ay + a->Height)
        return 0;

    int32_t offAx = 0, offBx = 0, w = 0;
    if (xA < xB) {
        offAx = xB - xA;
        w = std::min<int32_t>(a->Width - offAx, b->Width);
    } else {
        offBx = xA - xB;
        w = std::min<int32_t>(b->Width - offBx, a->Width);
    }
    int32_t offAy = 0, offBy = 0, h = 0;
    if (yA < yB) {
        offAy = yB - yA;
        h = std::min<int32_t>(a->Height - offAy, b->Height);
    } else {
        offBy = yA - yB;
        h = std::min<int32_t>(b->Height - offBy, a->Height);
    }
    // Image columns and rows of the overlap's first pixel on each side.
    int32_t columnA = a->ClipX + offAx, rowA = a->ClipY + offAy;
    int32_t columnB = b->ClipX + offBx, rowB = b->ClipY + offBy;
    // A clip may reach outside its image: only the part inside both images is read.
    int32_t skipX = std::max({0, -columnA, -columnB});
    int32_t skipY = std::max({0, -rowA, -rowB});
    w = std::min({w, a->FullWidth - columnA, b->FullWidth - columnB}) - skipX;
    h = std::min({h, a->FullHeight - rowA, b->FullHeight - rowB}) - skipY;
    if (w <= 0 || h <= 0) return 0;
    columnA += skipX;
    columnB += skipX;
    rowA += skipY;
    rowB += skipY;

    int32_t bytes = 0;
    switch (ScreenState.ScreenDepth) {
    case 8: bytes = 1; break;
    case 16: bytes = 2; break;
    case 24: bytes = 3; break;
    case 32: bytes = 4; break;
    default: return 0;
    }

    DDSURFACEDESC2 lockedA = EmptyDesc();
    // The test only reads the pixels.
    if (a->Surface->Lock(nullptr, &lockedA, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK)
        return 0;
    DDSURFACEDESC2 lockedB = lockedA;
    bool same = a == b;  // one sprite is locked once and read on both sides
    if (!same) {
        lockedB = EmptyDesc();
        if (b->Surface->Lock(nullptr, &lockedB, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) {
            a->Surface->Unlock(nullptr);
            return 0;
        }
    }
    int32_t result = 0;
    // A surface with fewer bytes per pixel than the screen's cannot be read as the screen's.
    if (static_cast<int32_t>(lockedA.ddpfPixelFormat.dwRGBBitCount / 8) >= bytes &&
        static_cast<int32_t>(lockedB.ddpfPixelFormat.dwRGBBitCount / 8) >= bytes) {
        Side sideA = {static_cast<const uint8_t*>(lockedA.lpSurface) +
                          static_cast<ptrdiff_t>(rowA) * lockedA.lPitch + columnA * bytes,
                      lockedA.lPitch, TransparentValue(a->Surface)};
        Side sideB = {static_cast<const uint8_t*>(lockedB.lpSurface) +
                          static_cast<ptrdiff_t>(rowB) * lockedB.lPitch + columnB * bytes,
                      lockedB.lPitch, TransparentValue(b->Surface)};
        result = FirstOpaquePair(bytes, sideA, sideB, w, h);
    }
    if (!same) b->Surface->Unlock(nullptr);
    a->Surface->Unlock(nullptr);
    return result;
}

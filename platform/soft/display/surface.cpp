// Surfaces: the checks a display device makes before it touches pixels (rectangles, loss,
// locks and contexts, depths), then the pixel loops of blit.cpp.
#include "platform/soft/display/surface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/soft/display/blit.h"
#include "platform/soft/display/device_context.h"
#include "platform/soft/display/display.h"
#include "platform/soft/display/palette.h"
#include "platform/soft/hooks.h"

namespace {

// Calls that reach the pixels check their arguments first, then refuse a lost or busy surface
// through CheckUsable, and as a rule write out an owed fill through Settle before they move
// anything. The two exceptions are a fill of the whole surface, which is only noted down, and a
// whole copy, which drops the target's owed fill. Stamps tie the surfaces together: a copy's
// target keeps the stamp its source had, so a later change to the source shows as a mismatch.
// Marks, likeness and stamp must be kept up with each write, or CopyWhole would restore too
// little.
constexpr std::align_val_t PixelAlignment{64};

// Display memory rows start on 64-byte boundaries, as a display adapter lays them out; system
// memory rows on 4-byte boundaries. Callers must use the pitch, not the width.
int32_t RowPitch(int32_t width, uint32_t bytesPerPixel, bool displayMemory) {
    // Rounds up to the next multiple of the alignment. A row of 321 pixels at 2 bytes is 642
    // bytes: 704 in display memory, 644 in system memory.
    int32_t bytes = width * static_cast<int32_t>(bytesPerPixel);
    int32_t alignment = displayMemory ? 64 : 4;
    return (bytes + alignment - 1) / alignment * alignment;
}

// Whether rect lies within a surface of that size and is not empty.
bool RectInside(const RECT& rect, int32_t width, int32_t height) {
    // Right and bottom are exclusive, so a rectangle may end exactly at the width or height. Empty
    // and reversed rectangles fail here, so the pixel loops get at least one row and column.
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           rect.right <= width && rect.bottom <= height;
}

RECT WholeRect(const Surface& surface) { return {0, 0, surface.Width(), surface.Height()}; }

int32_t LocksToRefuse = 0;  // see RefuseNextLocks

// Stamps of pixel contents: one counter for all surfaces, so that a surface made where another
// was freed never carries a stamp that was seen before.
uint64_t NextStamp() {
    // The first stamp handed out is 1, so the 0 in a fresh Likeness or KeyedBlocks matches no
    // surface.
    static uint64_t last = 0;
    return ++last;
}

void DescribeFormat(const PixelFormat& format, DDPIXELFORMAT* out) {
    *out = {};
    out->dwSize = sizeof(DDPIXELFORMAT);
    out->dwFlags = format.Indexed() ? DDPF_PALETTEINDEXED8 : DDPF_RGB;
    if (format.alphaMask) out->dwFlags |= DDPF_ALPHAPIXELS;
    out->dwRGBBitCount = format.bitCount;
    out->dwRBitMask = format.redMask;
    out->dwGBitMask = format.greenMask;
    out->dwBBitMask = format.blueMask;
    out->dwRGBAlphaBitMask = format.alphaMask;
}

}  // namespace

// Null stays null through the cast, so callers can test the result.
Surface* AsSurface(IDirectDrawSurface7* surface) {
    // This device makes every surface there is.
    return static_cast<Surface*>(surface);
}

Surface* Surface::Create(Display* display, DWORD caps, int32_t width, int32_t height,
                         const PixelFormat& format, uint32_t modeSerial) {
    Surface* surface = new (std::nothrow) Surface;
    if (!surface) return nullptr;
    surface->caps = caps;
    surface->width = width;
    surface->height = height;
    surface->format = format;
    surface->modeSerial = modeSerial;
    surface->stamp = NextStamp();
    // InDisplayMemory reads caps, so caps must be set before the pitch is worked out.
    surface->pitch = RowPitch(width, format.BytesPerPixel(), surface->InDisplayMemory());
    size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(height);
    surface->pixels = static_cast<uint8_t*>(::operator new[](bytes, PixelAlignment, std::nothrow));
    // The display is still null here, so the destructor does not try to unregister a surface that
    // was never registered or release a reference that was never taken.
    if (!surface->pixels) {
        delete surface;
        return nullptr;
    }
    std::memset(surface->pixels, 0, bytes);
    surface->display = display;
    display->AddRef();
    display->Register(surface);
    return surface;
}

// The context is closed first, while palette, pixels and display still exist. The display is
// released last, after it has forgotten this surface.
Surface::~Surface() {
    if (context) CloseSurfaceContext(context);
    if (palette) palette->Release();
    // A caller of GetAttachedSurface may still hold the back buffer, which then outlives the
    // primary; its pointer back is cleared so that PaletteColors does not follow it to freed
    // memory.
    if (backBuffer) {
        backBuffer->front = nullptr;
        backBuffer->Release();
    }
    if (front) front->backBuffer = nullptr;
    // Memory from the aligned new must go back through the delete with the same alignment.
    if (pixels) ::operator delete[](pixels, PixelAlignment);
    if (display) {
        display->Forget(this);
        display->Release();
    }
}

HRESULT Surface::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Surface::AddRef() { return ++references; }

ULONG Surface::Release() {
    // The count is kept in a local because the member is gone once the surface deletes itself.
    ULONG left = --references;
    if (left == 0) delete this;
    return left;
}

// Loss is tested before business, so a surface lost while locked reports the loss.
HRESULT Surface::CheckUsable() const {
    if (lost) return DDERR_SURFACELOST;
    if (Busy()) return DDERR_SURFACEBUSY;
    return DD_OK;
}

// The key is written only when the surface has one; otherwise the caller's variable stays as it
// was and must not be read.
bool Surface::SourceKey(DDCOLORKEY* key) const {
    if (hasSourceKey && key) *key = sourceKey;
    return hasSourceKey;
}

// Unlike ShownColors this ignores paletteShown: the palette still gives the pixels their meaning
// after the display has dropped it.
const uint32_t* Surface::PaletteColors() const {
    if (palette) return palette->Colors();
    if (front && front->palette) return front->palette->Colors();
    return DefaultPaletteColors();
}

const uint32_t* Surface::ShownColors() const {
    return palette && paletteShown ? palette->Colors() : DefaultPaletteColors();
}

void Surface::AttachBackBuffer(Surface* attached) {
    backBuffer = attached;
    attached->front = this;
}

// The likeness goes because the fill overwrites every pixel. The stamp needs no renewal, since Blt
// renewed it when it accepted the fill.
void Surface::Settle() {
    if (!fillOwed) return;
    fillOwed = false;
    FillPixels(pixels, pitch, width, height, format.BytesPerPixel(), owedValue);
    likeness.source = nullptr;
}

// An owed fill is not touched here, so callers settle or drop it themselves first.
void Surface::Forget() {
    likeness.source = nullptr;
    stamp = NextStamp();
}

// Counts one entry for each 64 bytes begun in a row of pixels, plus one more. It goes by the
// width, not the pitch: 640 pixels at 2 bytes are 1280 bytes, giving 20 + 1 = 21.
int32_t Surface::MarksPitch() const {
    return (width * static_cast<int32_t>(format.BytesPerPixel()) + 63) / 64 + 1;
}

void Surface::Touch(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    stamp = NextStamp();
    // The stamp is renewed even when nothing gets marked. The rectangle can be empty or reversed
    // after ReadyToWrite has clipped it.
    if (!likeness.source || left >= right || top >= bottom) return;
    int32_t bytes = static_cast<int32_t>(format.BytesPerPixel());
    MarkRows(likeness.marks.data() + static_cast<size_t>(top) * MarksPitch(), MarksPitch(),
             bottom - top, left * bytes, right * bytes);
}

// The source must be settled already, as BltFast does, or its pixels would lack a fill that its
// stamp already counts.
void Surface::CopyWhole(Surface* source) {
    fillOwed = false;  // every pixel is overwritten
    uint32_t bytes = format.BytesPerPixel();
    // This holds even when a fill was owed: the fill never reached the pixels, so they still match
    // the source outside the marks. A frame that clears, copies the same background and draws
    // sprites therefore restores only what the sprites changed.
    if (likeness.source == source && likeness.sourceStamp == source->stamp) {
        CopyMarkedPixels(pixels, pitch, source->pixels, source->pitch,
                         width * static_cast<int32_t>(bytes), height, likeness.marks.data(),
                         MarksPitch());
    } else {
        CopyPixels(pixels, pitch, source->pixels, source->pitch, width, height, bytes);
        // After a full copy the two surfaces are equal, so the marks start again from none, sized
        // for this surface.
        likeness.marks.assign(static_cast<size_t>(MarksPitch()) * static_cast<size_t>(height), 0);
    }
    likeness.source = source;
    likeness.sourceStamp = source->stamp;
    stamp = NextStamp();
}

const uint64_t* Surface::KeyedBlocksFor(const DDCOLORKEY& key) {
    // One 64-bit word holds a row: 64 blocks of 16 pixels make 1024.
    if (format.bitCount != 32 || width > 1024) return nullptr;
    KeyedBlocks& blocks = keyedBlocks;
    // The answers hold for one state of the pixels and one key. A change of either marks all rows
    // unknown; their zero bits would read as nothing to copy, so a row must be worked out before
    // its bits are used.
    if (blocks.stamp != stamp || blocks.known.empty() ||
        blocks.key.dwColorSpaceLowValue != key.dwColorSpaceLowValue ||
        blocks.key.dwColorSpaceHighValue != key.dwColorSpaceHighValue) {
        blocks.stamp = stamp;
        blocks.key = key;
        blocks.bits.assign(static_cast<size_t>(height), 0);
        blocks.known.assign(static_cast<size_t>(height), 0);
    }
    return blocks.bits.data();
}

void Surface::WorkOutKeyedBlocks(int32_t y) {
    uint32_t colorBits = format.ColorBits();
    // Key and pixels are compared in their colour bits alone, so other bits in a pixel cannot make
    // it miss the key.
    uint32_t low = keyedBlocks.key.dwColorSpaceLowValue & colorBits;
    uint32_t high = keyedBlocks.key.dwColorSpaceHighValue & colorBits;
    const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    uint64_t bits = 0;
    for (int32_t x = 0; x < width; ++x) {
        uint32_t color;
        std::memcpy(&color, row + 4 * x, 4);
        color &= colorBits;
        // The key range includes both ends, and a pixel outside it is one to copy. With a key of 0
        // to 0, a nonzero colour at x = 37 sets bit 2.
        if (color < low || color > high) bits |= uint64_t{1} << (x / 16);
    }
    keyedBlocks.bits[static_cast<size_t>(y)] = bits;
    keyedBlocks.known[static_cast<size_t>(y)] = 1;
}

// The pointers to, start and marks already stand at the first row of the copy; from serves to find
// the matching rows and blocks of the source.
void Surface::CopyKeyedRows(Surface* source, const RECT& from, uint8_t* to,
                            const uint8_t* start, const DDCOLORKEY& key, uint8_t* marks,
                            int32_t firstByte) {
    int32_t width32 = from.right - from.left, rows = from.bottom - from.top;
    uint64_t wanted = ~uint64_t{0};
    const uint64_t* blocks = source->KeyedBlocksFor(key);
    if (blocks) {
        int32_t first = from.left / 16, last = (from.right - 1) / 16;
        // Sets one bit for each block the rectangle touches. Columns 20 to 49 touch blocks 1 to 3:
        // (2 << 2) - 1 is 7, shifted by 1 gives binary 1110. Edge blocks count whole, so a row may
        // pass for a pixel beside the rectangle; that costs time but copies nothing wrong.
        wanted = (last - first == 63 ? ~uint64_t{0} : (uint64_t{2} << (last - first)) - 1) << first;
        const uint8_t* known = source->keyedBlocks.known.data();
        for (int32_t y = from.top; y < from.bottom; ++y)
            if (!known[y]) source->WorkOutKeyedBlocks(y);
        // From here index 0 is the first row of the copy, matching row and end below.
        blocks += from.top;
    }
    // Joins neighbouring rows with something to copy into one call. If only row 2 of six is empty,
    // rows 0 to 1 and 3 to 5 are copied. Without block information a single run covers all rows.
    for (int32_t row = 0; row < rows;) {
        int32_t end = row;
        while (end < rows && (!blocks || (blocks[end] & wanted))) ++end;
        if (end > row)
            CopyKeyedPixels(to + static_cast<ptrdiff_t>(row) * pitch, pitch,
                            start + static_cast<ptrdiff_t>(row) * source->pitch, source->pitch,
                            width32, end - row, 4, source->format.ColorBits(),
                            key.dwColorSpaceLowValue, key.dwColorSpaceHighValue,
                            marks ? marks + static_cast<size_t>(row) * MarksPitch() : nullptr,
                            MarksPitch(), firstByte);
        // The row that ended the run is known to hold nothing, so it is stepped over too.
        row = end + 1;
    }
}

void Surface::ReadyToRead() { Settle(); }

void Surface::ReadyToWrite(const RECT* area) {
    // The owed fill must land before the caller writes, or it would later wipe out what was
    // written.
    Settle();
    if (!area) {
        Forget();
        return;
    }
    // The area may reach past the surface; unclipped, it would mark rows outside the marks.
    Touch(std::max<int32_t>(area->left, 0), std::max<int32_t>(area->top, 0),
          std::min<int32_t>(area->right, width), std::min<int32_t>(area->bottom, height));
}

void Surface::Lose(uint32_t seed) {
    // xorshift: any pattern will do, as long as nothing of the old picture survives and the
    // same run scrambles the same way.
    fillOwed = false;
    Forget();
    // The display's palette goes with its memory; restoring the primary does not bring it back.
    if (caps & DDSCAPS_PRIMARYSURFACE) paletteShown = false;
    // Xorshift stays at zero forever once it is there, so the lowest bit is forced on. Seeds 6 and
    // 7 therefore give the same pattern.
    uint32_t state = seed | 1u;
    size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    for (size_t i = 0; i < bytes; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        pixels[i] = static_cast<uint8_t>(state >> 24);
    }
    lost = true;
}

HRESULT Surface::Blt(RECT* destRect, IDirectDrawSurface7* sourceInterface, RECT* sourceRect,
                     DWORD flags, DDBLTFX* bltFx) {
    RECT dest = destRect ? *destRect : WholeRect(*this);
    if (!RectInside(dest, width, height)) return DDERR_INVALIDRECT;
    if (flags & DDBLT_COLORFILL) {
        if (!bltFx || bltFx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
        if (HRESULT usable = CheckUsable(); usable != DD_OK) return usable;
        if (dest.left == 0 && dest.top == 0 && dest.right == width && dest.bottom == height) {
            // Owed until the pixels are looked at; a whole copy may cover it first.
            fillOwed = true;
            owedValue = bltFx->dwFillColor;
            // The new stamp tells surfaces copied from this one that it has changed, though no
            // pixel is written yet. The likeness is kept on purpose, for CopyWhole to use if it
            // covers the fill.
            stamp = NextStamp();
            return DD_OK;
        }
        // An older fill of the whole surface has to be written first, or it would later cover this
        // smaller one.
        Settle();
        uint32_t bytes = format.BytesPerPixel();
        FillPixels(pixels + dest.top * pitch + dest.left * static_cast<int32_t>(bytes), pitch,
                   dest.right - dest.left, dest.bottom - dest.top, bytes, bltFx->dwFillColor);
        Touch(dest.left, dest.top, dest.right, dest.bottom);
        return DD_OK;
    }
    Surface* source = AsSurface(sourceInterface);
    if (!source) return DDERR_INVALIDPARAMS;
    RECT from = sourceRect ? *sourceRect : WholeRect(*source);
    if (!RectInside(from, source->width, source->height)) return DDERR_INVALIDRECT;
    // Nothing here stretches, so both rectangles must have the same size.
    if (from.right - from.left != dest.right - dest.left ||
        from.bottom - from.top != dest.bottom - dest.top)
        return DDERR_UNSUPPORTED;
    return BltFast(static_cast<DWORD>(dest.left), static_cast<DWORD>(dest.top), sourceInterface,
                   &from, DDBLTFAST_NOCOLORKEY);
}

HRESULT Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* sourceInterface,
                         RECT* sourceRect, DWORD trans) {
    Surface* source = AsSurface(sourceInterface);
    if (!source) return DDERR_INVALIDPARAMS;
    RECT whole = WholeRect(*source);
    const RECT& from = sourceRect ? *sourceRect : whole;
    if (!RectInside(from, source->width, source->height)) return DDERR_INVALIDRECT;
    int32_t copyWidth = from.right - from.left, copyHeight = from.bottom - from.top;
    // The unsigned tests come first: a negative position arrives as a huge number and is refused,
    // which makes the casts after it sound. On a surface 640 wide, x = 600 leaves room for 40
    // columns, and 41 are refused.
    if (x > static_cast<DWORD>(width) || y > static_cast<DWORD>(height) ||
        copyWidth > width - static_cast<int32_t>(x) || copyHeight > height - static_cast<int32_t>(y))
        return DDERR_INVALIDRECT;
    if (HRESULT usable = CheckUsable(); usable != DD_OK) return usable;
    if (source != this)
        if (HRESULT usable = source->CheckUsable(); usable != DD_OK) return usable;
    // Only the depth is compared, as pixels are copied bit for bit without conversion.
    if (source->format.bitCount != format.bitCount) return DDERR_INVALIDPIXELFORMAT;

    DDCOLORKEY key;
    // When the source has no key, a keyed request becomes a plain copy.
    bool keyed = (trans & DDBLTFAST_SRCCOLORKEY) && source->SourceKey(&key);
    source->Settle();
    // A keyed copy is left out because it may skip pixels, and so does not cover the target. The
    // target is deliberately not settled before this point, so that CopyWhole can drop its owed
    // fill.
    if (source != this && !keyed && x == 0 && y == 0 && copyWidth == width &&
        copyHeight == height && source->width == width && source->height == height) {
        CopyWhole(source);
        return DD_OK;
    }
    // From here on, parts of the target may survive the copy, so its owed fill must be real.
    Settle();
    uint32_t bytes = format.BytesPerPixel();
    uint8_t* to = pixels + static_cast<int32_t>(y) * pitch + static_cast<int32_t>(x * bytes);
    const uint8_t* start =
        source->pixels + from.top * source->pitch + from.left * static_cast<int32_t>(bytes);
    int32_t sourcePitch = source->pitch;
    std::vector<uint8_t> copy;
    if (source == this) {
        // Within one surface the rectangles may overlap: take the source aside first.
        sourcePitch = copyWidth * static_cast<int32_t>(bytes);
        copy.resize(static_cast<size_t>(sourcePitch) * static_cast<size_t>(copyHeight));
        CopyPixels(copy.data(), sourcePitch, start, pitch, copyWidth, copyHeight, bytes);
        start = copy.data();
    }
    if (keyed) {
        // Read only after Settle, which may have ended the likeness. The marks start at row y, and
        // the byte offset passed along with them gives the column.
        uint8_t* marks = likeness.source ? likeness.marks.data() +
                                               static_cast<size_t>(y) * MarksPitch()
                                         : nullptr;
        // The block shortcut reads the source's own rows at its own pitch, so it cannot serve a
        // copy taken aside from this same surface.
        if (bytes == 4 && source != this)
            CopyKeyedRows(source, from, to, start, key, marks, static_cast<int32_t>(x * bytes));
        else
            CopyKeyedPixels(to, pitch, start, sourcePitch, copyWidth, copyHeight, bytes,
                            source->format.ColorBits(), key.dwColorSpaceLowValue,
                            key.dwColorSpaceHighValue, marks, MarksPitch(),
                            static_cast<int32_t>(x * bytes));
        // Touch would mark the whole rectangle; here the marks were handed to the keyed copy
        // instead, so only the stamp is left to renew.
        stamp = NextStamp();
    } else {
        CopyPixels(to, pitch, start, sourcePitch, copyWidth, copyHeight, bytes);
        Touch(static_cast<int32_t>(x), static_cast<int32_t>(y),
              static_cast<int32_t>(x) + copyWidth, static_cast<int32_t>(y) + copyHeight);
    }
    return DD_OK;
}

HRESULT Surface::Flip(IDirectDrawSurface7* targetOverride, DWORD) {
    if (!(caps & DDSCAPS_PRIMARYSURFACE) || !backBuffer) return DDERR_NOTFLIPPABLE;
    if (targetOverride && AsSurface(targetOverride) != backBuffer) return DDERR_INVALIDPARAMS;
    // A locked surface must not flip: its holder's pointer would afterwards lead into the other
    // surface's pixels.
    if (HRESULT usable = CheckUsable(); usable != DD_OK) return usable;
    if (HRESULT usable = backBuffer->CheckUsable(); usable != DD_OK) return usable;
    // An owed fill belongs to the surface and is not exchanged below, so both are written while
    // each still has its own pixels.
    Settle();
    backBuffer->Settle();
    // Only the pointers change places. Pitch, size and format stay where they are, so the two
    // surfaces must agree in them.
    std::swap(pixels, backBuffer->pixels);
    // The likeness describes the pixels, not the surface, and has to travel with them.
    std::swap(likeness, backBuffer->likeness);
    stamp = NextStamp();
    backBuffer->stamp = NextStamp();
    // The frame points straight at the live pixels and colours; nothing is copied here.
    PresentedFrame frame = {pixels,          pitch,           width,
                            height,          format.bitCount, format.redMask,
                            format.greenMask, format.blueMask,
                            format.Indexed() ? ShownColors() : nullptr};
    BackendPresentFrame(frame);
    FramePresented(frame);
    return DD_OK;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS2* wanted, IDirectDrawSurface7** attached) {
    if (!wanted || !attached) return DDERR_INVALIDPARAMS;
    *attached = nullptr;
    // All wanted capability bits must be present, so a request with none set matches any back
    // buffer.
    if (!backBuffer || (backBuffer->caps & wanted->dwCaps) != wanted->dwCaps)
        return DDERR_NOTFOUND;
    // The caller gets a reference of its own and has to release it.
    backBuffer->AddRef();
    *attached = backBuffer;
    return DD_OK;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE) {
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    RECT area = rect ? *rect : WholeRect(*this);
    if (!RectInside(area, width, height)) return DDERR_INVALIDRECT;
    // The refusal comes after the argument checks, so a malformed call does not use one up, but
    // before CheckUsable, so a lost surface reports busy while refusals remain.
    if (LocksToRefuse > 0) {
        --LocksToRefuse;
        return DDERR_SURFACEBUSY;
    }
    if (HRESULT usable = CheckUsable(); usable != DD_OK) return usable;
    Settle();
    // What a writable lock's holder does to the pixels cannot be followed.
    if (!(flags & DDLOCK_READONLY)) Forget();
    // The lock covers the whole surface whatever the rectangle: a second one is refused even for a
    // separate area.
    locked = true;
    *desc = {};
    desc->dwSize = sizeof(DDSURFACEDESC2);
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT |
                    DDSD_LPSURFACE | (hasSourceKey ? DDSD_CKSRCBLT : 0);
    desc->dwWidth = static_cast<DWORD>(width);
    desc->dwHeight = static_cast<DWORD>(height);
    desc->lPitch = pitch;
    // Points at the rectangle's first pixel, while width and height above describe the whole
    // surface. At 2 bytes per pixel and a pitch of 1280, left 10 and top 2 give an offset of 2580.
    desc->lpSurface =
        pixels + area.top * pitch + area.left * static_cast<int32_t>(format.BytesPerPixel());
    desc->ddckCKSrcBlt = sourceKey;
    DescribeFormat(format, &desc->ddpfPixelFormat);
    desc->ddsCaps.dwCaps = caps;
    return DD_OK;
}

// The loss is not checked, so a surface lost while locked can still be unlocked.
HRESULT Surface::Unlock(RECT*) {
    if (!locked) return DDERR_NOTLOCKED;
    locked = false;
    return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    if ((flags & ~DDCKEY_COLORSPACE) != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
    if (!key) {
        hasSourceKey = false;
        return DD_OK;
    }
    sourceKey = *key;
    // Without the range flag the key is one colour, kept as a range whose ends are equal. No new
    // stamp is needed, since KeyedBlocksFor compares the key itself.
    if (!(flags & DDCKEY_COLORSPACE)) sourceKey.dwColorSpaceHighValue = key->dwColorSpaceLowValue;
    hasSourceKey = true;
    return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (flags != DDCKEY_SRCBLT || !key) return DDERR_INVALIDPARAMS;
    if (!hasSourceKey) return DDERR_NOCOLORKEY;
    *key = sourceKey;
    return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc) {
    if (!dc) return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    // An open context also makes the surface busy, so it is tested first to give the more exact
    // error.
    if (context) return DDERR_DCALREADYCREATED;
    if (HRESULT usable = CheckUsable(); usable != DD_OK) return usable;
    context = OpenSurfaceContext(this);
    if (!context) return DDERR_OUTOFMEMORY;
    *dc = context;
    return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
    if (!context) return DDERR_NODC;
    if (dc != context) return DDERR_INVALIDPARAMS;
    CloseSurfaceContext(context);
    context = nullptr;
    return DD_OK;
}

HRESULT Surface::IsLost() { return lost ? DDERR_SURFACELOST : DD_OK; }

HRESULT Surface::Restore() {
    if (!lost) return DD_OK;
    // A surface made under another display mode cannot come back; it stays lost and has to be made
    // anew.
    if (modeSerial != display->ModeSerial()) return DDERR_WRONGMODE;
    // Only the loss is lifted. The pixels keep the scrambled pattern from Lose until they are
    // drawn again.
    lost = false;
    if (backBuffer) backBuffer->lost = false;
    return DD_OK;
}

HRESULT Surface::GetPalette(IDirectDrawPalette** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = palette;
    if (!palette) return DDERR_NOPALETTEATTACHED;
    palette->AddRef();
    return DD_OK;
}

HRESULT Surface::SetPalette(IDirectDrawPalette* newPalette) {
    if (!format.Indexed()) return DDERR_INVALIDPIXELFORMAT;
    Palette* attached = static_cast<Palette*>(newPalette);
    // The new palette is counted before the old one is released, so setting the same palette again
    // cannot free it. Null detaches the palette.
    if (attached) attached->AddRef();
    if (palette) palette->Release();
    palette = attached;
    paletteShown = true;
    return DD_OK;
}

// Replaces a refusal still pending instead of adding to it; negative counts act as 0.
void RefuseNextLocks(int32_t count) { LocksToRefuse = count > 0 ? count : 0; }

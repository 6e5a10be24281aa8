// Surfaces of the display device: a pixel store with its format, colour key, palette, lock and
// device context, and the loss of display memory. The primary surface owns its one back buffer
// and exchanges pixels with it on Flip.
//
// A surface spares work that a frame of the game would otherwise do twice. A fill of the whole
// surface is owed until something looks at the pixels, and dropped when a copy of a whole
// surface covers it first. After such a copy the surface remembers its source and marks the
// parts of rows that change from then on; the next whole copy from the same, unchanged source
// restores only those parts. Every way into the pixels keeps this exact: writes mark what they
// change, a writable lock (or the 3D device) forgets the likeness, and a change to the source
// gives it a new stamp.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ddraw.h"
#include "platform/soft/display/pixel_format.h"

class Display;
class Palette;

class Surface final : public IDirectDrawSurface7 {
public:
    // A surface of the display with all pixels 0, or null when its memory cannot be had.
    static Surface* Create(Display* display, DWORD caps, int32_t width, int32_t height,
                           const PixelFormat& format, uint32_t modeSerial);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags,
                DDBLTFX* bltFx) override;
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect,
                    DWORD trans) override;
    HRESULT Flip(IDirectDrawSurface7* targetOverride, DWORD flags) override;
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) override;
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(RECT* rect) override;
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT IsLost() override;
    HRESULT Restore() override;
    HRESULT GetPalette(IDirectDrawPalette** palette) override;
    HRESULT SetPalette(IDirectDrawPalette* palette) override;

    // For the other devices of the platform.
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    int32_t Pitch() const { return pitch; }
    // The pixels, for the other devices: call ReadyToRead before reading them and
    // ReadyToWrite before writing (with the area that changes, or null for any part).
    uint8_t* Pixels() { return pixels; }
    void ReadyToRead();
    void ReadyToWrite(const RECT* area);
    const PixelFormat& Format() const { return format; }
    DWORD Caps() const { return caps; }
    bool Lost() const { return lost; }
    bool Busy() const { return locked || context; }
    bool InDisplayMemory() const { return !(caps & DDSCAPS_SYSTEMMEMORY); }
    // The source colour key, if the surface has one.
    bool SourceKey(DDCOLORKEY* key) const;
    // The colours of an 8-bit surface: its palette, else its primary's, else the display's.
    const uint32_t* PaletteColors() const;
    // The colours the display shows an 8-bit primary in: its palette once set, but the
    // display's own after its memory was lost, until the palette is set on it again.
    const uint32_t* ShownColors() const;

    // Makes the back buffer this primary's; the primary keeps the one reference given.
    void AttachBackBuffer(Surface* backBuffer);
    // The display memory is gone: the pixels are scrambled from seed and the surface is lost.
    void Lose(uint32_t seed);

private:
    // What the surface knows of its pixels: equal to those of source, as they were at
    // sourceStamp, except in the marked parts of rows (see blit.h). No source: nothing known.
    struct Likeness {
        const Surface* source = nullptr;
        uint64_t sourceStamp = 0;
        std::vector<uint8_t> marks;
    };

    // For keyed copies of 32-bit pixels from a surface up to 1024 pixels wide: which 16-pixel
    // blocks of each row (bit b for pixels 16b .. 16b + 15) hold a pixel that a copy with the key
    // takes. Rows are worked out when first asked for, for the pixels and key of the moment.
    struct KeyedBlocks {
        uint64_t stamp = 0;
        DDCOLORKEY key = {};
        std::vector<uint64_t> bits;  // per row
        std::vector<uint8_t> known;  // per row
    };

    Surface() = default;
    ~Surface();
    HRESULT CheckUsable() const;
    // The blocks of each row as the pixels are now, for that key, or null when the surface is
    // too wide or not 32-bit; WorkOutKeyedBlocks(y) before a row is read the first time.
    const uint64_t* KeyedBlocksFor(const DDCOLORKEY& key);
    void WorkOutKeyedBlocks(int32_t y);
    // A keyed copy of 32-bit pixels from another surface; rows with nothing to copy are passed
    // over unread.
    void CopyKeyedRows(Surface* source, const RECT& from, uint8_t* to, const uint8_t* start,
                       const DDCOLORKEY& key, uint8_t* marks, int32_t firstByte);
    // Writes the fill the surface owes, if any.
    void Settle();
    // The pixels change in ways not tracked: nothing is known of them any more.
    void Forget();
    // The pixels change inside the rectangle: its parts are marked while a likeness is kept.
    void Touch(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int32_t MarksPitch() const;
    // A copy of the whole of source (same size and depth) onto this surface.
    void CopyWhole(Surface* source);

    ULONG references = 1;
    Display* display = nullptr;  // counted
    DWORD caps = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    PixelFormat format = {};
    uint8_t* pixels = nullptr;
    uint32_t modeSerial = 0;  // the display mode the surface was made in
    bool lost = false;
    bool locked = false;
    HDC context = nullptr;
    bool hasSourceKey = false;
    DDCOLORKEY sourceKey = {};
    Palette* palette = nullptr;     // counted
    bool paletteShown = true;       // primary only: the display has the palette set
    Surface* backBuffer = nullptr;  // primary only, counted
    Surface* front = nullptr;       // back buffer only: its primary, not counted
    uint64_t stamp = 0;             // new whenever the pixels change; never reused
    bool fillOwed = false;          // the whole surface is to be filled with owedValue
    uint32_t owedValue = 0;
    Likeness likeness;              // of the pixels as they are, owed fill aside
    KeyedBlocks keyedBlocks;
};

// The surface behind an interface pointer that this device made, or null.
Surface* AsSurface(IDirectDrawSurface7* surface);

// For tests, through the headless backend: the next count locks of any surface fail with
// DDERR_SURFACEBUSY, as while someone else holds the surface; 0 ends a refusal still pending.
void RefuseNextLocks(int32_t count);

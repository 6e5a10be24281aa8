// Surfaces of the display device: a pixel store with its format, colour key, palette, lock and
// device context, and the loss of display memory. The primary surface owns its one back buffer
// and exchanges pixels with it on Flip.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"
#include "platform/soft/pixel_format.h"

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
    uint8_t* Pixels() { return pixels; }
    const PixelFormat& Format() const { return format; }
    DWORD Caps() const { return caps; }
    bool Lost() const { return lost; }
    bool Busy() const { return locked || context; }
    bool InDisplayMemory() const { return !(caps & DDSCAPS_SYSTEMMEMORY); }
    // The source colour key, if the surface has one.
    bool SourceKey(DDCOLORKEY* key) const;
    // The colours of an 8-bit surface: its palette, else its primary's, else the display's.
    const uint32_t* PaletteColors() const;

    // Makes the back buffer this primary's; the primary keeps the one reference given.
    void AttachBackBuffer(Surface* backBuffer);
    // The display memory is gone: the pixels are scrambled from seed and the surface is lost.
    void Lose(uint32_t seed);

private:
    Surface() = default;
    ~Surface();
    HRESULT CheckUsable() const;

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
    Surface* backBuffer = nullptr;  // primary only, counted
    Surface* front = nullptr;       // back buffer only: its primary, not counted
};

// The surface behind an interface pointer that this device made, or null.
Surface* AsSurface(IDirectDrawSurface7* surface);

// The display device: one display object per DirectDrawCreateEx, a display mode, and surfaces
// of pixels in the mode's format (or an explicit one) that can be filled, copied with or without
// a source colour key, locked, drawn on through a device context, flipped and lost.
//
// Limits of this device: one primary surface at a time, with exactly one back buffer; Blt fills
// and copies without stretching; colour keys are source keys for blits; pixel formats are
// 8-bit palette indices and 16-, 24- and 32-bit RGB with contiguous masks. Surfaces in display
// memory (everything not created with DDSCAPS_SYSTEMMEMORY) are lost when the program is
// switched away and back: their pixels are scrambled and they refuse use until Restore.
//
// Record sizes: callers set dwSize of DDSURFACEDESC2 and DDBLTFX to sizeof the record; a record
// whose dwSize is anything else is refused with DDERR_INVALIDPARAMS.
#pragma once

#include <cstdint>

#include "platform/com.h"
#include "platform/win_types.h"

// Failure codes. Only their identity matters to callers; DD_OK is success.
constexpr HRESULT MakeDirectDrawResult(uint32_t code) {
    return static_cast<HRESULT>(0x88760000u | code);
}
constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_INVALIDCAPS = MakeDirectDrawResult(100);
constexpr HRESULT DDERR_INVALIDMODE = MakeDirectDrawResult(120);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDirectDrawResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDirectDrawResult(150);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDirectDrawResult(215);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MakeDirectDrawResult(223);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDirectDrawResult(225);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDirectDrawResult(250);
constexpr HRESULT DDERR_NOTFOUND = MakeDirectDrawResult(255);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDirectDrawResult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDirectDrawResult(450);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDirectDrawResult(564);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDirectDrawResult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDirectDrawResult(584);
constexpr HRESULT DDERR_NODC = MakeDirectDrawResult(586);
constexpr HRESULT DDERR_WRONGMODE = MakeDirectDrawResult(587);
constexpr HRESULT DDERR_DCALREADYCREATED = MakeDirectDrawResult(620);

// Interface identifiers.
inline constexpr GUID IID_IDirectDraw7 = {
    0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_TEXTURE = 0x00001000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x00002000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;

// Which fields of a surface description are valid.
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_CKSRCBLT = 0x00010000;

// Pixel format flags.
constexpr DWORD DDPF_ALPHAPIXELS = 0x00000001;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;

// Blt flags.
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_WAIT = 0x01000000;

// BltFast flags.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;

// Flip flags.
constexpr DWORD DDFLIP_WAIT = 0x00000001;

// Lock flags.
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDLOCK_READONLY = 0x00000010;
constexpr DWORD DDLOCK_WRITEONLY = 0x00000020;

// Colour key flags.
constexpr DWORD DDCKEY_COLORSPACE = 0x00000001;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;

// Palette capabilities.
constexpr DWORD DDPCAPS_8BIT = 0x00000004;
constexpr DWORD DDPCAPS_INITIALIZE = 0x00000008;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};

struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    void* lpSurface;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
};

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwFillColor;
};

struct PALETTEENTRY {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
};

// A palette of 256 colours for 8-bit surfaces.
struct IDirectDrawPalette : IUnknown {
    // Copies count entries from index start into entries. DDERR_INVALIDPARAMS past entry 255.
    virtual HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) = 0;
    // Replaces count entries from index start; the screen shows them at the next flip.
    virtual HRESULT SetEntries(DWORD flags, DWORD start, DWORD count,
                               const PALETTEENTRY* entries) = 0;
};

struct IDirectDrawSurface7 : IUnknown {
    // Fills (DDBLT_COLORFILL, lpDDBltFx->dwFillColor) or copies a source surface of the same
    // depth; null rectangles mean the whole surface; copies do not stretch (DDERR_UNSUPPORTED).
    // DDERR_INVALIDRECT for a rectangle outside its surface, DDERR_SURFACELOST when either
    // surface is lost, DDERR_SURFACEBUSY while either is locked or has a device context out.
    virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect,
                        DWORD flags, DDBLTFX* bltFx) = 0;
    // Copies the source rectangle (null: the whole source) to (x, y) without clipping. With
    // DDBLTFAST_SRCCOLORKEY the source pixels whose colour equals the source's key are left out.
    // DDERR_INVALIDRECT when the source rectangle leaves the source or the copy would leave
    // this surface; otherwise the results of Blt.
    virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect,
                            DWORD trans) = 0;
    // The primary surface shows its back buffer: the two exchange their pixels and the picture
    // is presented at the next vertical retrace. DDERR_NOTFLIPPABLE on any other surface.
    virtual HRESULT Flip(IDirectDrawSurface7* targetOverride, DWORD flags) = 0;
    // The attached surface whose capabilities include all of caps->dwCaps (counted once more).
    virtual HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) = 0;
    // Locks the rectangle (null: the whole surface) and describes it: lpSurface points at its
    // first pixel, lPitch is the byte distance of rows. One lock at a time (DDERR_SURFACEBUSY).
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) = 0;
    // Ends the lock. DDERR_NOTLOCKED when there is none.
    virtual HRESULT Unlock(RECT* rect) = 0;
    // DDCKEY_SRCBLT only; a null key removes it. Without DDCKEY_COLORSPACE the low value alone
    // is the key.
    virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    // DDERR_NOCOLORKEY when the surface has no source key.
    virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    // A device context whose drawing goes into this surface's pixels; the surface is busy until
    // ReleaseDC. DDERR_DCALREADYCREATED for a second one.
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    // DDERR_SURFACELOST while the surface's display memory is lost, DD_OK otherwise.
    virtual HRESULT IsLost() = 0;
    // Gives a lost surface its memory back, with scrambled pixels; a primary surface restores
    // its back buffer too. DDERR_WRONGMODE when the display mode has changed since creation.
    virtual HRESULT Restore() = 0;
    // The palette of an 8-bit surface (counted once more). DDERR_NOPALETTEATTACHED if none.
    virtual HRESULT GetPalette(IDirectDrawPalette** palette) = 0;
    // Attaches a palette (null detaches). DDERR_INVALIDPIXELFORMAT on surfaces not 8-bit.
    virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;
};

struct IDirectDraw7 : IUnknown {
    // DDSCL_NORMAL (window may be null), or DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN with a window.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // Width and height 1 to 4096, depth 8, 16, 24 or 32; needs the exclusive level.
    // DDERR_INVALIDMODE when the display cannot show the mode.
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel,
                                   DWORD refreshRate, DWORD flags) = 0;
    // A new surface: a flipping primary with one back buffer (exclusive level and a mode
    // needed), or an off-screen or texture surface of the given size in the mode's format or
    // the given pixel format, in display memory unless DDSCAPS_SYSTEMMEMORY.
    virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                                  IUnknown* outer) = 0;
    // A palette of 256 entries (DDPCAPS_8BIT); entries may be null for an all-black one.
    virtual HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries,
                                  IDirectDrawPalette** palette, IUnknown* outer) = 0;
    // Restores every lost surface of this object.
    virtual HRESULT RestoreAllSurfaces() = 0;
    // The display's refresh rate in Hz. DDERR_UNSUPPORTED when the display does not tell.
    virtual HRESULT GetMonitorFrequency(DWORD* frequency) = 0;
};

// Creates a display object for the default display (guid null) with interface IID_IDirectDraw7.
// DDERR_NODIRECTDRAWHW when the backend offers no display.
HRESULT DirectDrawCreateEx(GUID* guid, void** directDraw, REFIID iid, IUnknown* outer);

// The display object and the one display it drives: mode, primary surface, display memory.
#include "platform/soft/display/display.h"

#include <algorithm>
#include <new>

#include "platform/backend.h"
#include "platform/d3d.h"
#include "platform/soft/display/palette.h"
#include "platform/soft/display/rasterizer.h"
#include "platform/soft/display/surface.h"

namespace {

// Implements the display objects and the state they share: one mode, one primary surface and a
// serial that grows with every mode change. Each Display lists its own surfaces, through Register
// and Forget, and the list of displays lets a loss of display memory reach them all. A caller
// takes the exclusive level, sets a mode and then creates the primary surface, which takes its
// size and format from that mode. Giving up the display, replacing a mode or switching back to the
// program marks surfaces in display memory as lost, and ShownFrame yields no picture while the
// primary is lost.
constexpr int32_t LargestMode = 4096;
// Largest width or height of a surface other than the primary, inclusive like LargestMode: 8192 is
// accepted, 8193 is refused.
constexpr int32_t LargestSurface = 8192;

// The one display that every object shares.
struct DisplayMode {
    // False means the desktop is showing; the other fields then may hold the values of an earlier
    // mode and must not be used.
    bool set;
    int32_t width;
    int32_t height;
    uint32_t bitCount;
};

DisplayMode Mode = {};
// Handed to surfaces when they are made. Going to another mode and back raises it by two, so a
// surface from the first period does not match the mode again even though size and depth do.
uint32_t ModeChanges = 0;
// Forget clears it when that surface goes, which is what allows a new primary to be created.
Surface* PrimarySurface = nullptr;  // not counted
bool SwitchedAway = false;
uint32_t Losses = 0;  // seeds the scrambling of lost pixels

std::vector<Display*>& Displays() {
    static std::vector<Display*> displays;
    return displays;
}

void LoseEveryDisplayMemory() {
    for (Display* display : Displays()) display->LoseDisplayMemory();
}

// The format surfaces take without an explicit one: the mode's, or without a mode the
// desktop's 32 bits.
PixelFormat CurrentFormat() { return ModeFormat(Mode.set ? Mode.bitCount : 32); }

bool ReadFormat(const DDPIXELFORMAT& description, PixelFormat* format) {
    // A palette format has no masks, and a bit count left at 0 is taken as 8. On a false return
    // the format may already have been overwritten, so the caller must drop it.
    if (description.dwFlags & DDPF_PALETTEINDEXED8) {
        *format = {8, 0, 0, 0, 0};
        return description.dwRGBBitCount == 0 || description.dwRGBBitCount == 8;
    }
    if (!(description.dwFlags & DDPF_RGB)) return false;
    *format = {description.dwRGBBitCount, description.dwRBitMask, description.dwGBitMask,
               description.dwBBitMask,
               (description.dwFlags & DDPF_ALPHAPIXELS) ? description.dwRGBAlphaBitMask : 0};
    return IsUsableFormat(*format);
}

}  // namespace

Display* Display::Create() {
    Display* display = new (std::nothrow) Display;
    if (display) Displays().push_back(display);
    return display;
}

Display::~Display() {
    std::erase(Displays(), this);
    // Only an object with the exclusive level takes the mode down with it; the end of any other
    // leaves the display as it is.
    if (exclusive && Mode.set) {
        Mode.set = false;
        ++ModeChanges;
    }
}

HRESULT Display::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IDirectDraw7)) {
        AddRef();
        *object = static_cast<IDirectDraw7*>(this);
        return S_OK;
    }
    // The 3D interface is offered only if the backend has that service; otherwise the query ends
    // in E_NOINTERFACE.
    if (IsEqualGUID(iid, IID_IDirect3D7) && BackendHasService("3d")) {
        IDirect3D7* direct3D = CreateDirect3D(this);
        if (!direct3D) return E_OUTOFMEMORY;
        *object = direct3D;
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG Display::AddRef() { return ++references; }

ULONG Display::Release() {
    ULONG left = --references;
    if (left == 0) delete this;
    return left;
}

HRESULT Display::SetCooperativeLevel(HWND window, DWORD flags) {
    // Tested before DDSCL_NORMAL, so exclusive wins when both flags are given. It only records the
    // level; the mode waits for SetDisplayMode.
    if (flags & DDSCL_EXCLUSIVE) {
        if (!(flags & DDSCL_FULLSCREEN) || !window) return DDERR_INVALIDPARAMS;
        exclusive = true;
        return DD_OK;
    }
    if (!(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
    // An object that was not exclusive may ask for the normal level without disturbing a mode set
    // by another.
    if (exclusive && Mode.set) {
        // Giving up the display brings the desktop back, and with it display memory is gone.
        Mode.set = false;
        ++ModeChanges;
        LoseEveryDisplayMemory();
    }
    exclusive = false;
    return DD_OK;
}

HRESULT Display::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD) {
    if (!exclusive) return DDERR_NOEXCLUSIVEMODE;
    if (width < 1 || height < 1 || width > LargestMode || height > LargestMode ||
        (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
        !BackendHasService("screen"))
        return DDERR_INVALIDMODE;
    DisplayMode wanted = {true, static_cast<int32_t>(width), static_cast<int32_t>(height),
                          bitsPerPixel};
    // Asking for the current mode again succeeds without a new serial or any loss, so existing
    // surfaces stay usable.
    if (Mode.set && Mode.width == wanted.width && Mode.height == wanted.height &&
        Mode.bitCount == wanted.bitCount)
        return DD_OK;
    // Reaches the surfaces of all display objects, as the mode is shared. Coming from the desktop,
    // nothing is marked lost here, but the serial still changes.
    if (Mode.set) LoseEveryDisplayMemory();
    Mode = wanted;
    ++ModeChanges;
    return DD_OK;
}

HRESULT Display::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out,
                               IUnknown* outer) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2) || !(desc->dwFlags & DDSD_CAPS))
        return DDERR_INVALIDPARAMS;
    DWORD caps = desc->ddsCaps.dwCaps;
    if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;

    if (caps & DDSCAPS_PRIMARYSURFACE) {
        // The primary surface has the mode's size and format and flips with one back buffer.
        DWORD flipping = DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        // Both flip flags and exactly one back buffer are required; system memory and texture use
        // are refused for the primary.
        if ((caps & flipping) != flipping || !(desc->dwFlags & DDSD_BACKBUFFERCOUNT) ||
            desc->dwBackBufferCount != 1 || (caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE)))
            return DDERR_INVALIDCAPS;
        // Size and format come from the mode, so a description that gives its own is refused
        // rather than ignored.
        if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT))
            return DDERR_INVALIDPARAMS;
        if (!exclusive) return DDERR_NOEXCLUSIVEMODE;
        if (!Mode.set) return DDERR_INVALIDMODE;
        if (PrimarySurface) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        PixelFormat format = ModeFormat(Mode.bitCount);
        // Both surfaces are in display memory and are lost together; the 3D flag is carried over
        // to both when asked for.
        DWORD shared = DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY |
                       (caps & DDSCAPS_3DDEVICE);
        Surface* primary = Surface::Create(this, shared | DDSCAPS_PRIMARYSURFACE |
                                                     DDSCAPS_FRONTBUFFER,
                                           Mode.width, Mode.height, format, ModeChanges);
        Surface* back = Surface::Create(this, shared | DDSCAPS_BACKBUFFER, Mode.width,
                                        Mode.height, format, ModeChanges);
        // Both creations are tried before either is checked, so whichever one succeeded has to be
        // released here.
        if (!primary || !back) {
            if (primary) primary->Release();
            if (back) back->Release();
            return DDERR_OUTOFMEMORY;
        }
        primary->AttachBackBuffer(back);
        // Set only once the pair is complete, so a failed attempt does not block the next one.
        PrimarySurface = primary;
        *out = primary;
        return DD_OK;
    }

    if ((caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER)) ||
        !(caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_TEXTURE)))
        return DDERR_INVALIDCAPS;
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
        desc->dwWidth < 1 || desc->dwHeight < 1 || desc->dwWidth > LargestSurface ||
        desc->dwHeight > LargestSurface)
        return DDERR_INVALIDPARAMS;
    // Stands unless the description brings its own format: a 16-bit mode gives 16-bit surfaces,
    // and without a mode they have 32 bits.
    PixelFormat format = CurrentFormat();
    if ((desc->dwFlags & DDSD_PIXELFORMAT) && !ReadFormat(desc->ddpfPixelFormat, &format))
        return DDERR_INVALIDPIXELFORMAT;
    // A surface that names no memory goes to display memory and so can be lost; only an explicit
    // DDSCAPS_SYSTEMMEMORY avoids that.
    if (!(caps & DDSCAPS_SYSTEMMEMORY)) caps |= DDSCAPS_VIDEOMEMORY;
    Surface* surface = Surface::Create(this, caps, static_cast<int32_t>(desc->dwWidth),
                                       static_cast<int32_t>(desc->dwHeight), format, ModeChanges);
    if (!surface) return DDERR_OUTOFMEMORY;
    if (desc->dwFlags & DDSD_CKSRCBLT)
        surface->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &desc->ddckCKSrcBlt);
    *out = surface;
    return DD_OK;
}

HRESULT Display::CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out,
                               IUnknown* outer) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!(flags & DDPCAPS_8BIT)) return DDERR_UNSUPPORTED;
    Palette* palette = new (std::nothrow) Palette(entries);
    if (!palette) return DDERR_OUTOFMEMORY;
    *out = palette;
    return DD_OK;
}

HRESULT Display::RestoreAllSurfaces() {
    HRESULT result = DD_OK;
    for (Surface* surface : surfaces)
        if (HRESULT restored = surface->Restore(); restored != DD_OK) result = restored;
    return result;
}

HRESULT Display::GetMonitorFrequency(DWORD* frequency) {
    if (!frequency) return DDERR_INVALIDPARAMS;
    *frequency = BackendMonitorFrequency();
    // A frequency of 0 from the backend is reported as unsupported, with 0 left in the caller's
    // variable.
    return *frequency ? DD_OK : DDERR_UNSUPPORTED;
}

void Display::Register(Surface* surface) { surfaces.push_back(surface); }

void Display::Forget(Surface* surface) {
    // Must run before the surface's memory goes, since the losses and restores walk this list and
    // call each entry.
    std::erase(surfaces, surface);
    if (surface == PrimarySurface) PrimarySurface = nullptr;
}

uint32_t Display::ModeSerial() const { return ModeChanges; }

void Display::LoseDisplayMemory() {
    for (Surface* surface : surfaces)
        if (surface->InDisplayMemory() && !surface->Lost()) surface->Lose(++Losses * 0x9E3779B9u);
}

void DisplaySwitchedAway() { SwitchedAway = true; }

void DisplaySwitchedBack() {
    // The loss comes on return, not on leaving. Several switches away before one return cause a
    // single loss, and a return without a switch away causes none.
    if (!SwitchedAway) return;
    SwitchedAway = false;
    LoseEveryDisplayMemory();
}

bool ShownFrame(PresentedFrame* frame) {
    Surface* primary = PrimarySurface;
    if (!primary || primary->Lost()) return false;
    // Comes before the pixel pointer is taken, so that the surface can bring its pixels up to date
    // first.
    primary->ReadyToRead();
    const PixelFormat& format = primary->Format();
    *frame = {primary->Pixels(),  primary->Pitch(),  primary->Width(),
              primary->Height(),  format.bitCount,   format.redMask,
              format.greenMask,   format.blueMask,
              format.Indexed() ? primary->ShownColors() : nullptr};
    return true;
}

HRESULT DirectDrawCreateEx(GUID* guid, void** directDraw, REFIID iid, IUnknown* outer) {
    if (!directDraw) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    // Only the default device, a null guid, and the one interface are accepted.
    if (guid || !IsEqualGUID(iid, IID_IDirectDraw7)) return DDERR_INVALIDPARAMS;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!BackendHasService("display")) return DDERR_NODIRECTDRAWHW;
    Display* display = Display::Create();
    if (!display) return DDERR_OUTOFMEMORY;
    *directDraw = static_cast<IDirectDraw7*>(display);
    return DD_OK;
}

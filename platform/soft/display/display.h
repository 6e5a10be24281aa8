// The display object: cooperative level, display mode, creation of surfaces and palettes, the
// monitor frequency, and the loss of display memory when the program is switched away and back.
//
// The display itself (what the backend shows) is one for the whole program: a mode set by one
// object replaces that of any other, and only one primary surface exists at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend_calls.h"
#include "platform/ddraw.h"
#include "platform/soft/display/pixel_format.h"

class Surface;

class Display final : public IDirectDraw7 {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                           DWORD flags) override;
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                          IUnknown* outer) override;
    HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette,
                          IUnknown* outer) override;
    HRESULT RestoreAllSurfaces() override;
    HRESULT GetMonitorFrequency(DWORD* frequency) override;

    static Display* Create();

    // Bookkeeping of the surfaces made by this object.
    void Register(Surface* surface);
    void Forget(Surface* surface);
    // Counts changes of the display mode; a surface made in another mode cannot be restored.
    uint32_t ModeSerial() const;
    // Every surface of this object in display memory is lost.
    void LoseDisplayMemory();

private:
    Display() = default;
    ~Display();

    ULONG references = 1;
    bool exclusive = false;
    std::vector<Surface*> surfaces;  // not counted; each surface counts this object
};

// The program was switched away from the display: its display memory is at risk.
void DisplaySwitchedAway();

// The program has the display again: if it had been switched away, every surface in display
// memory is lost now.
void DisplaySwitchedBack();

// ShownFrame, the picture the display shows now, is declared with what the backends may call
// (platform/backend_calls.h).

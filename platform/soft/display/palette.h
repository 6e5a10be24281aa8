// Palettes of 256 colours for 8-bit surfaces, and the display's own palette that an 8-bit mode
// shows while no palette is attached to the primary surface.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"

class Palette final : public IDirectDrawPalette {
public:
    explicit Palette(const PALETTEENTRY* entries);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) override;
    HRESULT SetEntries(DWORD flags, DWORD start, DWORD count,
                       const PALETTEENTRY* entries) override;

    // The 256 colours as 0x00RRGGBB.
    const uint32_t* Colors() const { return colors; }

private:
    ~Palette() = default;
    ULONG references = 1;
    uint32_t colors[256];
};

// The colours an 8-bit mode shows without a palette: 3 bits of red, 3 of green, 2 of blue.
const uint32_t* DefaultPaletteColors();

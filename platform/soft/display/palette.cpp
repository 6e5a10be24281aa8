// Palettes: 256 colours kept as 0x00RRGGBB, ready for presentation and colour matching.
#include "platform/soft/display/palette.h"

namespace {

// The entry's flags byte is dropped, so the top byte of a stored colour is 0.
uint32_t EntryColor(const PALETTEENTRY& entry) {
    return uint32_t{entry.peRed} << 16 | uint32_t{entry.peGreen} << 8 | entry.peBlue;
}

}  // namespace

Palette::Palette(const PALETTEENTRY* entries) {
    // Without entries the palette starts all black.
    for (int i = 0; i < 256; ++i) colors[i] = entries ? EntryColor(entries[i]) : 0;
}

HRESULT Palette::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Palette::AddRef() { return ++references; }

// The count starts at 1 for the creator; the release that brings it to 0 destroys the object, so
// the pointer is dead after that.
ULONG Palette::Release() {
    ULONG left = --references;
    if (left == 0) delete this;
    return left;
}

HRESULT Palette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) {
    // Testing start first keeps 256 - start from wrapping. Start 256 with count 0 passes as an
    // empty range.
    if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
    for (DWORD i = 0; i < count; ++i) {
        uint32_t color = colors[start + i];
        entries[i] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                      static_cast<uint8_t>(color), 0};
    }
    return DD_OK;
}

HRESULT Palette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
    if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
    for (DWORD i = 0; i < count; ++i) colors[start + i] = EntryColor(entries[i]);
    return DD_OK;
}

const uint32_t* DefaultPaletteColors() {
    static const struct Table {
        uint32_t colors[256];
        Table() {
            for (uint32_t i = 0; i < 256; ++i) {
                // Each field is stretched to 0-255: index 73 is 010 010 01 in bits, giving red 2 *
                // 255 / 7 = 72, green 72 and blue 85.
                uint32_t red = (i >> 5) * 255 / 7, green = ((i >> 2) & 7) * 255 / 7,
                         blue = (i & 3) * 255 / 3;
                colors[i] = red << 16 | green << 8 | blue;
            }
        }
    } table;
    return table.colors;
}

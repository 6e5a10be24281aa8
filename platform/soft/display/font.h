// The built-in bitmap font of device contexts: 8 x 16 pixels per character, printable ASCII and
// Latin-1 (0x20-0x7E, 0xA0-0xFF); every other byte shows as a box. Capitals stand on rows 3 to
// 12, small letters on rows 6 to 12, descenders reach row 15; the eighth column stays empty so
// that characters keep apart.
#pragma once

#include <cstdint>

constexpr int32_t FontCellWidth = 8;
constexpr int32_t FontCellHeight = 16;

// The 16 rows of a character's glyph, top first; bit 7 of a row is its leftmost pixel.
const uint8_t* GlyphRows(uint8_t character);

// The sprite store: numbered rectangles of pixels in off-screen surfaces, loaded from Windows
// BMP images in memory and converted once, at load, into the screen's pixel format; a copy of
// every sprite's pixels kept aside while the program is switched away, put back after the
// display memory was lost.
//
// Accepted images: "BM" with a BITMAPINFOHEADER (40 bytes or more); 1-bit (always black and
// white), 4-bit (plain or run-length), 8-bit (plain or run-length), 16-bit (5-5-5), 24- and
// 32-bit pixels, no other bit count; rows bottom first, or top first when the height is
// negative; width and height 1 to 16384. Headers, the palette entries used and the pixel rows
// must lie inside the image's size; run-length data is cut to the picture and read no further
// than the image. The pixels must fit MaxEntrySize (core/entry_size.h) in every block a sprite
// costs: its surface at the screen's depth (32 bits in alpha mode), the copy kept while the
// program is switched away, and the 3 bytes a pixel of a palette image's expansion. Palette
// images need a screen of 16 bits or more, except 8-bit images on an 8-bit screen. Sprites
// must be loaded after OpenScreen; opening the screen again frees them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_table.h"
#include "platform/ddraw.h"

// Depth of a memory sprite: 8-bit pixels in an AppHeap block, no surface.
constexpr int16_t MemorySpriteDepth = -2;

// Values and bits of a load mode.
constexpr int32_t ModeSystemMemory = 1;  // exactly 1
constexpr int32_t ModeMemory = 2;        // exactly 2
constexpr int32_t ModeTexture = 4;       // bit: a texture for the 3D sprites
constexpr int32_t ModeAlpha = 8;         // bit: 32-bit surface with an alpha channel, no key

// Largest width and height of an image.
constexpr int32_t LargestImageSide = 16384;

struct SpriteRecord {
    // Non-null exactly while the sprite exists: the surface, or for a memory sprite its pixels.
    union {
        IDirectDrawSurface7* Surface;
        uint8_t* PixelBlock;
    };
    int16_t Width;        // visible part: the image, or the part chosen by ClipSprite
    int16_t Height;
    int16_t Depth;        // bits per pixel the sprite was made from; MemorySpriteDepth
    uint16_t Mode;        // as given at load
    uint8_t* SavedPixels; // pitch (32-bit) and FullHeight rows, between save and restore
    int16_t FullWidth;    // the image
    int16_t FullHeight;
    int16_t ClipX;        // top-left of the visible part inside the image
    int16_t ClipY;
};

// The sprites by number (0 or more); made by InitSpriteSystem.
extern ObjectTable* SpriteTable;

// The source colour key every surface sprite gets at load (except in alpha mode), in the
// screen's format; set by SetTransparentColor with number -1.
extern DDCOLORKEY DefaultTransparentColor;

// LoadSpriteWithMode with mode 0.
void* LoadSprite(int32_t number, const uint8_t* image, size_t imageSize);

// Loads the BMP image of imageSize bytes into sprite number, freeing what the number held
// first. The sprite's surface (for a memory sprite its pixel block) on success; null on
// failure (an image refused, too many pixels for MaxEntrySize among them), with the number
// empty (but after a failed lock, when it holds the unfilled surface).
void* LoadSpriteWithMode(int32_t number, const uint8_t* image, size_t imageSize, int32_t mode);

// Releases the sprite's surface or pixels and its saved copy; nothing for an empty number.
void FreeSprite(int32_t number);

// Copies the pixels of every surface sprite that has no copy yet aside into AppHeap. Failures
// skip the sprite at hand.
void SaveSpritePixels();

// Restores every lost sprite surface and puts the saved copies back (freeing them); a copy
// whose surface cannot be locked is kept for a later attempt.
void RestoreSpritePixels();

// Fills the record and makes its surface: off-screen, system memory, texture or alpha by mode,
// or a pixel block for mode 2. The surface or block, null when the depth does not suit the
// screen or the device refuses.
void* CreateSpriteSurface(SpriteRecord* record, int32_t width, int32_t height, int32_t depth,
                          int32_t mode);

// Expands a 1-, 4- or 8-bit image (plain or run-length) into 3 bytes per pixel (blue, green,
// red): stored row r goes to buffer row r, at r * rowLength. The buffer holds at least height
// rows of rowLength >= width * 3 bytes. False, with the buffer partly written, when the image
// does not fit its size or a pixel names a palette entry outside the image.
bool ExpandPalettedImage(const uint8_t* image, size_t imageSize, uint8_t* buffer,
                         int32_t rowLength);

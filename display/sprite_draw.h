// Drawing sprites onto the current draw target, with or without their transparent colour, cut
// to the target's edges; choosing the part of a sprite's image that is drawn and tested (a cell
// of a sheet); setting a sprite's transparent colour; and the pixel test of whether two placed
// sprites touch.
//
// Every operation on a number that holds no sprite does nothing (SpritesOverlap answers 0).
// Memory sprites are never drawn, keyed or tested. Drawing is skipped while the screen is not
// the program's.
#pragma once

#include <cstdint>

// Converts the colour (red in bits 0-7, green 8-15, blue 16-23) into the screen's format and
// makes it the sprite's source colour key; number -1 sets the key of sprites loaded later.
void SetTransparentColor(int32_t number, uint32_t color);

// Copies the sprite's visible part with its top-left corner at (x, y) of the draw target, cut
// to the target; every pixel is copied.
void DisplaySprite(int32_t number, int32_t x, int32_t y);

// As DisplaySprite, leaving out the pixels equal to the sprite's colour key.
void DisplayTransparentSprite(int32_t number, int32_t x, int32_t y);

// Makes the rectangle at (x, y) of width x height inside the image the sprite's visible part,
// cut at the image's right and bottom edges; all four -1 show the whole image again. The clip
// holds for later drawing and overlap tests until the next ClipSprite.
void ClipSprite(int32_t number, int32_t x, int32_t y, int32_t width, int32_t height);

// 1 when the visible parts of sprite A at (xA, yA) and sprite B at (xB, yB) have an opaque pixel
// at the same place; boxes that only share an edge do not overlap. 0 otherwise, or when either
// number is empty or a surface cannot be locked. Pixels outside an image count as transparent.
int32_t SpritesOverlap(int32_t numberA, int32_t xA, int32_t yA, int32_t numberB, int32_t xB,
                       int32_t yB);

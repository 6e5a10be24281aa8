// 3D sprites: screen-aligned textured quads drawn through the 3D device into the back buffer,
// stretched to any size and blended with a constant opacity. Each takes its picture from a
// sprite loaded as a texture (mode bit ModeTexture), whose surface it borrows: the sprite must
// outlive the 3D sprite.
//
// Drawing happens between Begin3D and End3D, before the frame is flipped. The device is made
// by the first Begin3D after a screen was opened and kept until the screen closes.
#pragma once

#include <cstdint>

#include "platform/d3d.h"

struct Sprite3DRecord {
    IDirectDrawSurface7* Texture;  // borrowed from the sprite; non-null while the number is used
    D3DTLVERTEX Vertices[4];       // strip order: top-left, top-right, bottom-left, bottom-right
    uint16_t Mode;                 // the sprite's mode flags
};

// Makes the 3D sprite table and obtains the 3D interface. 1 on success, 0 without a display
// object or when it offers no 3D.
int32_t InitSprite3DSystem();

// Makes 3D sprite number from the texture sprite, sized as its visible part. The record; null
// (with the number empty) when the sprite is missing or not a texture.
Sprite3DRecord* CreateSprite3D(int32_t number, int32_t sprite);

// Sets the drawn size in pixels; 0 hides the quad, a negative size mirrors it.
void ZoomSprite3D(int32_t number, int32_t width, int32_t height);

// Makes the device on the back buffer if needed and opens a scene with source-alpha blending.
// 1 on success, 0 when no device can be made or the scene is refused.
int32_t Begin3D();

// Draws the 3D sprite with its top-left corner at (x, y), with opacity alpha modulo 256 (0
// transparent, 255 opaque), keyed by its colour key or by its own alpha.
void DisplaySprite3D(int32_t number, int32_t x, int32_t y, int32_t alpha);

// Ends the open scene, if any.
void End3D();

// Empties the number; the texture stays the sprite's.
void FreeSprite3D(int32_t number);

// Frees every 3D sprite.
void FreeAllSprites3D();

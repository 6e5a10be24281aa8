// The game's icon on its window: the 64-pixel picture that make-assets draws for the desktop,
// built into the program at build time (tools/desktop/) and decoded when the window is made, so
// that the window shows it wherever the program runs, installed or not.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

// The PNG file's bytes, made by the build.
extern const uint8_t WindowIconPng[];
extern const size_t WindowIconPngSize;

// The icon as a new 32-bit surface with alpha, which the caller frees; null when the built-in
// picture cannot be decoded.
SDL_Surface* LoadWindowIcon();

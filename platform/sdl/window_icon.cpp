/*
 * Turns the PNG bytes built into the program into an SDL surface with libpng's simplified API, and
 * repacks that surface into a tightly packed list of 0xAARRGGBB numbers for callers that do not
 * want an SDL type.
 */
#include "platform/sdl/window_icon.h"

#include <png.h>

#include <vector>

#include "platform/sdl/backend.h"
#include "platform/sdl/sdl.h"

SDL_Surface* LoadWindowIcon() {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, WindowIconPng, WindowIconPngSize)) return nullptr;
    png.format = PNG_FORMAT_RGBA;  // byte order R, G, B, A: SDL's RGBA32
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(png.width),
                                                       static_cast<int>(png.height), 32,
                                                       SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        // Only this path frees the PNG state by hand; png_image_finish_read below releases it
        // itself, whether it succeeds or fails.
        png_image_free(&png);
        return nullptr;
    }
    if (!png_image_finish_read(&png, nullptr, icon->pixels, icon->pitch, nullptr)) {
        SDL_FreeSurface(icon);
        return nullptr;
    }
    return icon;
}

bool SdlWindowIcon(std::vector<uint32_t>* pixels, int32_t* width, int32_t* height) {
    SDL_Surface* icon = LoadWindowIcon();
    if (!icon) return false;
    pixels->clear();
    for (int y = 0; y < icon->h; ++y)
        for (int x = 0; x < icon->w; ++x) {
            // Rows are found through pitch, since SDL may pad them.
            Uint32 pixel = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(icon->pixels) +
                                                           y * icon->pitch)[x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixel, icon->format, &r, &g, &b, &a);
            // Red 0x12, green 0x34, blue 0x56 with alpha 0xFF gives 0xFF123456.
            pixels->push_back(uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | b);
        }
    *width = icon->w;
    *height = icon->h;
    SDL_FreeSurface(icon);
    return true;
}

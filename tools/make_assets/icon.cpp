// The icon: a deep blue sky darkening to the top, a few stars, and the ship large in the middle,
// the same ship the game and the title draw.
#include "tools/make_assets/icon.h"

#include "tools/make_assets/cell_sheet.h"

Rgb8Image DrawIcon(int size) {
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y) {
        Color sky = Mix(Rgb(4, 6, 22), Rgb(18, 30, 84), double(y) / size);
        for (int x = 0; x < size; ++x) Blend(canvas, x, y, sky, 1.0);
    }
    const double k = size / 64.0;
    const double stars[][3] = {{9, 8, 0.9}, {52, 12, 0.7}, {30, 5, 0.5}, {56, 40, 0.6}, {7, 47, 0.5}};
    for (const auto& s : stars) AddGlow(canvas, s[0] * k, s[1] * k, 0.9 * k, Rgb(220, 230, 255), s[2]);
    PaintShip(canvas, size / 2.0, size / 2.0, 1.75 * k);
    return ToOpaque(canvas);
}

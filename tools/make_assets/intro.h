// The intro picture: a round emblem that the title zooms up from the screen's centre to
// 598 x 598 and then fades out. It is a texture, so its size is a power of two; black around
// the emblem is transparent.
#pragma once

#include "tools/make_assets/canvas.h"

constexpr int IntroSize = 512;

Canvas DrawIntroPicture();

// The picture's pixels: black outside the emblem, the emblem itself off black.
Rgb8Image IntroPixels(const Canvas& picture);

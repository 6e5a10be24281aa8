// Writes 8-bit RGB pictures as PNG files, for the contact sheet and mock-ups in the docs.
#pragma once

#include <string>

#include "tools/make_assets/canvas.h"

// Writes the picture to path as WriteFileBytes does; false (with a line on standard error) if
// that fails.
bool WritePng(const std::string& path, const Rgb8Image& image);

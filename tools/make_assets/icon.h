// The program's icon for the desktop: the player's ship on a square of night sky.
#pragma once

#include "tools/make_assets/canvas.h"

// The icon at size x size pixels (opaque; desktops round the corners themselves).
Rgb8Image DrawIcon(int size);

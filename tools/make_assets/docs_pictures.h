// Pictures for the docs: a contact sheet of every picture in the pack, and mock-ups of game
// screens put together from the pack's pictures the way the game draws them.
#pragma once

#include <vector>

#include "tools/make_assets/assets.h"
#include "tools/make_assets/canvas.h"

// All pictures on one sheet, with their numbers and formats; transparent parts shown on a
// checker pattern.
Rgb8Image ContactSheet(const std::vector<Asset>& assets);

// Four screens side by side in two rows: a wave in play, the game over, the title menu with a
// highlighted button, and the enemy screen.
Rgb8Image Mockup(const std::vector<Asset>& assets);

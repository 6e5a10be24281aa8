// The button sheet of the title menu: four items, each in its normal and highlighted look.
//
// 300 x 200 pixels of 150 x 50 cells, two per row: cell 2(i - 1) is item i, the cell to its
// right the same item highlighted. The sheet keeps the default transparent colour, pure black,
// so the rounded corners let the title show through.
#pragma once

#include "tools/make_assets/canvas.h"

constexpr int ButtonWidth = 150;
constexpr int ButtonHeight = 50;

Canvas DrawButtonSheet();

// The sheet's pixels: outside the rounded buttons pure black, everything on them off black.
Rgb8Image ButtonPixels(const Canvas& sheet);

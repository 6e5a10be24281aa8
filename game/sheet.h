// Sheet cells and score digits: almost everything the game draws is one cell of a sheet sprite.
//
// Kind 1 is the cell sheet (sprite 5, 32 x 32 cells, 20 per row), kind 2 the button sheet
// (sprite 6, 150 x 50 cells, 2 per row). Each draw leaves the sheet clipped to the cell just
// drawn; the collision test of the frame loop relies on that clip.
#pragma once

#include <cstdint>

// Draws cell of the sheet of kind at (x, y), without the sheet's transparent colour.
void DrawSheetCell(int32_t cell, int32_t x, int32_t y, int32_t kind);

// Draws number as seven digit cells with leading zeros, the leftmost at (x, y); numbers of
// 9 999 999 or more show as 9 999 999.
void DrawScoreDigits(int32_t x, int32_t y, int32_t number);

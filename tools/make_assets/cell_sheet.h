// The cell sheet: every 32 x 32 picture the game draws from its sheet.
//
// 640 x 640 pixels, 20 cells per row, cell n at column n mod 20 and row n div 20: the enemies,
// the shield ring, the backdrop items, the ship, both shots, two debris particles, the HUD's
// triple-shot icon, the game-over letters, the pointer and the score digits. Cells the game
// does not draw stay pure black, the sheet's transparent colour.
#pragma once

#include "tools/make_assets/canvas.h"

constexpr int SheetCell = 32;
constexpr int SheetColumns = 20;

constexpr int ShieldFirstCell = 160;
constexpr int BackdropItemFirstCell = 180;
constexpr int ShipCell = 185;
constexpr int PlayerShotCell = 186;
constexpr int EnemyShotCell = 187;
constexpr int EnemyDebrisCell = 188;
constexpr int ShipDebrisCell = 189;
constexpr int TripleShotIconCell = 200;
constexpr int GameOverFirstCell = 201;
constexpr int PointerCell = 209;
constexpr int DigitFirstCell = 390;

// The whole sheet on a transparent canvas.
Canvas DrawCellSheet();

// The sheet's pixels as stored: transparent parts pure black, everything visible off black.
Rgb8Image SheetPixels(const Canvas& sheet);

// The player's ship with the centre of its cell at (cx, cy), scale times the cell's size; the
// title draws it large.
void PaintShip(Canvas& canvas, double cx, double cy, double scale);

#include "game/sheet.h"

#include "core/text.h"
#include "display/sprite_draw.h"
#include "game/game_state.h"

namespace {

struct SheetKind {
    int32_t sprite;
    int32_t cellWidth;
    int32_t cellHeight;
    int32_t cellsPerRow;
};

constexpr SheetKind Kinds[] = {
    {SpriteCellSheet, 32, 32, 20},
    {SpriteButtonSheet, 150, 50, 2},
};

constexpr int32_t LargestScore = 9999999;

}  // namespace

void DrawSheetCell(int32_t cell, int32_t x, int32_t y, int32_t kind) {
    if (kind != SheetCells && kind != SheetButtons) return;
    const SheetKind& sheet = Kinds[kind - 1];
    // The row is a floating-point quotient truncated toward zero.
    int32_t row = static_cast<int32_t>(static_cast<double>(cell) / sheet.cellsPerRow);
    int32_t column = cell - row * sheet.cellsPerRow;
    ClipSprite(sheet.sprite, column * sheet.cellWidth, row * sheet.cellHeight, sheet.cellWidth,
               sheet.cellHeight);
    DisplayTransparentSprite(sheet.sprite, x, y);
}

void DrawScoreDigits(int32_t x, int32_t y, int32_t number) {
    if (number >= LargestScore) number = LargestScore;
    // The number's text stays a temporary text of the arena for the whole call, rather than a
    // string variable of its own, so that drawing the score every frame takes no memory. Its
    // zero byte is kept too, so that the partial texts behind it leave it whole, and it is
    // found by its offset, since the arena may move.
    int32_t start = StringArena.Length;
    bool made = IntToText(number, start) && ReserveArenaText(1, StringArena.Length);
    int32_t divisor = 1;
    for (int32_t k = 1; k <= 7; ++k) {
        int32_t mark = StringArena.Length;
        // The last k characters, read as a number, over 10^(k-1): the k-th digit from the right,
        // or 0 where the text is shorter.
        const char* digits = made ? StringArena.Buffer + start : nullptr;
        int32_t digit = TextToInt(RightText(digits, k, mark)) / divisor;
        StringArena.Length = mark;
        DrawSheetCell(CellDigitFirst + digit, x + 192 - 32 * (k - 1), y, SheetCells);
        if (k < 7) divisor *= 10;
    }
    StringArena.Length = start;
}

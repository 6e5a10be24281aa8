// Pictures for the docs (see docs_pictures.h).
#include "tools/make_assets/docs_pictures.h"

#include <string>

#include "tools/make_assets/font.h"
#include "core/portable_math.h"

namespace {

// Composes two documentation images from the decoded pictures in the asset list, which these names
// index by position, so their values must follow the order of that list. One path paints the
// pictures with captions on a Canvas, through Place and Label, and converts it at the end. The
// other imitates the game on Screen images: every drawing helper ends in Screen::Copy or writes
// pixels directly, with later calls covering earlier ones. Nothing is kept between calls, and the
// random scatter uses fixed seeds.
enum Sprite { Title = 0, EnemyScreen = 1, Fireworks = 2, Banner = 3, Backdrop = 4, Sheet = 5, Buttons = 6, Intro = 7 };

// An 8-bit picture as a plain RGB image that the game's drawing is imitated on.
struct Screen {
    Rgb8Image image;
    explicit Screen(int w, int h) : image(w, h) {}

    // Copies part of a picture: opaque (every pixel) or keyed (pure black left out).
    void Copy(const Rgb8Image& source, int sx, int sy, int w, int h, int x, int y, bool keyed) {
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                // Both ends are clipped pixel by pixel, so callers may pass positions that hang
                // over an edge or are negative.
                int dx = x + col, dy = y + row, px = sx + col, py = sy + row;
                if (dx < 0 || dy < 0 || dx >= image.width || dy >= image.height) continue;
                if (px < 0 || py < 0 || px >= source.width || py >= source.height) continue;
                const uint8_t* s = source.At(px, py);
                // Only exact black counts as transparent; a visible pixel of 0, 0, 0 would leave a
                // hole.
                if (keyed && s[0] == 0 && s[1] == 0 && s[2] == 0) continue;
                uint8_t* d = image.At(dx, dy);
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
    }
    void Whole(const Rgb8Image& source, int x, int y, bool keyed) {
        Copy(source, 0, 0, source.width, source.height, x, y, keyed);
    }
    void Cell(const Rgb8Image& sheet, int cell, int x, int y) {
        // Cell 185, for example, is column 5 and row 9, so its corner in the sheet is (160, 288).
        Copy(sheet, (cell % 20) * 32, (cell / 20) * 32, 32, 32, x, y, true);
    }
    void Button(const Rgb8Image& sheet, int cell, int x, int y) {
        // Buttons lie two to a row, each 150 x 50: cell 1 starts at (150, 0), cell 2 at (0, 50).
        Copy(sheet, (cell % 2) * 150, (cell / 2) * 50, 150, 50, x, y, true);
    }
    void Digits(const Rgb8Image& sheet, int x, int y, int number) {
        for (int k = 0; k < 7; ++k) {
            // Works from the last digit leftwards and always draws seven, so 2340 appears as
            // 0002340. Digits beyond the seventh are dropped, and the number must not be negative,
            // or the remainder would pick cells before 390.
            Cell(sheet, 390 + number % 10, x + 192 - 32 * k, y);
            number /= 10;
        }
    }
};

// Text drawn the way the HUD's text looks: small, pure blue, no background.
void HudText(Screen& screen, const std::string& text, int x, int y) {
    Canvas canvas(120, 24);
    TextStyle style;
    style.size = 11;
    StrokeField field = TextField(text, 1.5, 13.5, style, 3.0);
    Mask mask = StrokeMask(field, 0.9);
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx) {
            double m = mask.At(mx, my);
            int dx = x + field.x0 + mx, dy = y + field.y0 + my;
            // A hard threshold instead of blending keeps the text to one pure colour without soft
            // edges.
            if (m < 0.5 || dx < 0 || dy < 0 || dx >= screen.image.width || dy >= screen.image.height) continue;
            uint8_t* d = screen.image.At(dx, dy);
            d[0] = 0;
            d[1] = 0;
            d[2] = 255;
        }
}

// Paints strictly back to front: backdrop, HUD, scattered items, then banner, ship and enemies.
// The flag switches the HUD values, seed, enemy kinds and formation offset together, so both
// variants share one layout.
void PlayScreen(Screen& screen, const std::vector<Asset>& a, bool gameOver) {
    const Rgb8Image& sheet = a[Sheet].shown;
    screen.Whole(a[Backdrop].shown, 0, 0, false);
    for (int i = 0; i < (gameOver ? 0 : 3); ++i) screen.Cell(sheet, 185, 704 + 32 * i, 10);
    screen.Cell(sheet, 200, 500, 10);
    HudText(screen, gameOver ? "0" : "3", 540, 20);
    screen.Digits(sheet, 10, 10, gameOver ? 12345 : 2340);
    screen.Cell(sheet, 168, 300, 10);
    HudText(screen, gameOver ? "0 %" : "75 %", 340, 20);
    // A fixed seed for each variant makes the scatter repeat from run to run.
    SeededRandom random(gameOver ? 77u : 55u);
    for (int i = 0; i < 180; ++i) {
        int cell = 180 + random.Below(5);
        // Positions cover the full 800 x 600, so an item near the right or bottom edge is cut off
        // by Copy.
        screen.Cell(sheet, cell, random.Below(800), random.Below(600));
    }
    if (!gameOver) screen.Whole(a[Banner].shown, 200, 470, true);
    int shipX = 372;
    if (!gameOver) {
        // The ring goes under the ship because the next line paints the ship at the same spot.
        screen.Cell(sheet, 160 + 6, shipX, 568);
        screen.Cell(sheet, 185, shipX, 568);
        // Gives four shots, at y = 536, 480, 424 and 368; the two after it sit 16 pixels to either
        // side.
        for (int y = 536; y > 360; y -= 56) screen.Cell(sheet, 186, shipX, y);
        screen.Cell(sheet, 186, shipX - 16, 488);
        screen.Cell(sheet, 186, shipX + 16, 488);
    }
    int kinds[6] = {0, 1, 2, 3, 4, 5};
    if (gameOver) {
        kinds[0] = 6;
        kinds[1] = 7;
        kinds[2] = 6;
        kinds[3] = 7;
        kinds[4] = 6;
        kinds[5] = 7;
    }
    int sweep = gameOver ? 120 : 40;
    for (int column = 0; column < 9; ++column)
        for (int row = 0; row < 6; ++row) {
            // Column 0, for instance, loses rows 0 and 5, since 0 and 15 are multiples of 5.
            if (!gameOver && (column * 7 + row * 3) % 5 == 0) continue;  // some are shot down
            int x = 64 + column * 64 + sweep, y = 64 + row * 64;
            if (!gameOver && row == 5 && column == 4) {
                // Ten particles, at 1, 37 and so on to 325 degrees, on an ellipse 24 wide and 48
                // high in radius. This enemy is shown bursting, so its own cell is skipped.
                for (int angle = 1; angle <= 360; angle += 36) {
                    double px = x + CosineDegrees(angle) * 8 * 3, py = y + SineDegrees(angle) * 16 * 3;
                    screen.Cell(sheet, 188, RoundToInt(px), RoundToInt(py));
                }
                continue;
            }
            // Each kind owns 20 consecutive cells. The column and row terms stagger the animation:
            // row 1, column 2 gives frame 11, so kind 1 uses cell 31.
            screen.Cell(sheet, kinds[row] * 20 + (column * 3 + row * 5) % 20, x, y);
            if (row >= 4 && column % 3 == 1) screen.Cell(sheet, 187, x, y + 60);
        }
    if (gameOver) {
        for (int angle = 1; angle <= 360; angle += 10)
            for (int k = 0; k < 3; ++k) {
                // Three rings of 36 particles, their centres 50 pixels apart going up from the
                // ship's height.
                double px = 380 + CosineDegrees(angle) * 4 * 9, py = 568 - 50 * k + SineDegrees(angle) * 8 * 9;
                screen.Cell(sheet, 189, RoundToInt(px), RoundToInt(py));
            }
        // Steps of 50 pixels, except for 100 between the fourth and fifth letters, which separates
        // the two words.
        static const int xs[8] = {200, 250, 300, 350, 450, 500, 550, 600};
        for (int i = 0; i < 8; ++i) screen.Cell(sheet, 201 + i, xs[i], i % 2 == 0 ? 280 : 300);
    }
}

void TitleScreen(Screen& screen, const std::vector<Asset>& a) {
    screen.Whole(a[Title].shown, 0, 0, false);
    static const int tops[4] = {220, 290, 360, 430};
    // Item 0 takes cell 1 from the right column, the highlighted look; the others take cells 2, 4
    // and 6 from the left.
    for (int item = 0; item < 4; ++item) screen.Button(a[Buttons].shown, 2 * item + (item == 0 ? 1 : 0), 325, tops[item]);
    screen.Digits(a[Sheet].shown, 350, 560, 12345);
    // Painted last because the pointer overlaps the first button.
    screen.Cell(a[Sheet].shown, 209, 420, 242);
}

void EnemiesScreen(Screen& screen, const std::vector<Asset>& a) {
    screen.Whole(a[EnemyScreen].shown, 0, 0, false);
    static const int xs[4] = {80, 304, 496, 688};
    // Shows frame 7 of every kind, four to a row.
    for (int k = 0; k < 8; ++k) screen.Cell(a[Sheet].shown, 20 * k + 7, xs[k % 4], k < 4 ? 400 : 496);
}

// Paints the picture onto the canvas at (x, y), at full size or halved (2 x 2 averages), with
// transparent pixels on a checker pattern if keyed.
void Place(Canvas& canvas, const Rgb8Image& image, int x, int y, bool half, bool keyed) {
    int step = half ? 2 : 1;
    // When halving, an odd last row or column is left out, so the 2 x 2 block never reads past the
    // picture.
    for (int py = 0; py + step <= image.height; py += step)
        for (int px = 0; px + step <= image.width; px += step) {
            double sum[3] = {0, 0, 0};
            int opaque = 0;
            for (int k = 0; k < step * step; ++k) {
                const uint8_t* p = image.At(px + k % step, py + k / step);
                // Transparent pixels stay out of the sum, otherwise their black would darken the
                // edges of shapes.
                if (keyed && p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
                ++opaque;
            }
            int dx = x + px / step, dy = y + py / step;
            // The checker follows canvas coordinates, not the picture's, in squares of 8 pixels.
            bool dark = ((dx / 8) + (dy / 8)) % 2 == 0;
            Color back = dark ? Rgb(34, 36, 48) : Rgb(46, 48, 62);
            Color c = back;
            if (opaque > 0) {
                Color mean = Color{sum[0] / opaque / 255.0, sum[1] / opaque / 255.0, sum[2] / opaque / 255.0};
                // Coverage sets the mix: one visible pixel out of four gives a quarter picture and
                // three quarters checker.
                c = Mix(back, mean, static_cast<double>(opaque) / (step * step));
            }
            Blend(canvas, dx, dy, c, 1.0);
        }
}

// The 11 in the last call repeats the text size, so both must change together.
void Label(Canvas& canvas, const std::string& text, int x, int y) {
    TextStyle style;
    style.size = 11;
    TextLook look;
    look.radius = 0.95;
    look.outline = 0.0;
    look.top = Rgb(230, 232, 240);
    look.bottom = Rgb(200, 204, 215);
    look.shine = 0.0;
    look.shadow = 0.0;
    StrokeField field = TextField(text, x, y, style, 3.0);
    PaintText(canvas, field, look, y - 11, 11);
}

// The printed number is separate from the list index: Intro sits at index 7 but is labelled 8. The
// first four characters of the format are cut off, and a format shorter than that makes substr
// throw.
std::string Caption(const std::vector<Asset>& a, int index, int number) {
    return std::to_string(number) + " " + a[index].name + " - " + a[index].format.substr(4);
}

}  // namespace

// The layout is fixed by hand: each label's y is 10 pixels above its picture. The half-size
// pictures stand 430 apart, which leaves 30 between them if they are 800 wide, so a larger picture
// needs new positions.
Rgb8Image ContactSheet(const std::vector<Asset>& a) {
    Canvas canvas(1570, 1090);
    Fill(canvas, Rgb(22, 23, 30));
    Label(canvas, Caption(a, Title, 0) + " (half size)", 20, 30);
    Place(canvas, a[Title].shown, 20, 40, true, false);
    Label(canvas, Caption(a, EnemyScreen, 1) + " (half size)", 450, 30);
    Place(canvas, a[EnemyScreen].shown, 450, 40, true, false);
    Label(canvas, Caption(a, Backdrop, 4) + " (half size)", 880, 30);
    Place(canvas, a[Backdrop].shown, 880, 40, true, false);

    Label(canvas, Caption(a, Sheet, 5), 20, 380);
    Place(canvas, a[Sheet].shown, 20, 390, false, true);
    Label(canvas, Caption(a, Buttons, 6), 690, 380);
    Place(canvas, a[Buttons].shown, 690, 390, false, true);
    Label(canvas, Caption(a, Intro, 8), 1030, 380);
    Place(canvas, a[Intro].shown, 1030, 390, false, true);
    Label(canvas, Caption(a, Banner, 3), 690, 680);
    Place(canvas, a[Banner].shown, 690, 690, false, true);
    Label(canvas, Caption(a, Fireworks, 2), 690, 830);
    Place(canvas, a[Fireworks].shown, 690, 840, false, false);
    return ToOpaque(canvas);
}

// Each screen is drawn on its own 800 x 600 image first, so that Copy clips items at that screen's
// edge instead of letting them spill into the neighbour.
Rgb8Image Mockup(const std::vector<Asset>& a) {
    Rgb8Image out(1600, 1200);
    Screen play(800, 600), over(800, 600), title(800, 600), enemies(800, 600);
    PlayScreen(play, a, false);
    PlayScreen(over, a, true);
    TitleScreen(title, a);
    EnemiesScreen(enemies, a);
    Screen all(1600, 1200);
    all.Whole(play.image, 0, 0, false);
    all.Whole(over.image, 800, 0, false);
    all.Whole(title.image, 0, 600, false);
    all.Whole(enemies.image, 800, 600, false);
    return all.image;
}

// The button sheet (see buttons.h).
#include "tools/make_assets/buttons.h"

#include <cmath>

#include "tools/make_assets/font.h"
#include "core/portable_math.h"

namespace {

// Fills a grid of button cells and turns it into 8-bit pixels. DrawButtonSheet has PaintButton
// draw each label twice, plain on the left and lit on the right; PaintButton paints the rounded
// body first, then the label and, when lit, the two arrows, so that later layers cover earlier
// ones. ButtonPixels must run last, on the finished sheet, because it decides which pixels become
// the transparent black.
void PaintButton(Canvas& canvas, int ox, int oy, const char* label, bool lit) {
    double cx = ox + ButtonWidth / 2.0, cy = oy + ButtonHeight / 2.0;
    // One pixel short of half the cell (74 and 24), which leaves room for the half pixel of soft
    // edge outside the shape, so a button never bleeds into its neighbour on the sheet.
    double hx = ButtonWidth / 2.0 - 1.0, hy = ButtonHeight / 2.0 - 1.0;
    auto shape = [&](double x, double y) { return SdRoundBox(x, y, cx, cy, hx, hy, 15.0); };
    Color top = lit ? Rgb(255, 196, 80) : Rgb(44, 70, 150);
    Color bottom = lit ? Rgb(205, 70, 20) : Rgb(12, 20, 62);
    Color border = lit ? Rgb(255, 244, 170) : Rgb(100, 180, 255);
    Color ink = lit ? Rgb(60, 16, 4) : Rgb(4, 8, 28);
    DrawShape(canvas, Box{ox, oy, ox + ButtonWidth, oy + ButtonHeight}, shape, [&](double x, double y, double d) {
        double t = (y - (oy + 1.0)) / (ButtonHeight - 2.0);
        Color c = Mix(top, bottom, t);
        // Glassy sheen over the upper half.
        if (t < 0.46) c = Mix(c, Color{1, 1, 1}, 0.16 * (1.0 - t / 0.46) + 0.05);
        // Light falls in from the left and right ends when lit.
        if (lit) {
            double edge = std::fabs(x - cx) / hx;
            c = Mix(c, Rgb(255, 250, 200), 0.25 * edge * edge * edge);
        }
        double inside = -d;
        // The rim is chosen by depth below the edge: ink down to 1 pixel, border from 1 to 3, a
        // blend into the face from 3 to 4. At depth 3.25 the face has a weight of 0.25.
        if (inside < 1.0) return ink;
        if (inside < 3.0) return Mix(border, Scale(border, 0.7), t);
        if (inside < 4.0) return Mix(border, c, inside - 3.0);
        return c;
    });
    TextStyle style;
    style.size = 13.5;
    style.tracking = -0.04;
    TextLook look;
    look.radius = 1.6;
    look.outline = 1.4;
    look.top = Rgb(255, 255, 255);
    look.bottom = lit ? Rgb(255, 240, 200) : Rgb(190, 215, 255);
    look.outlineColor = ink;
    look.shine = 0.25;
    look.shadow = 0.5;
    look.shadowOffset = 1.5;
    if (lit) {
        look.glow = 0.35;
        look.glowColor = Rgb(255, 255, 200);
        look.glowRadius = 5.0;
    }
    DrawTextCentred(canvas, label, cx, cy + style.size / 2.0, style, look);
    if (lit) {
        // Arrows that point at the chosen item.
        for (int side = -1; side <= 1; side += 2) {
            double ax = cx + side * (hx - 8.0);
            std::vector<Point> arrow = {{ax - side * 3.0, cy - 5.0}, {ax + side * 1.5, cy}, {ax - side * 3.0, cy + 5.0}};
            DrawShape(canvas, BoxOfPoints(arrow, 2), [&](double x, double y) { return SdPolygon(x, y, arrow) - 0.4; },
                      [&](double, double, double) { return Rgb(255, 255, 230); });
        }
    }
}

}  // namespace

Canvas DrawButtonSheet() {
    Canvas sheet(2 * ButtonWidth, 4 * ButtonHeight);
    static const char* const labels[4] = {"Spiel starten", "Gegner", "Feuerwerk", "Beenden"};
    for (int item = 0; item < 4; ++item)
        for (int lit = 0; lit < 2; ++lit) PaintButton(sheet, lit * ButtonWidth, item * ButtonHeight, labels[item], lit == 1);
    return sheet;
}

// The cutoff of 2.0 lies above the 0..1 range of a channel, so opacity alone decides here: a
// corner pixel less than half covered turns black however bright it is.
Rgb8Image ButtonPixels(const Canvas& sheet) { return ToKeyed(sheet, 0.5, 2.0); }

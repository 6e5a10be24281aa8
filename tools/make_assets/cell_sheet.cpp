// The cell sheet (see cell_sheet.h).
#include "tools/make_assets/cell_sheet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/make_assets/enemy_art.h"
#include "tools/make_assets/font.h"
#include "core/portable_math.h"

namespace {

// Paints the numbered cells of the game's sprite sheet and converts them to 8-bit pixels.
// DrawCellSheet goes through the cell numbers, skips those that Drawn rejects, has PaintCell draw
// the rest and copies each into its place in the grid. PaintCell picks the painter by number
// range, and the painters build their pictures from the canvas's shapes, glows and direct pixel
// writes. SheetPixels runs last and makes pure black the transparent colour. PaintShip is open to
// other callers and takes a centre and scale, so the same ship can be painted at another size.
const Color Ink = Color{0.03, 0.03, 0.09};

// Cell coordinates (the cell centre is (16, 16)) into canvas pixels.
struct Place {
    double cx, cy, s;
    // Scales around the cell centre: with centre (100, 100) and scale 2, the cell point (18, 16)
    // lands on (104, 100).
    Point operator()(double x, double y) const { return Point{cx + (x - 16.0) * s, cy + (y - 16.0) * s}; }
};

// Works on a copy, so one list of points can be placed several times.
std::vector<Point> Placed(const Place& at, std::vector<Point> points) {
    for (Point& p : points) p = at(p.x, p.y);
    return points;
}

// Reflects about the cell's middle line x = 16, so 21.6 becomes 10.4. It works in cell coordinates
// and must therefore come before Placed. The reversed order of the points does no harm, as
// SdPolygon's inside test does not depend on it.
std::vector<Point> Mirrored(std::vector<Point> points) {
    for (Point& p : points) p.x = 32.0 - p.x;
    return points;
}

void PaintPolygonBody(Canvas& canvas, const std::vector<Point>& points, const BodyLook& look) {
    PaintBody(canvas, BoxOfPoints(points, 2.0), [&](double x, double y) { return SdPolygon(x, y, points); }, look);
}

void PaintFlatPolygon(Canvas& canvas, const std::vector<Point>& points, Color c) {
    DrawShape(canvas, BoxOfPoints(points, 2.0), [&](double x, double y) { return SdPolygon(x, y, points); },
              [&](double, double, double) { return c; });
}

// A glowing bolt of light along a segment: a soft halo, a coloured body and a white core.
void PaintBolt(Canvas& canvas, Point a, Point b, Color c, double width) {
    double dx = b.x - a.x, dy = b.y - a.y;
    // About one glow per pixel of length; the added 1 keeps the division by steps valid for a bolt
    // of zero length. From (16, 6) to (16, 24) this gives 19 steps and 20 glows, which at width
    // 1.7 overlap to a halo of about 0.6 midway.
    int steps = static_cast<int>(std::sqrt(dx * dx + dy * dy)) + 1;
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        AddGlow(canvas, a.x + dx * t, a.y + dy * t, width * 1.4, c, 0.1);
    }
    // Subtracting the width from the distance to the segment makes a bar with round ends. It comes
    // after the halo and covers its middle; the narrower core then covers the bar.
    DrawShape(canvas, BoxOfPoints({a, b}, width + 2), [&](double x, double y) { return DistSegment(x, y, a.x, a.y, b.x, b.y) - width; },
              [&](double, double, double) { return c; });
    DrawShape(canvas, BoxOfPoints({a, b}, width + 2),
              [&](double x, double y) { return DistSegment(x, y, a.x, a.y, b.x, b.y) - width * 0.45; },
              [&](double, double, double) { return Mix(c, Color{1, 1, 1}, 0.85); });
}

void PaintShieldRing(Canvas& cell, int frame) {
    // The cast avoids integer division, which would give 0 for every frame below AnimationFrames.
    // The motions below complete whole cycles or land on a matching arc as phase goes from 0 to 1,
    // so the animation loops without a jump.
    double phase = static_cast<double>(frame) / AnimationFrames;
    double pulse = 0.5 + 0.5 * SineTurns(phase * 2.0);
    for (int y = 0; y < SheetCell; ++y)
        for (int x = 0; x < SheetCell; ++x) {
            double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
            double r = std::sqrt(dx * dx + dy * dy);
            // Every frame covers the same ring of pixels, so that hits do not flicker with it.
            if (r < 10.5 || r > 15.5) continue;
            double angle = 0.0;
            if (r > 0.0) {
                // Angle in turns from the direction, without atan: walk the octants.
                double ax = std::fabs(dx), ay = std::fabs(dy);
                // Dividing the smaller by the larger side keeps t within 0..1, the range in which
                // the approximation below holds.
                double t = ax > ay ? ay / ax : ax / ay;
                double a = (0.7853981634 * t - t * (t - 1.0) * (0.2447 + 0.0663 * t)) / (2.0 * Pi);  // atan(t)
                // These three steps unfold the first octant to the full turn, and their order
                // matters. For dx = dy = -9.5, t is 1 and a is 0.125; dx makes it 0.375 and dy
                // 0.625, which is 225 degrees.
                if (ay > ax) a = 0.25 - a;
                if (dx < 0) a = 0.5 - a;
                if (dy < 0) a = 1.0 - a;
                angle = a;
            }
            double band = Exp(-((r - 13.0) * (r - 13.0)) / (2.0 * 1.1 * 1.1));
            double arcs = 0.0;
            for (int k = 0; k < 3; ++k) {
                // Three arcs a third of a turn apart each move a third of a turn per loop, so each
                // ends where the next one began.
                double centre = phase / 3.0 + k / 3.0;
                double d = angle - centre;
                // Wraps the difference to the nearer way round the ring: 0.9 becomes -0.1. Without
                // it an arc would be cut off at angle 0.
                d -= std::floor(d + 0.5);
                arcs += Exp(-(d * d) / (2.0 * 0.045 * 0.045));
            }
            double counter = 0.0;
            for (int k = 0; k < 2; ++k) {
                // Two narrower arcs run the other way, half a turn per loop, and so swap places
                // when the animation repeats.
                double centre = -phase / 2.0 + k / 2.0 + 0.1;
                double d = angle - centre;
                d -= std::floor(d + 0.5);
                counter += Exp(-(d * d) / (2.0 * 0.03 * 0.03));
            }
            // Twelve whole waves fit the ring, so there is no seam where the angle jumps from 1
            // back to 0.
            double shimmer = 0.5 + 0.5 * SineTurns(angle * 12.0 + phase);
            Color base = Rgb(40, 150, 255);
            Color c = Scale(base, band * (0.45 + 0.15 * shimmer + 0.15 * pulse));
            c = Add(c, Scale(Rgb(170, 245, 255), band * arcs * 1.4));
            c = Add(c, Scale(Rgb(210, 180, 255), band * counter * 0.9));
            c = Add(c, Scale(Rgb(20, 60, 110), 0.12));  // keeps the whole ring visible
            // Full opacity keeps these pixels above ToKeyed's threshold however dim their colour;
            // bright spots may exceed 1 and are clipped in the conversion.
            cell.At(x, y) = Pixel{c.r, c.g, c.b, 1.0};
        }
}

// Backdrop items drift down by the hundred, over space and over the light HUD band, so they are
// small and crisp: a few pixels of light with no dim halo to smudge the band.
void PaintBackdropItem(Canvas& cell, int kind) {
    // Replaces the pixel instead of blending, with full opacity, so even the darkest dot survives
    // ToKeyed.
    auto dot = [&](int x, int y, Color c) { cell.At(x, y) = Pixel{c.r, c.g, c.b, 1.0}; };
    switch (kind) {
    case 0:  // a faint far star
        dot(16, 16, Rgb(150, 160, 195));
        break;
    case 1:  // a white star
        dot(15, 15, Rgb(235, 240, 255));
        dot(16, 15, Rgb(200, 210, 250));
        dot(15, 16, Rgb(200, 210, 250));
        dot(16, 16, Rgb(170, 180, 230));
        break;
    case 2:  // a blue star twinkling with four short rays
        dot(16, 16, Rgb(220, 235, 255));
        for (int i = 1; i <= 2; ++i) {
            Color ray = i == 1 ? Rgb(140, 180, 255) : Rgb(90, 120, 210);
            dot(16 + i, 16, ray);
            dot(16 - i, 16, ray);
            dot(16, 16 + i, ray);
            dot(16, 16 - i, ray);
        }
        break;
    case 3:  // a warm yellow star
        dot(16, 16, Rgb(255, 230, 170));
        dot(17, 16, Rgb(220, 180, 120));
        break;
    default:  // a grain of rock, lit from the left
        dot(15, 16, Rgb(175, 150, 125));
        dot(16, 16, Rgb(130, 105, 90));
        dot(15, 17, Rgb(120, 100, 85));
        dot(16, 17, Rgb(85, 68, 60));
        break;
    }
}

// A firework star: a white-hot core, six sparks of different colours around it and streaks of
// light between. The game draws cells without blending, so every lit pixel covers what is
// beneath: the glow fades by thinning out into pure black (an ordered dither), never by
// darkening, and stars crossing each other show no dark rims.
void PaintFireworkStar(Canvas& cell) {
    struct Spark {
        double angle;
        Color color;
    };
    // Angles are in degrees, 60 apart. As y grows downwards, -90 is the spark at the top.
    static const Spark sparks[] = {{-90, Rgb(255, 60, 70)},  {-30, Rgb(255, 200, 40)}, {30, Rgb(70, 255, 110)},
                                   {90, Rgb(50, 190, 255)},  {150, Rgb(150, 90, 255)}, {210, Rgb(255, 70, 220)}};
    static const int dither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const double reach = 6.5;
    for (int y = 0; y < SheetCell; ++y)
        for (int x = 0; x < SheetCell; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double dx = px - 16.0, dy = py - 16.0;
            double d2 = dx * dx + dy * dy;
            Color light = Scale(Color{1, 1, 1}, 1.6 * Exp(-d2 / (2.0 * 1.0 * 1.0)));
            light = Add(light, Scale(Rgb(255, 230, 180), 0.3 * Exp(-d2 / (2.0 * 2.6 * 2.6))));
            for (const Spark& spark : sparks) {
                double sx = 16.0 + reach * CosineDegrees(spark.angle);
                double sy = 16.0 + reach * SineDegrees(spark.angle);
                double ds = (px - sx) * (px - sx) + (py - sy) * (py - sy);
                double streak = DistSegment(px, py, 16.0, 16.0, sx, sy);
                // How far the pixel lies along the way from the centre (0) to the spark (1);
                // dividing by the squared reach normalises the direction vector. It raises the
                // streak's weight from 0.3 at the core to 0.8 at the spark.
                double along = Clamp((dx * (sx - 16.0) + dy * (sy - 16.0)) / (reach * reach), 0.0, 1.0);
                double amount = 1.2 * Exp(-ds / (2.0 * 0.8 * 0.8)) + 0.25 * Exp(-ds / (2.0 * 2.0 * 2.0)) +
                                (0.3 + 0.5 * along) * Exp(-streak * streak / (2.0 * 0.45 * 0.45));
                light = Add(light, Scale(spark.color, amount));
            }
            double strength = std::max({light.r, light.g, light.b});
            // Below half strength a pixel is lit in proportion, by the dither's threshold.
            double threshold = 0.5 * (dither[y & 3][x & 3] + 0.5) / 16.0;
            // Thresholds run from about 0.016 to 0.484, so a strength of 0.25 lights 8 of 16
            // pixels and anything from 0.5 up lights them all. The floor of 0.06 drops stray
            // specks far out and keeps the division by strength below away from zero.
            if (strength < 0.06 || strength < threshold) continue;
            // Lit pixels keep their hue at no less than 60 % of full brightness.
            double level = 0.6 + 0.4 * Clamp(strength, 0.0, 1.0);
            // Brings the brightest channel to exactly level, so the hue holds even where the light
            // exceeds 1: strength 1.6 gives 1.0, strength 0.1 gives 0.64.
            Color c = Scale(light, level / strength);
            cell.At(x, y) = Pixel{c.r, c.g, c.b, 1.0};
        }
}

void PaintTripleShotIcon(Canvas& cell) {
    PaintSphere(cell, 16, 16, 14.5, Rgb(30, 48, 96), Ink, 1.2, 0.25);
    // The absolute distance to a circle less 0.6 leaves a ring 1.2 wide around radius 12.6.
    DrawShape(cell, BoxAround(16, 16, 15, 15), [](double x, double y) { return std::fabs(SdCircle(x, y, 16, 16, 12.6)) - 0.6; },
              [](double, double, double) { return Rgb(90, 200, 255); });
    Point base{16, 24};
    for (int k = -1; k <= 1; ++k) {
        // Fans the bolts out at -114, -90 and -66 degrees. They start 5 units from the shared base
        // so that they stay apart at the bottom.
        double a = -90.0 + k * 24.0;
        Point tip{base.x + 15.0 * CosineDegrees(a), base.y + 15.0 * SineDegrees(a)};
        Point tail{base.x + 5.0 * CosineDegrees(a), base.y + 5.0 * SineDegrees(a)};
        PaintBolt(cell, tail, tip, Rgb(80, 255, 170), 1.25);
    }
}

void PaintPointer(Canvas& cell) {
    // The tip reaches past the corner so that the corner pixel itself is part of the arrow.
    std::vector<Point> arrow = {{-0.8, -0.8}, {-0.8, 21.5}, {5.0, 16.5}, {8.8, 25.0},
                                {12.4, 23.4}, {8.8, 15.2}, {15.6, 15.2}};
    BodyLook look;
    look.fill = Rgb(255, 255, 255);
    look.outline = Rgb(12, 16, 40);
    look.outlineWidth = 1.3;
    look.bevel = 2.0;
    look.gloss = 0.6;
    PaintBody(cell, BoxOfPoints(arrow, 2.0), [&](double x, double y) { return SdPolygon(x, y, arrow); }, look);
}

void PaintGlyphCell(Canvas& cell, const std::string& glyph, double capHeight, const TextLook& look) {
    TextStyle style;
    style.size = capHeight;
    // Puts the middle of a capital on the cell centre: height 21 gives a baseline at 26.5 and a
    // top at 5.5.
    double baseline = 16.0 + capHeight / 2.0;
    DrawTextCentred(cell, glyph, 16.0, baseline, style, look);
}

TextLook GameOverLook() {
    TextLook look;
    look.radius = 2.7;
    look.outline = 1.5;
    look.top = Rgb(255, 245, 140);
    look.bottom = Rgb(255, 60, 30);
    look.outlineColor = Rgb(40, 6, 6);
    look.shine = 0.45;
    look.shadow = 0.0;
    look.glow = 0.35;
    look.glowColor = Rgb(255, 90, 20);
    look.glowRadius = 2.0;
    return look;
}

TextLook DigitLook() {
    TextLook look;
    look.radius = 2.4;
    look.outline = 1.5;
    look.top = Rgb(255, 255, 210);
    look.bottom = Rgb(255, 165, 25);
    look.outlineColor = Rgb(28, 14, 2);
    look.shine = 0.4;
    look.shadow = 0.0;
    return look;
}

// The first matching range wins, so the tests rely on the cell constants rising in the order
// checked. A number that matches none leaves the cell empty.
void PaintCell(Canvas& cell, int n) {
    if (n < ShieldFirstCell) {
        // Relies on the enemies filling consecutive blocks of AnimationFrames cells from cell 0:
        // the quotient is the block, the remainder the place within it.
        PaintEnemy(cell, n / AnimationFrames, n % AnimationFrames);
    } else if (n < BackdropItemFirstCell) {
        PaintShieldRing(cell, n - ShieldFirstCell);
    } else if (n < ShipCell) {
        PaintBackdropItem(cell, n - BackdropItemFirstCell);
    } else if (n == ShipCell) {
        PaintShip(cell, 16, 16, 1.0);
    } else if (n == PlayerShotCell) {
        PaintBolt(cell, Point{16, 6}, Point{16, 24}, Rgb(70, 255, 160), 1.7);
    } else if (n == EnemyShotCell) {
        // A hot plasma drop falling, its tail above it.
        for (int i = 0; i < 8; ++i) AddGlow(cell, 16, 18.0 - i * 1.4, 2.4 - i * 0.22, Rgb(255, 60, 110), 0.22 - i * 0.02);
        AddGlow(cell, 16, 19.5, 5.0, Rgb(255, 50, 90), 0.45);
        PaintSphere(cell, 16, 19.5, 4.3, Rgb(255, 70, 120), Rgb(110, 10, 40), 0.9, 0.3);
        // Added after the ball so that it shows as a hot spot; the wider glow before it is covered
        // by the ball and remains only as a halo.
        AddGlow(cell, 16, 19.0, 1.8, Rgb(255, 240, 250), 0.95);
    } else if (n == EnemyDebrisCell) {
        PaintFireworkStar(cell);
    } else if (n == ShipDebrisCell) {
        AddGlow(cell, 16, 16, 2.4, Rgb(255, 120, 40), 0.35);
        std::vector<Point> shard = {{13.6, 14.0}, {19.2, 15.0}, {15.6, 19.2}};
        BodyLook metal;
        metal.fill = Rgb(205, 212, 228);
        metal.outline = Rgb(90, 30, 10);
        metal.outlineWidth = 0.8;
        metal.bevel = 2.0;
        PaintPolygonBody(cell, shard, metal);
        AddGlow(cell, 16, 16, 0.8, Rgb(255, 230, 170), 0.5);
    } else if (n == TripleShotIconCell) {
        PaintTripleShotIcon(cell);
    } else if (n >= GameOverFirstCell && n < PointerCell) {
        // One letter per cell. PointerCell must lie no more than eight cells after
        // GameOverFirstCell, or the index runs past this table.
        static const char* const letters[] = {"G", "A", "M", "E", "O", "V", "E", "R"};
        PaintGlyphCell(cell, letters[n - GameOverFirstCell], 21.0, GameOverLook());
    } else if (n == PointerCell) {
        PaintPointer(cell);
    } else if (n >= DigitFirstCell) {
        // The tenth cell from DigitFirstCell holds '9'. The range has no upper end here or in
        // Drawn, so a new kind of cell beyond the digits needs its own test before this one.
        PaintGlyphCell(cell, std::string(1, static_cast<char>('0' + n - DigitFirstCell)), 22.0, DigitLook());
    }
}

bool Drawn(int n) {
    // Must agree with PaintCell: a cell added there appears only if its number passes here too.
    // Skipped cells stay empty and become pure black, thus transparent.
    return n < 190 || (n >= TripleShotIconCell && n <= PointerCell) || n >= DigitFirstCell;
}

}  // namespace

// Paints from back to front, so the order of the blocks is part of the picture. Lengths are
// multiplied by scale along with the points to keep outlines and bevels in proportion; centre (16,
// 16) with scale 1 leaves cell coordinates unchanged.
void PaintShip(Canvas& canvas, double cx, double cy, double scale) {
    Place at{cx, cy, scale};
    BodyLook hull;
    hull.fill = Rgb(222, 228, 240);
    hull.outline = Ink;
    hull.outlineWidth = 1.0 * scale;
    hull.bevel = 3.0 * scale;
    hull.gloss = 0.5;
    // Engine flames first, so that the nozzles sit over them.
    for (int side = -1; side <= 1; side += 2) {
        Point flame = at(16.0 + side * 2.3, 30.2);
        AddGlow(canvas, flame.x, flame.y, 1.4 * scale, Rgb(255, 150, 40), 0.7);
        AddGlow(canvas, flame.x, flame.y - 0.3 * scale, 0.7 * scale, Rgb(255, 245, 200), 0.8);
    }
    // The guns come before the hull, whose wings then cover their rear parts and leave the muzzles
    // sticking out in front.
    for (int side = -1; side <= 1; side += 2) {
        std::vector<Point> gun = {{4.2, 17.0}, {5.4, 17.0}, {5.6, 23.0}, {4.0, 23.0}};
        PaintPolygonBody(canvas, Placed(at, side < 0 ? gun : Mirrored(gun)),
                         BodyLook{Rgb(120, 130, 150), Ink, 0.8 * scale, 1.5 * scale, 0.4});
    }
    std::vector<Point> body = {{16, 1.2},  {18.4, 7},    {19.3, 12.5}, {21, 15},  {29.6, 21.5},
                               {30.4, 26.6}, {21, 25},   {19.6, 28.8}, {12.4, 28.8}, {11, 25},
                               {1.6, 26.6},  {2.4, 21.5}, {11, 15},    {12.7, 12.5}, {13.6, 7}};
    PaintPolygonBody(canvas, Placed(at, body), hull);
    // Red flashes on the wings and a blue spine.
    std::vector<Point> flash = {{21.6, 17.6}, {28.6, 22.6}, {28.9, 24.6}, {21.2, 21.0}};
    PaintFlatPolygon(canvas, Placed(at, flash), Rgb(225, 45, 60));
    PaintFlatPolygon(canvas, Placed(at, Mirrored(flash)), Rgb(225, 45, 60));
    std::vector<Point> spine = {{14.6, 16.5}, {17.4, 16.5}, {18.0, 27.5}, {14.0, 27.5}};
    PaintFlatPolygon(canvas, Placed(at, spine), Rgb(60, 100, 200));
    // Canopy.
    Point glass = at(16, 11.2);
    DrawShape(
        canvas, BoxAround(glass.x, glass.y, 3.5 * scale, 5.5 * scale),
        [&](double x, double y) { return SdEllipse(x, y, glass.x, glass.y, 2.4 * scale, 4.4 * scale); },
        [&](double x, double y, double d) {
            // Runs from 0 at the top of the glass to 1 at its bottom, 8.8 being twice the half
            // height 4.4. The pale reflection below uses it to stay in the upper left part.
            double t = Clamp((y - (glass.y - 4.4 * scale)) / (8.8 * scale), 0.0, 1.0);
            Color c = Mix(Rgb(150, 235, 255), Rgb(20, 60, 150), t);
            if (x < glass.x - 0.3 * scale && t < 0.45) c = Mix(c, Color{1, 1, 1}, 0.45);
            return Mix(Ink, c, Clamp(-d - 0.7 * scale + 0.5, 0.0, 1.0));
        });
    for (int side = -1; side <= 1; side += 2) {
        // Built from offsets to x = 16 and multiplied by side, so it needs no Mirrored. Drawn
        // last, the nozzles cover the hull's tail and the heart of the flames.
        std::vector<Point> nozzle = {{16.0 + side * 1.0, 27.5}, {16.0 + side * 3.6, 27.5}, {16.0 + side * 3.3, 30.0},
                                     {16.0 + side * 1.3, 30.0}};
        PaintPolygonBody(canvas, Placed(at, nozzle), BodyLook{Rgb(90, 95, 110), Ink, 0.7 * scale, 1.2 * scale, 0.3});
    }
}

Canvas DrawCellSheet() {
    Canvas sheet(SheetColumns * SheetCell, SheetColumns * SheetCell);
    for (int n = 0; n < SheetColumns * SheetColumns; ++n) {
        if (!Drawn(n)) continue;
        // A fresh canvas per cell cuts off glows and outlines at the cell's edge; drawn straight
        // onto the sheet they would spill into neighbouring cells.
        Canvas cell(SheetCell, SheetCell);
        PaintCell(cell, n);
        // Cells are numbered along the rows from the top left: the remainder gives the column, the
        // quotient the row.
        DrawCanvas(sheet, cell, (n % SheetColumns) * SheetCell, (n / SheetColumns) * SheetCell);
    }
    return sheet;
}

// The low cutoff keeps soft glows: a pixel under half opacity still shows if a channel reaches
// 0.03, about 8 of 255. Fainter ones become transparent.
Rgb8Image SheetPixels(const Canvas& sheet) { return ToKeyed(sheet, 0.5, 0.03); }

// The full pictures of the game (see screens.h).
#include "tools/make_assets/screens.h"

#include <cmath>
#include <string>

#include "tools/make_assets/cell_sheet.h"
#include "tools/make_assets/enemy_art.h"
#include "tools/make_assets/font.h"
#include "core/portable_math.h"
#include "tools/make_assets/space_scene.h"

namespace {

// A rounded panel of glass: a fill of the given opacity with a thin lit border.
void PaintPanel(Canvas& canvas, double x0, double y0, double x1, double y1, double radius, Color fill, double opacity,
                Color border, double borderOpacity) {
    // Corners become a centre and half extents, the form SdRoundBox takes. The drawing box is 2
    // pixels larger on each side, to leave room for the soft edge.
    double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0, hx = (x1 - x0) / 2.0, hy = (y1 - y0) / 2.0;
    Box box = BoxAround(cx, cy, hx + 2, hy + 2);
    auto shape = [&](double x, double y) { return SdRoundBox(x, y, cx, cy, hx, hy, radius); };
    // The fill runs from 1.15 times its colour at the top to 0.85 times at the bottom, as if lit
    // from above.
    DrawShape(canvas, box, shape,
              [&](double, double y, double) { return Scale(fill, 1.15 - 0.3 * (y - y0) / (y1 - y0)); }, opacity);
    // Adding 1 moves the outline one pixel inwards, and the absolute value turns it into a band,
    // here from 0.4 to 1.6 pixels inside the panel's edge.
    DrawShape(canvas, box, [&](double x, double y) { return std::fabs(shape(x, y) + 1.0) - 0.6; },
              [&](double, double y, double) { return Scale(border, 1.2 - 0.5 * (y - y0) / (y1 - y0)); }, borderOpacity);
}

// The base style for headings, with stroke, outline and glow in pixels for letters of about 60.
// These do not scale with the text size, so callers with other sizes overwrite them: the fireworks
// panel takes a radius of 2.8, the title 5.6.
TextLook HeadingLook(Color top, Color bottom, Color glow) {
    TextLook look;
    look.radius = 3.4;
    look.outline = 2.2;
    look.top = top;
    look.bottom = bottom;
    look.outlineColor = Rgb(8, 6, 22);
    look.shine = 0.45;
    look.shadow = 0.7;
    look.shadowOffset = 3.0;
    look.glow = 0.45;
    look.glowColor = glow;
    look.glowRadius = 10.0;
    return look;
}

// The style for small text: thin strokes and a fill that darkens to 80 percent at the bottom. The
// glow fields are not set and keep TextLook's defaults.
TextLook HintLook(Color fill) {
    TextLook look;
    look.radius = 1.15;
    look.outline = 1.2;
    look.top = fill;
    look.bottom = Scale(fill, 0.8);
    look.outlineColor = Rgb(6, 6, 18);
    look.shine = 0.2;
    look.shadow = 0.6;
    look.shadowOffset = 1.5;
    return look;
}

void DrawText(Canvas& canvas, const std::string& text, double centreX, double baseline, double size,
              const TextLook& look, double slant = 0.0, double tracking = 0.0) {
    TextStyle style;
    style.size = size;
    style.slant = slant;
    style.tracking = tracking;
    DrawTextCentred(canvas, text, centreX, baseline, style, look);
}

// A small four-rayed sparkle.
void PaintSparkle(Canvas& canvas, double x, double y, double size, Color c) {
    AddGlow(canvas, x, y, size * 0.25, Color{1, 1, 1}, 1.0);
    AddGlow(canvas, x, y, size * 0.8, c, 0.2);
    // Four rays at right angles, each 2.2 times size long, so a size of 3.5 gives rays of 7.7
    // pixels.
    for (int k = 0; k < 4; ++k) {
        double a = 90.0 * k;
        double ex = x + size * 2.2 * CosineDegrees(a), ey = y + size * 2.2 * SineDegrees(a);
        DrawShape(canvas, BoxOfPoints({{x, y}, {ex, ey}}, 2),
                  [&](double px, double py) {
                      double d = DistSegment(px, py, x, y, ex, ey);
                      double along = std::sqrt((px - x) * (px - x) + (py - y) * (py - y)) / (size * 2.2);
                      // The half width shrinks from 0.7 pixels at the centre to 0 at the tip, so
                      // each ray ends in a point.
                      return d - 0.7 * (1.0 - along);
                  },
                  [&](double, double, double) { return Mix(c, Color{1, 1, 1}, 0.6); });
    }
}

}  // namespace

// Paints from back to front, so the order of the calls decides what covers what: sky, planets,
// ship, name, and last the panels.
Canvas DrawTitle() {
    Canvas canvas(ScreenWidth, ScreenHeight);
    PaintSkyGradient(canvas, Rgb(4, 5, 20), Rgb(16, 6, 30));
    NebulaLook nebula;
    nebula.scale = 300;
    nebula.density = 0.47;
    nebula.strength = 0.5;
    nebula.inner = Rgb(235, 90, 200);
    nebula.outer = Rgb(50, 70, 220);
    nebula.seed = 101;
    PaintNebula(canvas, nebula);
    // A second, finer nebula over the first. It starts as a copy, so any field not set again below
    // keeps the first one's value.
    NebulaLook teal = nebula;
    teal.scale = 180;
    teal.density = 0.6;
    teal.strength = 0.3;
    teal.inner = Rgb(90, 230, 220);
    teal.outer = Rgb(30, 110, 200);
    teal.seed = 117;
    PaintNebula(canvas, teal);
    PaintStars(canvas, Box{0, 0, ScreenWidth, ScreenHeight}, StarFieldLook{1100, 1.0, 9, 103});

    // A blue world rising at the lower left, a ringed giant on the right with its moon.
    PlanetLook world;
    // The centre lies off the left edge; with a radius of 250 the disc reaches in to x = 220 and
    // up to y = 310.
    world.cx = -30;
    world.cy = 560;
    world.radius = 250;
    world.lightX = 0.8;
    world.lightY = -0.55;
    world.light = Rgb(110, 190, 230);
    world.dark = Rgb(20, 60, 120);
    world.atmosphere = Rgb(110, 190, 255);
    world.roughness = 1.2;
    world.seed = 105;
    PaintPlanet(canvas, world);

    PlanetLook giant;
    giant.cx = 690;
    giant.cy = 310;
    giant.radius = 64;
    giant.lightX = -0.8;
    giant.lightY = -0.4;
    giant.light = Rgb(250, 210, 150);
    giant.dark = Rgb(170, 90, 60);
    giant.atmosphere = Rgb(255, 200, 150);
    giant.atmosphereStrength = 0.5;
    giant.bands = 9;
    giant.seed = 107;
    RingLook ring;
    ring.color = Rgb(230, 205, 170);
    // The ring is painted in two passes around the planet, false before it and true after it, so
    // that one part passes behind the globe and the other in front. All three calls must keep this
    // order and share the same giant.
    PaintRing(canvas, giant, ring, false);
    PaintPlanet(canvas, giant);
    PaintRing(canvas, giant, ring, true);

    PlanetLook moon;
    moon.cx = 575;
    moon.cy = 215;
    moon.radius = 13;
    // The same light direction as the giant's, so that both are lit from the same side.
    moon.lightX = -0.8;
    moon.lightY = -0.4;
    moon.light = Rgb(210, 205, 200);
    moon.dark = Rgb(90, 85, 90);
    moon.atmosphereStrength = 0.0;
    moon.roughness = 1.5;
    moon.seed = 109;
    PaintPlanet(canvas, moon);

    // The ship climbing away, with its exhaust trails.
    PaintComet(canvas, 643.6, 514, 643.6, 600, Rgb(255, 140, 60), 0.7);
    // The two trails sit 4.4 pixels either side of the ship's middle at x = 648. They are painted
    // before the ship, which therefore covers their upper ends.
    PaintComet(canvas, 652.4, 514, 652.4, 600, Rgb(255, 140, 60), 0.7);
    PaintShip(canvas, 648, 486, 1.9);
    PaintComet(canvas, 120, 40, 40, 70, Rgb(150, 200, 255), 0.6);

    // The name: a bright streak of light behind polished letters.
    for (int x = 30; x < 770; ++x) {
        // t runs from -1 to 1 along the streak, and the squared fall fades it to nothing at both
        // ends. At x = 215, t is -0.5, fall 0.75 and the strength 0.05 * 0.5625, about 0.028. The
        // glows are one pixel apart and add up to an even line.
        double t = (x - 400.0) / 370.0;
        double fall = (1.0 - t * t);
        AddGlow(canvas, x + 0.5, 118.5, 1.6, Rgb(120, 180, 255), 0.05 * fall * fall);
    }
    AddGlow(canvas, 400, 118, 30, Rgb(90, 140, 255), 0.25);
    TextLook name = HeadingLook(Rgb(255, 255, 255), Rgb(255, 120, 210), Rgb(60, 120, 255));
    name.chrome = true;
    name.middle = Rgb(150, 215, 255);
    name.lowerTop = Rgb(40, 60, 150);
    name.radius = 5.6;
    name.outline = 2.8;
    name.glow = 0.6;
    name.glowRadius = 14;
    name.shadowOffset = 4;
    DrawText(canvas, "STERNENSTURM", 400, 146, 60, name, 0.16, 0.0);
    DrawText(canvas, "Die Galaxis braucht dich!", 400, 188, 17, HintLook(Rgb(200, 225, 255)));
    PaintSparkle(canvas, 733, 78, 3.5, Rgb(150, 200, 255));
    PaintSparkle(canvas, 92, 158, 2.5, Rgb(150, 200, 255));

    // Quiet places for the menu and the high score. The game writes the high score at (350, 560)
    // in seven digit cells; their panel frames them whole, its lower border above the edge.
    PaintPanel(canvas, 303, 202, 497, 498, 18, Rgb(8, 14, 40), 0.72, Rgb(110, 180, 255), 0.55);
    PaintPanel(canvas, 226, 553, 588, 597, 12, Rgb(8, 12, 34), 0.8, Rgb(255, 190, 90), 0.5);
    TextStyle label;
    label.size = 15;
    TextLook labelLook = HintLook(Rgb(255, 215, 140));
    // Starts the label so that it ends 3 pixels left of x = 340, whatever its width, and so stays
    // clear of the digits from x = 350 on.
    StrokeField field = TextField("REKORD", 340 - TextWidth("REKORD", label) - 3, 584, label, 8.0);
    PaintText(canvas, field, labelLook, 584 - 15, 15);
    return canvas;
}

// The upper left corner of a kind's 32-pixel cell, in two rows of four: kind 5 gives column 1 of
// the lower row, (304, 496). kind must not be negative, as the remainder indexes the array.
EnemySlot EnemyScreenSlot(int kind) {
    static const int xs[4] = {80, 304, 496, 688};
    return EnemySlot{xs[kind % 4], kind < 4 ? 400 : 496};
}

// Paints the background, five large enemies and a table of eight kinds. The table's tiles get only
// a frame and a caption here; no enemy is painted into them. Their places come from
// EnemyScreenSlot, so a change there moves the frames too.
Canvas DrawEnemyScreen() {
    Canvas canvas(ScreenWidth, ScreenHeight);
    PaintSkyGradient(canvas, Rgb(3, 8, 20), Rgb(10, 6, 24));
    NebulaLook nebula;
    nebula.scale = 260;
    nebula.density = 0.5;
    nebula.strength = 0.42;
    nebula.inner = Rgb(80, 220, 170);
    nebula.outer = Rgb(40, 80, 200);
    nebula.seed = 201;
    PaintNebula(canvas, nebula);
    PaintStars(canvas, Box{0, 0, ScreenWidth, ScreenHeight}, StarFieldLook{900, 0.9, 6, 203});

    PlanetLook planet;
    planet.cx = 400;
    // A centre far below the picture and a radius of 900 leave a wide, flat horizon whose top is
    // at y = 280.
    planet.cy = 1180;
    planet.radius = 900;
    planet.lightX = 0.1;
    planet.lightY = -1.0;
    planet.light = Rgb(80, 60, 130);
    planet.dark = Rgb(24, 14, 48);
    planet.atmosphere = Rgb(150, 110, 255);
    planet.atmosphereStrength = 0.7;
    planet.roughness = 0.9;
    planet.seed = 205;
    PaintPlanet(canvas, planet);

    DrawText(canvas, "DIE GEGNER", 400, 108, 58,
             HeadingLook(Rgb(255, 250, 190), Rgb(255, 130, 30), Rgb(255, 110, 40)), 0.12, 0.02);
    DrawText(canvas, "Acht Geschwader greifen an - jedes ist mehr Punkte wert.", 400, 150, 15,
             HintLook(Rgb(210, 230, 255)));

    // Some of the swarm, painted large: the cell art at several sizes.
    struct Hero {
        int kind, frame;
        double x, y, scale;
    };
    static const Hero heroes[] = {{0, 3, 118, 236, 1.8}, {5, 0, 246, 214, 2.3}, {7, 5, 400, 222, 3.2},
                                  {6, 12, 556, 214, 2.3}, {3, 8, 684, 236, 1.8}};
    for (const Hero& hero : heroes) {
        AddGlow(canvas, hero.x, hero.y, 14.0 * hero.scale, Rgb(90, 60, 200), 0.18);
        // Puts the middle of the 32-unit cell on the hero's point: at scale 3.2 the view starts
        // 51.2 pixels to the left and above, at (348.8, 170.8) for the one in the centre.
        canvas.SetView(View{hero.x - 16.0 * hero.scale, hero.y - 16.0 * hero.scale, hero.scale});
        PaintEnemy(canvas, hero.kind, hero.frame);
        // Back to the plain view, since the next glow and everything after the loop are placed in
        // screen pixels.
        canvas.SetView(View{});
    }

    PaintPanel(canvas, 36, 366, 764, 570, 20, Rgb(6, 10, 30), 0.75, Rgb(120, 200, 255), 0.5);
    // Indexed by kind, so the order must follow the kinds: each is worth 5 more than the one
    // before.
    static const char* const points[8] = {"5 Punkte",  "10 Punkte", "15 Punkte", "20 Punkte",
                                          "25 Punkte", "30 Punkte", "35 Punkte", "40 Punkte"};
    for (int kind = 0; kind < 8; ++kind) {
        EnemySlot slot = EnemyScreenSlot(kind);
        double cx = slot.x + 16.0, cy = slot.y + 16.0;
        AddGlow(canvas, cx, cy, 12, Rgb(60, 140, 255), 0.25);
        // The tile is 48 pixels wide, 8 more than the cell on each side. Its shading is tied to
        // the screen from y = 380 to 540 and not to the tile, so the lower row comes out darker
        // than the upper.
        DrawShape(canvas, BoxAround(cx, cy, 26, 26), [&](double x, double y) { return SdRoundBox(x, y, cx, cy, 24, 24, 7); },
                  [](double, double y, double) { return Mix(Rgb(14, 24, 58), Rgb(6, 10, 28), Clamp((y - 380) / 160.0, 0, 1)); });
        DrawShape(canvas, BoxAround(cx, cy, 26, 26),
                  [&](double x, double y) { return std::fabs(SdRoundBox(x, y, cx, cy, 24, 24, 7) + 1.2) - 0.9; },
                  [](double, double, double) { return Rgb(120, 200, 255); });
        // The baseline is 20 pixels below the tile. For the lower row that is y = 556, still
        // inside the panel, which ends at 570.
        DrawText(canvas, points[kind], cx, cy + 44, 13, HintLook(Rgb(255, 220, 130)));
    }
    DrawText(canvas, "Klicken, um zurückzukehren", 400, 592, 14, HintLook(Rgb(200, 220, 255)));
    return canvas;
}

Canvas DrawFireworksPanel() {
    Canvas canvas(FireworksPanelWidth, FireworksPanelHeight);
    // Black first, so that the corners outside the rounded shape have a defined colour.
    Fill(canvas, Color{0, 0, 0});
    double w = FireworksPanelWidth, h = FireworksPanelHeight;
    // The shape stops 2 pixels short of the canvas on every side, which leaves its soft edge
    // uncut.
    auto shape = [&](double x, double y) { return SdRoundBox(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 16); };
    DrawShape(canvas, Box{0, 0, FireworksPanelWidth, FireworksPanelHeight}, shape,
              [&](double, double y, double) { return Mix(Rgb(30, 24, 70), Rgb(10, 8, 30), y / h); });
    DrawShape(canvas, Box{0, 0, FireworksPanelWidth, FireworksPanelHeight},
              [&](double x, double y) { return std::fabs(shape(x, y) + 2.0) - 1.3; },
              [](double, double, double) { return Rgb(255, 200, 90); });
    TextLook heading = HeadingLook(Rgb(255, 250, 200), Rgb(255, 110, 40), Rgb(255, 80, 60));
    // Thinner strokes and a smaller glow than the base style, to suit letters of size 26.
    heading.radius = 2.8;
    heading.outline = 1.8;
    heading.glow = 0.3;
    heading.glowRadius = 6;
    heading.shadowOffset = 2;
    DrawText(canvas, "FEUERWERK", w / 2, 56, 26, heading, 0.1, 0.02);
    DrawText(canvas, "Klicken, um zurückzukehren", w / 2, 90, 11, HintLook(Rgb(220, 225, 255)));
    PaintSparkle(canvas, 26, 28, 2.6, Rgb(255, 200, 100));
    PaintSparkle(canvas, w - 26, 28, 2.6, Rgb(255, 120, 200));
    return canvas;
}

Canvas DrawWaveBanner() {
    Canvas canvas(BannerWidth, BannerHeight);
    double cx = BannerWidth / 2.0;
    for (int x = 20; x < BannerWidth - 20; ++x) {
        // t is -1 at the left end and close to 1 at the right, so the light is full in the middle
        // and fades out towards both ends.
        double t = (x - cx) / (cx - 20);
        double fall = 1.0 - t * t;
        for (int k = 0; k < 2; ++k) {
            double y = k == 0 ? 77.5 : 16.5;
            double strength = k == 0 ? 0.9 : 0.5;
            // The cast drops the half, so the bright rows are 77 and 16. The rows directly above
            // and below get 35 percent of the light as a soft edge.
            AddLight(canvas, x, static_cast<int>(y), Rgb(90, 200, 255), fall * strength);
            AddLight(canvas, x, static_cast<int>(y) - 1, Rgb(60, 140, 255), fall * strength * 0.35);
            AddLight(canvas, x, static_cast<int>(y) + 1, Rgb(60, 140, 255), fall * strength * 0.35);
        }
    }
    // Chevrons pointing down at both ends of the lower line.
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 3; ++k) {
            // The chevrons stand 150, 164 and 178 pixels from the middle on each side, and their
            // opacity falls outwards from 1 to 0.75 and 0.5.
            double x = cx + side * (150 + k * 14);
            std::vector<Point> chevron = {{x - 5, 80}, {x, 85}, {x + 5, 80}};
            // Each chevron is two strokes that meet at its lower point.
            for (size_t i = 1; i < chevron.size(); ++i) {
                Point a = chevron[i - 1], b = chevron[i];
                DrawShape(canvas, BoxOfPoints({a, b}, 3), [&](double px, double py) { return DistSegment(px, py, a.x, a.y, b.x, b.y) - 1.0; },
                          [&](double, double, double) { return Rgb(120, 220, 255); }, 1.0 - k * 0.25);
            }
        }
    TextLook look = HeadingLook(Rgb(255, 255, 255), Rgb(110, 200, 255), Rgb(40, 150, 255));
    look.radius = 3.0;
    look.outline = 2.0;
    look.glow = 0.55;
    look.glowRadius = 7;
    look.shadow = 0.0;
    look.chrome = true;
    look.middle = Rgb(170, 230, 255);
    look.lowerTop = Rgb(60, 120, 230);
    DrawText(canvas, "NÄCHSTE WELLE", cx, 62, 27, look, 0.12, 0.0);
    return canvas;
}

// Paints the sky first and the HUD band over it. The band's pixels replace what is there, while
// the glow below the band is added to the sky, so both must come after the sky, the stars and the
// planet.
Canvas DrawBackdrop() {
    Canvas canvas(ScreenWidth, ScreenHeight);
    PaintSkyGradient(canvas, Rgb(3, 4, 14), Rgb(7, 4, 18));
    NebulaLook nebula;
    nebula.scale = 340;
    nebula.density = 0.5;
    nebula.strength = 0.24;
    nebula.inner = Rgb(160, 80, 220);
    nebula.outer = Rgb(40, 70, 190);
    nebula.dust = 0.5;
    nebula.seed = 401;
    PaintNebula(canvas, nebula);
    // The stars start at y = 52, since the band and its glowing edge take the rows above.
    PaintStars(canvas, Box{0, 52, ScreenWidth, ScreenHeight}, StarFieldLook{650, 0.75, 3, 403});

    // A dim world far off, low enough in contrast that enemies over it stay clear.
    PlanetLook planet;
    planet.cx = 120;
    planet.cy = 230;
    planet.radius = 46;
    planet.lightX = 0.7;
    planet.lightY = -0.3;
    planet.light = Rgb(70, 90, 120);
    planet.dark = Rgb(25, 30, 50);
    planet.atmosphere = Rgb(90, 130, 200);
    planet.atmosphereStrength = 0.5;
    planet.seed = 405;
    PaintPlanet(canvas, planet);
    AddGlow(canvas, 640, 330, 60, Rgb(80, 40, 140), 0.1);

    // The HUD band: light brushed metal, so that blue text on it reads well.
    const int bandBottom = 50;
    for (int y = 0; y < bandBottom; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            double t = y / static_cast<double>(bandBottom);
            Color c = Mix(Rgb(226, 232, 242), Rgb(186, 196, 212), t);
            // The noise changes slowly along x and quickly along y, which gives long horizontal
            // streaks. A value of 0.9 lightens the metal by 0.4 * 0.035, or 1.4 percent.
            double brush = ValueNoise(x * 0.05, y * 1.7, 407) - 0.5;
            c = Scale(c, 1.0 + brush * 0.035);
            // The edge rows are set after the brushing, so they stay even: a highlight in row 0
            // and two dark rows, 48 and 49, at the bottom.
            if (y == 0) c = Rgb(250, 252, 255);
            if (y == bandBottom - 2) c = Rgb(120, 130, 150);
            if (y == bandBottom - 1) c = Rgb(40, 46, 70);
            canvas.At(x, y) = Pixel{c.r, c.g, c.b, 1.0};
        }
    // Engraved seams between the sections of the band.
    for (int seam : {262, 470, 690}) {
        for (int y = 6; y < bandBottom - 6; ++y) {
            // A dark column with a light one beside it reads as a groove. The seams leave 6 rows
            // free at the top and bottom, so the band's edge rows stay unbroken.
            Blend(canvas, seam, y, Rgb(140, 150, 168), 1.0);
            Blend(canvas, seam + 1, y, Rgb(245, 248, 255), 1.0);
        }
    }
    // A glowing edge under the band.
    for (int x = 0; x < ScreenWidth; ++x) {
        // bandBottom is the first row below the metal; the light falls off over three rows, 50 to
        // 52.
        AddLight(canvas, x, bandBottom, Rgb(70, 170, 255), 0.55);
        AddLight(canvas, x, bandBottom + 1, Rgb(50, 120, 255), 0.25);
        AddLight(canvas, x, bandBottom + 2, Rgb(40, 90, 220), 0.1);
    }
    return canvas;
}

// The intro picture (see intro.h).
#include "tools/make_assets/intro.h"

#include <cmath>

#include "tools/make_assets/cell_sheet.h"
#include "tools/make_assets/enemy_art.h"
#include "tools/make_assets/font.h"
#include "core/portable_math.h"
#include "tools/make_assets/space_scene.h"

// Paints the round emblem in two layers. The scene is first built on a square canvas of its own,
// back to front: sky, nebula, stars, planet, exhaust, ship, foes. A disc is then cut from it with
// a soft edge and copied onto a second canvas, which gets the rings, the ribbon and the name.
// Cutting first keeps the scene inside the circle, while the rings go over its edge. IntroPixels
// turns the finished canvas into 8-bit pixels.
Canvas DrawIntroPicture() {
    // Laid out on a 256 grid and scaled up, so the emblem keeps its look at any texture size.
    const double k = IntroSize / 256.0;
    const double c = IntroSize / 2.0;
    const double radius = c - 4.0 * k;
    // The sky inside the emblem.
    Canvas sky(IntroSize, IntroSize);
    PaintSkyGradient(sky, Rgb(6, 8, 30), Rgb(30, 8, 40));
    NebulaLook nebula;
    nebula.scale = 110 * k;
    nebula.density = 0.45;
    nebula.strength = 0.6;
    nebula.inner = Rgb(255, 110, 200);
    nebula.outer = Rgb(60, 90, 255);
    nebula.seed = 801;
    PaintNebula(sky, nebula);
    PaintStars(sky, Box{0, 0, IntroSize, IntroSize}, StarFieldLook{700, 1.0, 4, 803});
    PlanetLook planet;
    planet.cx = c;
    // Only the planet's cap shows: with k = 2 the centre lies at y = 812 and the radius is 460, so
    // its top is at y = 352.
    planet.cy = IntroSize + 150 * k;
    planet.radius = 230 * k;
    planet.lightX = 0.0;
    planet.lightY = -1.0;
    planet.light = Rgb(120, 200, 240);
    planet.dark = Rgb(20, 60, 130);
    planet.atmosphere = Rgb(130, 210, 255);
    planet.seed = 805;
    PaintPlanet(sky, planet);
    for (int side = -1; side <= 1; side += 2)
        PaintComet(sky, c + side * 2.3 * 3.2 * k, 145 * k, c + side * 2.3 * 3.2 * k, 250 * k, Rgb(255, 150, 60), 0.8);
    PaintShip(sky, c, 112 * k, 3.2 * k);
    // The swarm it flies against.
    struct Foe {
        int kind, frame;
        double x, y;
    };
    static const Foe foes[] = {{1, 4, 62, 80}, {2, 0, 128, 34}, {6, 14, 196, 78}};
    for (const Foe& foe : foes) {
        double s = 1.15 * k;
        AddGlow(sky, foe.x * k, foe.y * k, 16.0 * s, Rgb(120, 60, 220), 0.2);
        // Shifts the view by half a 32-unit cell, scaled, so that the cell's middle lands on the
        // foe's point. The second foe has s = 2.3, so its view starts at 256 - 36.8 = 219.2.
        sky.SetView(View{foe.x * k - 16.0 * s, foe.y * k - 16.0 * s, s});
        PaintEnemy(sky, foe.kind, foe.frame);
        sky.SetView(View{});
    }

    Canvas picture(IntroSize, IntroSize);
    for (int y = 0; y < IntroSize; ++y)
        for (int x = 0; x < IntroSize; ++x) {
            double d = SdCircle(x + 0.5, y + 0.5, c, c, radius);
            // d is negative inside the circle, so the edge fades over one pixel: d = -0.5 gives 1,
            // d = 0 gives 0.5, d = 0.5 gives 0.
            double coverage = Clamp(0.5 - d, 0.0, 1.0);
            if (coverage <= 0.0) continue;
            const Pixel& s = sky.At(x, y);
            Blend(picture, x, y, Color{s.r, s.g, s.b}, coverage);
        }
    // A double ring of gold and blue around the emblem.
    DrawShape(picture, Box{0, 0, IntroSize, IntroSize},
              [&](double x, double y) { return std::fabs(SdCircle(x, y, c, c, radius - 3.0 * k)) - 3.2 * k; },
              [&](double, double y, double d) {
                  Color gold = Mix(Rgb(255, 240, 170), Rgb(200, 120, 40), y / IntroSize);
                  // Within 2 pixels of either edge of the gold band the colour turns dark, which
                  // outlines the ring on both sides.
                  return d > -1.0 * k ? Rgb(40, 20, 6) : gold;
              });
    DrawShape(picture, Box{0, 0, IntroSize, IntroSize},
              [&](double x, double y) { return std::fabs(SdCircle(x, y, c, c, radius - 9.0 * k)) - 1.0 * k; },
              [](double, double, double) { return Rgb(110, 190, 255); });
    // The name on a ribbon across the lower half.
    double ribbonY = 196 * k;
    DrawShape(picture, Box{0, 0, IntroSize, IntroSize},
              [&](double x, double y) { return SdRoundBox(x, y, c, ribbonY, 112 * k, 19 * k, 6 * k); },
              [&](double, double y, double d) {
                  if (d > -1.2 * k) return Rgb(250, 210, 110);
                  return Mix(Rgb(30, 40, 110), Rgb(10, 12, 40), (y - (ribbonY - 19 * k)) / (38 * k));
              });
    TextStyle style;
    style.size = 17.5 * k;
    style.slant = 0.14;
    TextLook look;
    look.radius = 2.3 * k;
    look.outline = 1.5 * k;
    look.top = Rgb(255, 255, 255);
    look.bottom = Rgb(255, 130, 210);
    look.chrome = true;
    look.middle = Rgb(160, 220, 255);
    look.lowerTop = Rgb(60, 90, 200);
    look.outlineColor = Rgb(6, 6, 24);
    look.shadow = 0.6;
    look.shadowOffset = 2.0 * k;
    look.glow = 0.3;
    look.glowColor = Rgb(80, 150, 255);
    look.glowRadius = 4 * k;
    DrawTextCentred(picture, "STERNENSTURM", c, ribbonY + style.size / 2.0, style, look);
    return picture;
}

Rgb8Image IntroPixels(const Canvas& picture) { return ToKeyed(picture, 0.5, 2.0); }

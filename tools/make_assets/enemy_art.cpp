// The eight enemy kinds (see enemy_art.h).
#include "tools/make_assets/enemy_art.h"

#include <algorithm>
#include <cmath>

#include "core/portable_math.h"

namespace {

// Paints one animation frame of an enemy into a 32 x 32 cell, built from shapes given as signed
// distances, negative inside. PaintEnemy turns the frame number into a phase, the fraction of the
// loop that has passed, and hands it to the painter of that kind. Painters keep no state: every
// moving coordinate is computed from the phase, so frames can be drawn in any order. Within a
// painter the order of calls matters, because later shapes cover earlier ones and often hide their
// cut ends. Y grows downwards, so an angle of -90 degrees points up.
const Color Ink = Color{0.03, 0.03, 0.09};  // outline of every enemy

// The outline is always set to Ink here; a part that needs another colour overwrites it
// afterwards, as the wasp's wings do.
BodyLook Look(Color fill, double outline = 1.0, double bevel = 3.0, double gloss = 0.45) {
    BodyLook look;
    look.fill = fill;
    look.outline = Ink;
    look.outlineWidth = outline;
    look.bevel = bevel;
    look.gloss = gloss;
    return look;
}

// A chain of round strokes through points, tapering from radius r0 to r1.
void PaintTendril(Canvas& cell, const std::vector<Point>& points, double r0, double r1, Color fill) {
    // The first pass lays down the whole chain one pixel wider in Ink, the second fills it. Doing
    // both segment by segment would leave dark outlines across the joints.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 1; i < points.size(); ++i) {
            // The radius is constant within a segment and the first one is already past r0. Six
            // points from 1.4 to 0.6 start at 1.24 and end at 0.6; two points give a single
            // segment of radius r1. Fewer than two points draw nothing, so the division never
            // meets zero.
            double t = static_cast<double>(i) / (points.size() - 1);
            double r = Lerp(r0, r1, t) + (pass == 0 ? 1.0 : 0.0);
            Point a = points[i - 1], b = points[i];
            Box box = BoxOfPoints({a, b}, r + 1.0);
            DrawShape(
                cell, box, [&](double x, double y) { return DistSegment(x, y, a.x, a.y, b.x, b.y) - r; },
                [&](double, double y, double) {
                    // Shading depends on the height in the cell, not on the position along the
                    // chain: 1.1 times the fill at y = 0, falling to 0.85 from y = 20 down.
                    return pass == 0 ? Ink : Scale(fill, 0.85 + 0.25 * Clamp((20.0 - y) / 20.0, 0.0, 1.0));
                });
        }
    }
}

void PaintEllipse(Canvas& cell, double cx, double cy, double rx, double ry, Color fill) {
    DrawShape(
        cell, BoxAround(cx, cy, rx, ry), [&](double x, double y) { return SdEllipse(x, y, cx, cy, rx, ry); },
        [&](double, double, double) { return fill; });
}

// Signed distance to an ellipse turned by angle degrees.
double SdTurnedEllipse(double x, double y, double cx, double cy, double rx, double ry, double angle) {
    double c = CosineDegrees(angle), s = SineDegrees(angle);
    double dx = x - cx, dy = y - cy;
    // Turns the point back into the ellipse's own axes rather than turning the ellipse. At 90
    // degrees a point rx straight below the centre becomes (rx, 0), the end of the rx axis.
    double u = dx * c + dy * s, v = -dx * s + dy * c;
    return SdEllipse(u, v, 0.0, 0.0, rx, ry);
}

void Shine(Canvas& cell, double x, double y, double r) { PaintEllipse(cell, x, y, r, r, Color{1, 1, 1}); }

// Kind 0: a jellyfish whose bell pulses while its tentacles wave.
void PaintJellyfish(Canvas& cell, double phase) {
    double pulse = SineTurns(phase);
    // Width and height move against each other, as if the bell kept its volume: 9.7 by 8.9 at full
    // pulse, 11.3 by 7.1 at the opposite end.
    double rx = 10.5 - 0.8 * pulse, ry = 8.0 + 0.9 * pulse;
    double cy = 13.0 - 0.6 * pulse;
    double rimY = cy + 3.0;
    for (int i = 0; i < 5; ++i) {
        // Scaling by rx / 10.5 keeps the tentacles spread under the bell as it widens and narrows.
        double x0 = 16.0 + (i - 2) * 4.0 * (rx / 10.5);
        std::vector<Point> points;
        for (int j = 0; j <= 5; ++j) {
            double depth = j / 5.0;
            // Depth is 0 at the root, so the tentacle stays attached while its tip swings most.
            // The lag of 0.11 turn per point sends the wave downwards, and 0.23 per tentacle keeps
            // neighbours out of step.
            double sway = 2.2 * SineTurns(phase - j * 0.11 + i * 0.23) * depth;
            points.push_back(Point{x0 + sway, rimY + 1.0 + j * (2.3 + 0.25 * pulse)});
        }
        PaintTendril(cell, points, 1.4, 0.6, Rgb(70, 215, 190));
    }
    BodyLook bell = Look(Rgb(100, 235, 140), 1.0, 3.5, 0.55);
    PaintBody(cell, BoxAround(16, cy, rx + 1, ry + 1),
              [&](double x, double y) { return std::max(SdEllipse(x, y, 16, cy, rx, ry), y - rimY); }, bell);
    // Scalloped skirt along the rim.
    for (int k = -2; k <= 2; ++k) {
        double x = 16.0 + k * rx * 0.38;
        PaintBody(cell, BoxAround(x, rimY, 3, 3), [&](double px, double py) { return SdCircle(px, py, x, rimY, 2.2); },
                  Look(Rgb(60, 190, 120), 0.9, 2.0, 0.3));
    }
    // Spots on the bell, and the eyes.
    PaintEllipse(cell, 16 - rx * 0.45, cy - ry * 0.45, 1.3, 0.9, Rgb(190, 255, 210));
    PaintEllipse(cell, 16 + rx * 0.2, cy - ry * 0.7, 1.0, 0.7, Rgb(190, 255, 210));
    for (int side = -1; side <= 1; side += 2) {
        double ex = 16.0 + side * 3.4;
        PaintEllipse(cell, ex, cy - 0.5, 1.7, 2.3, Rgb(8, 30, 24));
        Shine(cell, ex - 0.5, cy - 1.3, 0.6);
    }
}

// Kind 1: a crab that snaps its claws and scuttles its legs.
void PaintCrab(Canvas& cell, double phase) {
    // Doubling the phase gives two snaps and two steps per loop, and the loop still closes because
    // both are whole cycles.
    double snap = 0.5 + 0.5 * SineTurns(phase * 2.0);
    double step = SineTurns(phase * 2.0);
    Color shell = Rgb(255, 118, 58);
    Color leg = Rgb(205, 78, 40);
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 3; ++i) {
            // Neighbouring legs move in opposition, and the two sides are mirrored in time: the
            // first and third on the left rise with the middle one on the right.
            double lift = ((i % 2 == 0) == (side < 0) ? step : -step) * 1.4;
            Point hip{16.0 + side * 6.0, 18.5 + i * 2.0};
            Point knee{16.0 + side * (10.0 + i * 0.8), 19.0 + i * 2.2 + lift * 0.5};
            Point foot{16.0 + side * (12.5 + i * 0.6), 24.0 + i * 2.0 + lift};
            PaintTendril(cell, {hip, knee, foot}, 1.1, 0.8, leg);
        }
        // The arm and its claw; the claw opens by turning its upper jaw.
        PaintTendril(cell, {Point{16.0 + side * 7.0, 15.0}, Point{16.0 + side * 10.5, 11.0}}, 1.4, 1.2, leg);
        double cx = 16.0 + side * 11.5, cy = 7.8;
        // The opening runs from 12 to 42 degrees, and both edges swing equally about dir.
        double open = 12.0 + 30.0 * snap;
        double dir = side < 0 ? -100.0 : -80.0;  // jaws point up and a little outward
        double a0 = dir - open / 2.0, a1 = dir + open / 2.0;
        // The sides are 9 long, well beyond the claw's 4.3, so the cut passes right through its
        // edge.
        std::vector<Point> wedge = {{cx, cy + 0.5},
                                    {cx + 9.0 * CosineDegrees(a0), cy + 9.0 * SineDegrees(a0)},
                                    {cx + 9.0 * CosineDegrees(a1), cy + 9.0 * SineDegrees(a1)}};
        PaintBody(cell, BoxAround(cx, cy, 5, 5),
                  [&](double x, double y) {
                      // The negated distance subtracts the wedge from the ellipse, leaving a notch
                      // between two jaws.
                      return std::max(SdEllipse(x, y, cx, cy, 3.6, 4.3), -SdPolygon(x, y, wedge));
                  },
                  Look(shell, 1.0, 2.5, 0.5));
    }
    // The shell comes after legs and arms so that it hides where they join the body.
    PaintBody(cell, BoxAround(16, 17, 10, 8),
              [](double x, double y) { return SdRoundBox(x, y, 16, 17.5, 9.5, 6.0, 5.0); },
              Look(shell, 1.0, 3.5, 0.5));
    // Shell markings.
    for (int k = -1; k <= 1; ++k) PaintEllipse(cell, 16.0 + k * 4.0, 15.0 - (k == 0 ? 0.8 : 0.0), 1.3, 0.9, Rgb(255, 196, 140));
    DrawShape(cell, BoxAround(16, 21, 4, 2), [](double x, double y) { return DistSegment(x, y, 13.5, 21, 18.5, 21) - 0.5; },
              [](double, double, double) { return Rgb(90, 20, 10); });
    // Eyes on stalks, looking around.
    double look = SineTurns(phase);
    for (int side = -1; side <= 1; side += 2) {
        Point base{16.0 + side * 3.0, 12.5}, top{16.0 + side * 3.8, 8.3};
        PaintTendril(cell, {base, top}, 0.9, 0.8, leg);
        // The larger Ink disc below the white one leaves a 0.8 pixel outline.
        PaintEllipse(cell, top.x, top.y, 2.8, 2.8, Ink);
        PaintEllipse(cell, top.x, top.y, 2.0, 2.0, Rgb(250, 250, 240));
        // The pupil shifts at most 0.8 sideways and is 1.0 wide in radius, so it stays inside the
        // white's radius of 2.0.
        PaintEllipse(cell, top.x + look * 0.8, top.y + 0.3, 1.0, 1.2, Rgb(10, 10, 20));
    }
}

// Kind 2: an eye orb that looks around and blinks, circled by four moons.
void PaintEyeOrb(Canvas& cell, double phase) {
    // Called once before the orb and once after it, so moons on the far half pass behind. The test
    // on depth puts each moon in exactly one of the two calls.
    auto moons = [&](bool front) {
        for (int k = 0; k < 4; ++k) {
            // The ring makes only a quarter turn per loop. With four equal moons each then stands
            // where the next one began, so the loop closes.
            double a = 360.0 * (k / 4.0 + phase / 4.0);
            double depth = SineDegrees(a);
            if ((depth > 0.0) != front) continue;
            double x = 16.0 + 13.5 * CosineDegrees(a), y = 17.0 + 5.0 * depth;
            // Nearer moons are larger: the radius goes from 1.5 at the back to 2.3 at the front.
            double r = 1.9 + 0.4 * depth;
            PaintSphere(cell, x, y, r, front ? Rgb(255, 130, 210) : Rgb(170, 80, 150), Ink, 0.8, 0.6);
        }
    };
    moons(false);
    PaintSphere(cell, 16, 16, 10.5, Rgb(160, 80, 230), Ink, 1.0, 0.6);
    // Zero at the middle of the loop and 1 once the phase is 0.06 or more away from it, which
    // makes a single short blink.
    double blink = SmoothStep(0.0, 0.06, std::fabs(phase - 0.5));
    double lid = 5.2 * blink;
    double lookX = 2.4 * CosineTurns(phase), lookY = 1.6 * SineTurns(phase);
    // Below this height the eye is too flat to draw as an ellipse, so a plain closed line takes
    // its place.
    if (lid > 0.6) {
        PaintEllipse(cell, 16, 16.5, 6.9, lid + 0.7, Ink);
        auto sclera = [&](double x, double y) { return SdEllipse(x, y, 16, 16.5, 6.2, lid); };
        DrawShape(cell, BoxAround(16, 16.5, 7, 6), sclera,
                  [&](double, double y, double) { return Mix(Rgb(255, 255, 255), Rgb(200, 190, 230), (y - 11.0) / 11.0); });
        double ix = 16.0 + lookX, iy = 16.5 + lookY;
        DrawShape(
            cell, BoxAround(ix, iy, 4, 4),
            [&](double x, double y) { return std::max(SdCircle(x, y, ix, iy, 3.2), sclera(x, y)); },
            [&](double x, double y, double) {
                double r = std::sqrt((x - ix) * (x - ix) + (y - iy) * (y - iy));
                // The pupil ends at 1.5 and the blend spans the remaining 1.7, reaching the darker
                // blue exactly at the iris radius of 3.2.
                return r < 1.5 ? Rgb(5, 5, 15) : Mix(Rgb(40, 220, 255), Rgb(20, 90, 200), (r - 1.5) / 1.7);
            });
        Shine(cell, ix - 1.1, iy - 1.1, 0.7);
    } else {
        DrawShape(cell, BoxAround(16, 16.5, 7, 2), [](double x, double y) { return DistSegment(x, y, 10.5, 16.5, 21.5, 16.5) - 0.8; },
                  [](double, double, double) { return Ink; });
    }
    moons(true);
}

// Kind 3: a flying saucer with running lights, bobbing gently.
void PaintSaucer(Canvas& cell, double phase) {
    // Every y below adds this offset, directly or through domeY; a part without it would stand
    // still while the saucer moves.
    double bob = 0.9 * SineTurns(phase);
    AddGlow(cell, 16, 26.5 + bob, 3.0, Rgb(90, 200, 255), 0.35);
    PaintBody(cell, BoxAround(16, 21.5 + bob, 8, 4),
              [&](double x, double y) { return SdEllipse(x, y, 16, 21.2 + bob, 7.0, 2.6); }, Look(Rgb(80, 92, 120)));
    // Glass dome with a pilot inside.
    double domeY = 14.0 + bob;
    PaintBody(cell, BoxAround(16, domeY, 8, 7),
              [&](double x, double y) { return std::max(SdEllipse(x, y, 16, domeY, 6.8, 6.2), y - (domeY + 3.5)); },
              Look(Rgb(110, 220, 255), 1.0, 3.0, 0.8));
    PaintEllipse(cell, 16, domeY + 0.8, 2.4, 2.6, Rgb(60, 170, 90));
    PaintEllipse(cell, 15.0, domeY + 0.3, 0.6, 0.8, Rgb(10, 20, 10));
    PaintEllipse(cell, 17.0, domeY + 0.3, 0.6, 0.8, Rgb(10, 20, 10));
    PaintEllipse(cell, 13.8, domeY - 2.6, 1.6, 1.0, Rgb(230, 250, 255));
    // The hull and its rim.
    PaintBody(cell, BoxAround(16, 18 + bob, 15, 6),
              [&](double x, double y) { return SdEllipse(x, y, 16, 18.3 + bob, 14.8, 4.9); },
              Look(Rgb(180, 196, 215), 1.0, 3.0, 0.6));
    DrawShape(cell, BoxAround(16, 19 + bob, 15, 3),
              [&](double x, double y) {
                  // Subtracting a slightly higher and flatter ellipse leaves a thin crescent along
                  // the front of the hull, about 1.1 pixels thick in the middle.
                  return std::max(SdEllipse(x, y, 16, 18.6 + bob, 13.6, 2.0), -SdEllipse(x, y, 16, 17.9 + bob, 13.6, 1.6));
              },
              [](double, double, double) { return Rgb(70, 84, 110); });
    for (int k = 0; k < 6; ++k) {
        double a = 360.0 * (k / 6.0 + phase / 6.0);
        double depth = SineDegrees(a);
        // Lights on the far side are hidden by the hull. The limit lies a little behind the sides,
        // so a light fades to its dimmest before it vanishes.
        if (depth < -0.25) continue;
        double x = 16.0 + 11.8 * CosineDegrees(a), y = 18.7 + bob + 2.3 * depth;
        Color c = k % 2 == 0 ? Rgb(255, 232, 90) : Rgb(255, 90, 70);
        // Maps depth from -0.25 to 1 onto 0.45 to 1.
        double bright = 0.45 + 0.55 * (depth + 0.25) / 1.25;
        PaintEllipse(cell, x, y, 1.2, 1.1, Scale(c, 0.5 + 0.5 * bright));
        AddGlow(cell, x, y, 1.4, c, 0.35 * bright);
    }
}

// Kind 4: a wasp beating its wings, twice per loop.
void PaintWasp(Canvas& cell, double phase) {
    double flap = SineTurns(phase * 2.0);
    for (int side = -1; side <= 1; side += 2) {
        for (int w = 0; w < 2; ++w) {
            // The left angle is 180 minus the right one, which keeps the wings mirrored. On the
            // right the first wing swings between -53 degrees, raised, and 3 degrees, just below
            // level.
            double angle = side < 0 ? 205.0 - flap * 28.0 + w * 28.0 : -25.0 + flap * 28.0 - w * 28.0;
            double len = w == 0 ? 7.5 : 5.5;
            double px = 16.0 + side * 2.0, py = 13.0;
            // The centre lies one half-length from the shoulder, so the wing's inner end stays
            // fixed there while it beats.
            double cx = px + CosineDegrees(angle) * len, cy = py + SineDegrees(angle) * len;
            BodyLook wing = Look(w == 0 ? Rgb(205, 232, 255) : Rgb(170, 205, 240), 0.9, 2.5, 0.6);
            wing.outline = Rgb(40, 70, 110);
            PaintBody(cell, BoxAround(cx, cy, len + 1, len + 1),
                      [&](double x, double y) { return SdTurnedEllipse(x, y, cx, cy, len, 2.9 - w * 0.6, angle); }, wing);
            DrawShape(cell, BoxAround(cx, cy, len, len),
                      [&](double x, double y) {
                          // The vein starts 2 pixels out and stops at 1.8 half-lengths, short of
                          // the tip at 2.
                          return DistSegment(x, y, px + CosineDegrees(angle) * 2.0, py + SineDegrees(angle) * 2.0,
                                             px + CosineDegrees(angle) * (len * 1.8), py + SineDegrees(angle) * (len * 1.8)) - 0.3;
                      },
                      [](double, double, double) { return Rgb(120, 160, 210); }, 0.8);
        }
    }
    // Legs, then the striped abdomen with its sting.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 2; ++i)
            PaintTendril(cell, {Point{16.0 + side * 2.5, 14.0 + i * 2.5}, Point{16.0 + side * 6.0, 17.5 + i * 3.0}}, 0.7, 0.6,
                         Rgb(60, 45, 20));
    // Painted before the abdomen, which reaches down to y = 28 and so hides the sting's base at
    // 26.5.
    std::vector<Point> sting = {{16, 30.5}, {14.6, 26.5}, {17.4, 26.5}};
    PaintBody(cell, BoxOfPoints(sting, 2), [&](double x, double y) { return SdPolygon(x, y, sting); }, Look(Rgb(60, 50, 40)));
    BodyLook belly = Look(Rgb(255, 208, 40), 1.0, 3.0, 0.5);
    // The stripes need a colour per pixel, so this does its own shading and outline instead of
    // calling PaintBody; of belly only the fill is used.
    DrawShape(
        cell, BoxAround(16, 21, 7, 9), [](double x, double y) { return SdEllipse(x, y, 16, 21.0, 5.6, 7.0); },
        [&](double x, double y, double d) {
            // One stripe every 3.7 pixels. The fill is dark where the sine exceeds 0.45, for
            // example around y = 17.1, and yellow again around y = 19.
            double stripe = SmoothStep(0.15, 0.45, SineTurns((y - 16.2) / 3.7));
            Color c = Mix(belly.fill, Rgb(40, 30, 12), stripe);
            double lit = Clamp((16.0 - x) / 6.0, -1.0, 1.0) * 0.25 + Clamp((18.0 - y) / 8.0, -1.0, 1.0) * 0.1;
            c = Scale(c, 0.9 + lit);
            // Uses the distance to the edge as an outline: pure Ink up to half a pixel inside, the
            // full stripe colour from 1.5 pixels inwards.
            return Mix(Ink, c, Clamp(-d - 0.5, 0.0, 1.0));
        });
    PaintSphere(cell, 16, 13.2, 3.9, Rgb(200, 150, 35), Ink, 1.0, 0.4);
    // Head with big red eyes and waving feelers.
    double wave = SineTurns(phase);
    for (int side = -1; side <= 1; side += 2)
        PaintTendril(cell, {Point{16.0 + side * 1.2, 6.5}, Point{16.0 + side * 3.0, 3.5}, Point{16.0 + side * (5.0 + wave * 0.6), 1.8}},
                     0.6, 0.5, Rgb(60, 45, 20));
    PaintSphere(cell, 16, 8.2, 3.6, Rgb(255, 210, 50), Ink, 1.0, 0.5);
    for (int side = -1; side <= 1; side += 2) {
        PaintEllipse(cell, 16.0 + side * 1.9, 8.0, 1.5, 2.0, Rgb(225, 35, 40));
        Shine(cell, 16.0 + side * 1.9 - 0.4, 7.2, 0.45);
    }
}

// Kind 5: a spiked mine turning slowly, its core throbbing.
void PaintMine(Canvas& cell, double phase) {
    double turn = 45.0 * phase;
    double glow = 0.5 + 0.5 * SineTurns(phase);
    for (int k = 0; k < 8; ++k) {
        double a = turn + 45.0 * k;
        // Long and short spikes alternate.
        double len = k % 2 == 0 ? 14.8 : 12.5;
        // The base corners lie at radius 7, inside the core of 8.6 that is painted afterwards, so
        // the spikes appear to grow out of it. At 21 degrees to either side, neighbouring bases
        // stay 3 degrees apart.
        std::vector<Point> spike = {{16 + 7.0 * CosineDegrees(a - 21), 16 + 7.0 * SineDegrees(a - 21)},
                                    {16 + len * CosineDegrees(a), 16 + len * SineDegrees(a)},
                                    {16 + 7.0 * CosineDegrees(a + 21), 16 + 7.0 * SineDegrees(a + 21)}};
        PaintBody(cell, BoxOfPoints(spike, 2), [&](double x, double y) { return SdPolygon(x, y, spike); },
                  Look(Rgb(215, 220, 240), 0.6, 1.6, 0.7));
        double tx = 16 + (len - 1.2) * CosineDegrees(a), ty = 16 + (len - 1.2) * SineDegrees(a);
        AddGlow(cell, tx, ty, 0.8, Rgb(255, 80, 60), 0.5 * glow);
    }
    PaintSphere(cell, 16, 16, 8.6, Rgb(170, 32, 44), Ink, 1.0, 0.5);
    // The band of slits around the core.
    DrawShape(cell, BoxAround(16, 16, 5, 5),
              [](double x, double y) { return std::fabs(SdCircle(x, y, 16, 16, 4.3)) - 1.2; },
              [](double, double, double) { return Rgb(40, 8, 14); });
    for (int k = 0; k < 6; ++k) {
        // The minus sign and the factor 2 make these lights run against the spikes at twice their
        // speed, along the middle of the ring.
        double a = -turn * 2.0 + 60.0 * k;
        double x = 16 + 4.3 * CosineDegrees(a), y = 16 + 4.3 * SineDegrees(a);
        PaintEllipse(cell, x, y, 0.9, 0.9, Mix(Rgb(160, 40, 20), Rgb(255, 220, 120), glow));
    }
    // The throb is in colour and glow only; the radius stays the same.
    PaintSphere(cell, 16, 16, 2.4, Mix(Rgb(200, 60, 30), Rgb(255, 240, 160), glow), Ink, 0.6, 0.8);
    AddGlow(cell, 16, 16, 2.5, Rgb(255, 90, 40), 0.35 + 0.4 * glow);
}

// Kind 6: a manta gliding with slow wing beats.
void PaintManta(Canvas& cell, double phase) {
    double beat = SineTurns(phase);
    // A positive beat lifts the tips: y goes from 21 at the bottom of the stroke to 8 at the top.
    double tipY = 14.5 - 6.5 * beat;
    // The tail follows the wings 0.2 turn late. Its root at (16, 21) does not sway and is covered
    // by the body, which ends at 22.5.
    double sway = 2.0 * SineTurns(phase - 0.2);
    PaintTendril(cell, {Point{16, 21}, Point{16 + sway * 0.4, 25}, Point{16 + sway, 28.5}, Point{16 + sway * 1.3, 31}}, 1.0, 0.4,
                 Rgb(160, 50, 170));
    // The points run round the outline, and each x on the right has a partner on the left that
    // adds up to 32. Change them in pairs to keep the manta symmetrical. Movement grows from the
    // shoulder, 1.8, to the tip, 6.5, while the trailing edge moves the other way.
    std::vector<Point> body = {{16, 5},           {19.8, 7.6},         {23.5, 11.5 - 1.8 * beat}, {31, tipY},
                               {25.5, 18 + beat}, {20, 20.2},          {16, 22.5},                {12, 20.2},
                               {6.5, 18 + beat},  {1, tipY},           {8.5, 11.5 - 1.8 * beat},  {12.2, 7.6}};
    BodyLook skin = Look(Rgb(215, 72, 222), 1.0, 3.5, 0.55);
    PaintBody(cell, BoxOfPoints(body, 2), [&](double x, double y) { return SdPolygon(x, y, body); }, skin);
    // Pale belly stripe and wing markings.
    PaintEllipse(cell, 16, 14.5, 2.6, 5.5, Rgb(250, 160, 245));
    for (int side = -1; side <= 1; side += 2) {
        // The markings ride on the wing, so the outer one moves more, 3.0 against 1.2.
        PaintEllipse(cell, 16 + side * 7.5, 14.2 - 1.2 * beat, 1.6, 1.1, Rgb(120, 30, 150));
        PaintEllipse(cell, 16 + side * 11.5, 14.8 - 3.0 * beat, 1.1, 0.8, Rgb(120, 30, 150));
        double ex = 16 + side * 2.6, ey = 9.3;
        PaintEllipse(cell, ex, ey, 1.3, 1.1, Rgb(255, 236, 90));
        AddGlow(cell, ex, ey, 1.5, Rgb(255, 220, 60), 0.45);
    }
}

// Kind 7: an ice crystal turning about its axis, a light pulsing inside.
void PaintCrystal(Canvas& cell, double phase) {
    struct V3 {
        double x, y, z;
    };
    // A quarter turn brings the four ring corners onto each other, so the loop closes without a
    // full turn.
    double spin = 90.0 * phase;
    double tilt = 18.0;
    double ct = CosineDegrees(tilt), st = SineDegrees(tilt);
    auto place = [&](V3 v) {
        // Turn about the vertical axis, then tip towards the viewer.
        double c = CosineDegrees(spin), s = SineDegrees(spin);
        V3 r{v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
        // Tipping must come after the spin, or the axis itself would swing round. The top point at
        // y = -13.5 lands at about y = -12.8 and z = 4.2, and a larger z is nearer to the viewer.
        return V3{r.x, r.y * ct + r.z * st, -r.y * st + r.z * ct};
    };
    V3 top = place({0, -13.5, 0}), bottom = place({0, 13.0, 0});
    V3 ring[4];
    for (int k = 0; k < 4; ++k) ring[k] = place({9.5 * CosineDegrees(90.0 * k), 0, 9.5 * SineDegrees(90.0 * k)});
    struct Face {
        V3 a, b, c;
        double depth;
    };
    std::vector<Face> faces;
    for (int k = 0; k < 4; ++k) {
        V3 a = ring[k], b = ring[(k + 1) % 4];
        faces.push_back(Face{top, a, b, 0});
        faces.push_back(Face{bottom, b, a, 0});
    }
    // The sum serves as well as the mean, since only the order and the sign are used.
    for (Face& f : faces) f.depth = f.a.z + f.b.z + f.c.z;
    // Far faces come first so that near ones cover them. The stable sort keeps faces of equal
    // depth in the order they were built, which makes the result repeatable.
    std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth < b.depth; });
    // Light from the upper left and the front. The vector is already about one unit long, so the
    // dot product below needs no scaling.
    double lx = -0.45, ly = -0.6, lz = 0.66;
    double pulse = 0.5 + 0.5 * SineTurns(phase * 2.0);
    for (const Face& f : faces) {
        double ux = f.b.x - f.a.x, uy = f.b.y - f.a.y, uz = f.b.z - f.a.z;
        double vx = f.c.x - f.a.x, vy = f.c.y - f.a.y, vz = f.c.z - f.a.z;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= len;
        ny /= len;
        nz /= len;
        // The faces are not wound consistently, so the sign of the cross product says nothing
        // about inside or outside. Flipping on z settles it for all of them.
        if (nz < 0.0) {  // the normal that points at the viewer
            nx = -nx;
            ny = -ny;
            nz = -nz;
        }
        double light = Clamp(nx * lx + ny * ly + nz * lz, 0.0, 1.0);
        Color c = Mix(Rgb(40, 110, 190), Rgb(200, 245, 255), light);
        // The projection simply drops z: there is no perspective, and the crystal's origin lands
        // on the cell's centre.
        std::vector<Point> tri = {{16 + f.a.x, 16 + f.a.y}, {16 + f.b.x, 16 + f.b.y}, {16 + f.c.x, 16 + f.c.y}};
        DrawShape(cell, BoxOfPoints(tri, 1.5), [&](double x, double y) { return SdPolygon(x, y, tri); },
                  [&](double, double, double) { return c; });
    }
    // Bright edges of the near half (larger depth is nearer).
    for (const Face& f : faces) {
        if (f.depth < 0.0) continue;
        V3 pts[3] = {f.a, f.b, f.c};
        for (int e = 0; e < 3; ++e) {
            V3 p = pts[e], q = pts[(e + 1) % 3];
            DrawShape(cell, BoxOfPoints({{16 + p.x, 16 + p.y}, {16 + q.x, 16 + q.y}}, 1.5),
                      [&](double x, double y) { return DistSegment(x, y, 16 + p.x, 16 + p.y, 16 + q.x, 16 + q.y) - 0.35; },
                      [](double, double, double) { return Rgb(225, 250, 255); }, 0.75);
        }
    }
    AddGlow(cell, 16, 16, 2.8, Rgb(160, 240, 255), 0.3 + 0.45 * pulse);
    // The light at the top point is brightest when the one in the centre is dimmest.
    AddGlow(cell, 16 + top.x, 16 + top.y + 1.0, 1.0, Rgb(255, 255, 255), 0.3 + 0.5 * (1.0 - pulse));
}

}  // namespace

// Frames are expected from 0 to AnimationFrames - 1. The cast avoids integer division, which would
// make the phase 0 for all of them. A kind outside 0 to 6 is drawn as the crystal.
void PaintEnemy(Canvas& cell, int kind, int frame) {
    double phase = static_cast<double>(frame) / AnimationFrames;
    switch (kind) {
    case 0: PaintJellyfish(cell, phase); break;
    case 1: PaintCrab(cell, phase); break;
    case 2: PaintEyeOrb(cell, phase); break;
    case 3: PaintSaucer(cell, phase); break;
    case 4: PaintWasp(cell, phase); break;
    case 5: PaintMine(cell, phase); break;
    case 6: PaintManta(cell, phase); break;
    default: PaintCrystal(cell, phase); break;
    }
}

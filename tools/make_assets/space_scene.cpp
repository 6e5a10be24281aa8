// Painters for deep space (see space_scene.h).
#include "tools/make_assets/space_scene.h"

#include <cmath>

#include "core/portable_math.h"

// Overwrites every pixel at full opacity, so it wipes what was painted before; the painters that
// add light or blend have to come after it.
void PaintSkyGradient(Canvas& canvas, Color top, Color bottom) {
    for (int y = 0; y < canvas.Height(); ++y) {
        double t = (y + 0.5) / canvas.Height();
        Color c = Mix(top, bottom, t);
        for (int x = 0; x < canvas.Width(); ++x) canvas.At(x, y) = Pixel{c.r, c.g, c.b, 1.0};
    }
}

void PaintNebula(Canvas& canvas, const NebulaLook& look) {
    // At the default scale of 220 pixels, one unit of noise space spans 220 pixels; the scale must
    // not be zero.
    double inv = 1.0 / look.scale;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            double u = x * inv, v = y * inv;
            // Warp the coordinates by a coarse noise, which draws the clouds out into wisps.
            double wu = u + 0.9 * (FractalNoise(u * 0.9, v * 0.9, 3, look.seed + 11) - 0.5);
            // The shifted coordinates and a different seed keep this warp independent of the one
            // for u; otherwise both axes would move together and the wisps would lean along the
            // diagonal.
            double wv = v + 0.9 * (FractalNoise(u * 0.9 + 7.7, v * 0.9 + 3.1, 3, look.seed + 12) - 0.5);
            double n = FractalNoise(wu * 2.0, wv * 2.0, 6, look.seed);
            // With density 0.55, noise up to 0.55 leaves the sky untouched and 0.85 gives a full
            // cloud.
            double cloud = SmoothStep(look.density, look.density + 0.3, n);
            if (cloud <= 0.0) continue;
            double hue = FractalNoise(wu * 1.3 + 4.0, wv * 1.3, 3, look.seed + 21);
            double core = SmoothStep(look.density + 0.15, look.density + 0.45, n);
            // Hue noise supplies up to 0.7 of the way to the inner colour and the dense core the
            // last 0.3, so only a core in a favourable spot reaches it fully.
            Color c = Mix(look.outer, look.inner, SmoothStep(0.3, 0.7, hue) * 0.7 + core * 0.3);
            double lane = SmoothStep(0.5, 0.75, FractalNoise(wu * 4.0 + 9.0, wv * 4.0, 4, look.seed + 31));
            // Squaring thins the fringes: a cloud value of 0.5 gives a quarter of the light. A
            // full lane at dust 0.4 leaves 60 percent.
            double light = cloud * cloud * look.strength * (1.0 - look.dust * lane);
            Pixel& p = canvas.At(x, y);
            // Dust darkens what lies behind the cloud as well.
            double shade = 1.0 - look.dust * lane * cloud * 0.5;
            p.r = p.r * shade + c.r * light;
            p.g = p.g * shade + c.g * light;
            p.b = p.b * shade + c.b * light;
        }
}

namespace {

// Each half is stretched to a full 0..1 mix, and both meet at the same white at 0.5, so there is
// no jump in colour. The temperature is expected in 0..1.
Color StarColour(double temperature) {
    // 0: red-orange, 0.5: white, 1: blue-white.
    if (temperature < 0.5) return Mix(Color{1.0, 0.72, 0.45}, Color{1.0, 0.97, 0.92}, temperature * 2.0);
    return Mix(Color{1.0, 0.97, 0.92}, Color{0.7, 0.82, 1.0}, (temperature - 0.5) * 2.0);
}

// Four thin rays through a bright star, each split over the two pixel rows or columns it
// straddles so that it stays smooth.
void PaintSpikes(Canvas& canvas, double cx, double cy, double length, Color c, double strength) {
    int reach = static_cast<int>(length);
    int ix = static_cast<int>(std::floor(cx)), iy = static_cast<int>(std::floor(cy));
    // Offsets from the pixel's centre, -0.5 to 0.5. For cy = 10.7, wy is 0.2: row 10 gets 80
    // percent of the horizontal ray and row 11 gets 20.
    double wx = cx - ix - 0.5, wy = cy - iy - 0.5;
    for (int i = -reach; i <= reach; ++i) {
        // The centre belongs to both rays and would be lit twice; PaintStars has already put its
        // glows there.
        if (i == 0) continue;
        double fall = 1.0 - std::fabs(static_cast<double>(i)) / length;
        fall = fall * fall * strength;
        AddLight(canvas, ix + i, iy, c, fall * (1.0 - std::fabs(wy)));
        AddLight(canvas, ix + i, wy > 0 ? iy + 1 : iy - 1, c, fall * std::fabs(wy));
        AddLight(canvas, ix, iy + i, c, fall * (1.0 - std::fabs(wx)));
        AddLight(canvas, wx > 0 ? ix + 1 : ix - 1, iy + i, c, fall * std::fabs(wx));
    }
}

}  // namespace

void PaintStars(Canvas& canvas, Box box, const StarFieldLook& look) {
    // One generator serves stars and sparkles in turn, so an added, removed or reordered draw
    // changes everything painted after it, even with the same seed.
    SeededRandom random(look.seed);
    double area = static_cast<double>(box.x1 - box.x0) * (box.y1 - box.y0);
    // Keeps the density constant over any box: 600 stars per 800 x 600 become 150 in a box of 400
    // x 300.
    int count = static_cast<int>(look.count * area / (800.0 * 600.0));
    for (int i = 0; i < count; ++i) {
        double x = random.Range(box.x0, box.x1);
        double y = random.Range(box.y0, box.y1);
        double size = random.Unit();
        double temperature = random.Unit();
        size = size * size * size * size;  // most stars are faint
        Color c = StarColour(temperature);
        double strength = (0.25 + 1.6 * size) * look.brightness;
        AddGlow(canvas, x, y, 0.55 + 0.5 * size, c, strength);
        // Size is already a fourth power here, so only an original draw above about 0.82 earns
        // this wide, weak halo.
        if (size > 0.45) AddGlow(canvas, x, y, 2.5 + 3.0 * size, c, 0.06 * strength);
    }
    for (int i = 0; i < look.sparkles; ++i) {
        // The longest ray is 18 pixels, so the margin of 20 keeps spikes inside the box, which
        // must be more than 40 pixels wide and high.
        double x = random.Range(box.x0 + 20, box.x1 - 20);
        double y = random.Range(box.y0 + 20, box.y1 - 20);
        Color c = StarColour(0.45 + 0.5 * random.Unit());
        double size = 0.6 + 0.4 * random.Unit();
        AddGlow(canvas, x, y, 1.1 * size, c, 1.4 * look.brightness);
        AddGlow(canvas, x, y, 5.0 * size, c, 0.12 * look.brightness);
        PaintSpikes(canvas, x, y, 9.0 + 9.0 * size, c, 0.55 * look.brightness);
    }
}

void PaintPlanet(Canvas& canvas, const PlanetLook& look) {
    double lx = look.lightX, ly = look.lightY;
    // The fixed depth turns the light partly towards the viewer, so the middle of the disc is lit
    // as well. It also keeps norm above zero when lightX and lightY are both 0.
    double lz = 0.55;
    double norm = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= norm;
    ly /= norm;
    lz /= norm;
    // A radius of 100 gives a rim of 12. The box allows three rims beyond the limb, where the glow
    // has fallen to about 1 percent.
    double rim = look.radius * 0.09 + 3.0;
    Box box = BoxAround(look.cx, look.cy, look.radius + rim * 3.0, look.radius + rim * 3.0);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            if (!canvas.Inside(x, y)) continue;
            double px = x + 0.5 - look.cx, py = y + 0.5 - look.cy;
            double r = std::sqrt(px * px + py * py);
            double nx = px / look.radius, ny = py / look.radius;
            double edge = look.radius - r;  // > 0 inside
            // Atmosphere: a glow hugging the limb, brightest on the lit side.
            double facing = r > 0 ? (px * lx + py * ly) / r : 0.0;
            double litSide = Clamp(0.35 + 0.65 * facing, 0.0, 1.0);
            // Pixels within half a pixel of the limb get both glow and surface. The glow goes
            // first, so that the surface blended by coverage lies over it and the edge stays
            // smooth.
            if (edge < 0.5) {
                double out = -edge;
                double glow = Exp(-(out * out) / (2.0 * rim * rim)) * look.atmosphereStrength * litSide;
                AddLight(canvas, x, y, look.atmosphere, glow * 0.7);
            }
            double coverage = Clamp(edge + 0.5, 0.0, 1.0);
            if (coverage <= 0.0) continue;
            double rr = nx * nx + ny * ny;
            // Height of the unit sphere above this pixel. Edge pixels can lie just outside the
            // disc, where the root would be of a negative number, so they count as the limb.
            double nz = rr < 1.0 ? std::sqrt(1.0 - rr) : 0.0;
            double lambert = nx * lx + ny * ly + nz * lz;
            // Surface pattern in coordinates that bunch up towards the limb, like a sphere.
            double squash = 1.0 / (0.45 + 0.55 * nz);
            double su = nx * squash * 2.2, sv = ny * squash * 2.2;
            double pattern;
            if (look.bands > 0.0) {
                double warp = FractalNoise(su * 1.5, sv * 3.0, 4, look.seed + 5) - 0.5;
                // The noise bends the latitude, so stripes waver instead of running straight. From
                // -1 to 1 the sine below makes as many full turns as look.bands says.
                double lat = ny + warp * 0.12 * look.roughness;
                pattern = 0.5 + 0.5 * SineTurns(lat * look.bands * 0.5) * 0.7 +
                          (FractalNoise(su * 3.0, lat * 25.0, 3, look.seed) - 0.5) * 0.5;
            } else {
                pattern = FractalNoise(su + 3.0, sv + 1.0, 6, look.seed);
                pattern = Clamp((pattern - 0.5) * look.roughness * 2.2 + 0.5, 0.0, 1.0);
            }
            Color surface = Mix(look.dark, look.light, pattern);
            double day = SmoothStep(-0.12, 0.35, lambert);
            double diffuse = Clamp(lambert, 0.0, 1.0);
            // The night side keeps 6 percent of its colour. Day starts at a lambert of -0.12,
            // before diffuse leaves zero, which softens the terminator.
            Color c = Scale(surface, 0.06 + 0.94 * day * (0.35 + 0.65 * diffuse));
            // Haze near the limb on the day side.
            double limb = 1.0 - nz;
            c = Mix(c, look.atmosphere, Clamp(limb * limb * 0.8 * look.atmosphereStrength * day, 0.0, 0.8));
            Blend(canvas, x, y, c, coverage);
        }
}

void PaintRing(Canvas& canvas, const PlanetLook& planet, const RingLook& ring, bool front) {
    double ca = CosineDegrees(ring.angle), sa = SineDegrees(ring.angle);
    // Covers the ring at any angle as long as its tilt is at most 1; a larger one would be cut off
    // by the box.
    double reach = planet.radius * ring.outer + 2.0;
    Box box = BoxAround(planet.cx, planet.cy, reach, reach);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            if (!canvas.Inside(x, y)) continue;
            double px = x + 0.5 - planet.cx, py = y + 0.5 - planet.cy;
            // Into the ring's own frame, then undo the tilt.
            double u = px * ca + py * sa;
            // At a tilt of 0.28, a point 28 pixels off the long axis counts as 100, so the ellipse
            // becomes a circle and r a plain distance. The tilt must not be zero.
            double v = (-px * sa + py * ca) / ring.tilt;
            // Each pixel falls to exactly one half, so two calls never blend it twice. The front
            // half has to follow PaintPlanet, which would otherwise cover it.
            if ((v > 0.0) != front) continue;
            double r = std::sqrt(u * u + v * v) / planet.radius;
            if (r < ring.inner || r > ring.outer) continue;
            double t = (r - ring.inner) / (ring.outer - ring.inner);
            double bands = 0.55 + 0.45 * SineTurns(t * 7.3) * SineTurns(t * 2.1 + 0.2);
            // Depends on the radius alone, so the fine grooves follow the ring all the way round.
            double fine = ValueNoise(r * 40.0, 0.5, planet.seed + 77);
            double alpha = ring.opacity * bands * (0.7 + 0.3 * fine);
            // Soft inner and outer edges, and the gap of the Cassini division.
            alpha *= SmoothStep(0.0, 0.06, t) * SmoothStep(1.0, 0.9, t);
            // At t = 0.62 the ring keeps 15 percent of its opacity, and 0.04 to either side it is
            // whole again. With the default radii the gap lies near 1.8 planet radii.
            alpha *= 1.0 - 0.85 * SmoothStep(0.04, 0.0, std::fabs(t - 0.62));
            // The half behind the planet is hidden where the disc covers it.
            if (!front && px * px + py * py < planet.radius * planet.radius) continue;
            Color c = Scale(ring.color, 0.75 + 0.25 * fine);
            Blend(canvas, x, y, c, alpha);
        }
}

void PaintComet(Canvas& canvas, double hx, double hy, double tx, double ty, Color c, double strength) {
    double dx = tx - hx, dy = ty - hy;
    double length = std::sqrt(dx * dx + dy * dy);
    // Two glows per pixel of length overlap into an unbroken streak; since their light adds up,
    // each gets only a quarter of the strength.
    int steps = static_cast<int>(length * 2.0);
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        double fade = (1.0 - t) * (1.0 - t);
        // The tail widens from 0.6 to 2.2 while it fades; halfway along, a quarter of the light is
        // left.
        AddGlow(canvas, hx + dx * t, hy + dy * t, 0.6 + 1.6 * t, c, strength * fade * 0.25);
    }
    AddGlow(canvas, hx, hy, 1.2, Color{1, 1, 1}, strength);
    AddGlow(canvas, hx, hy, 4.0, c, strength * 0.2);
}

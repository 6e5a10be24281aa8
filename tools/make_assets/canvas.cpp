// A small raster canvas for drawing the game's pictures in code (see canvas.h).
#include "tools/make_assets/canvas.h"

#include <cmath>

#include "core/portable_math.h"

// Composes light on a canvas of premultiplied doubles and turns the result into 8-bit pixels.
// Shapes reach the canvas through the header's DrawShape, which asks a distance function here how
// far each pixel centre lies from the edge and passes the coverage to Blend; glows and masks of
// light go through AddLight instead. Order matters, since Blend dims what lies beneath while
// AddLight leaves it in place. Colour channels may pass 1 during drawing and are clamped only in
// ToByte, so ToOpaque or ToKeyed comes after the last drawing step.
Color Rgb(int r, int g, int b) { return Color{r / 255.0, g / 255.0, b / 255.0}; }

Color Mix(Color a, Color b, double t) {
    return Color{Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)};
}

Color Scale(Color c, double k) { return Color{c.r * k, c.g * k, c.b * k}; }

Color Add(Color a, Color b) { return Color{a.r + b.r, a.g + b.g, a.b + b.b}; }

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

// Takes a plain colour and premultiplies it here. White at alpha 0.5 on an empty pixel gives
// colour and opacity 0.5; the same again gives 0.75.
void Blend(Canvas& canvas, int x, int y, Color c, double alpha) {
    if (!canvas.Inside(x, y) || alpha <= 0.0) return;
    if (alpha > 1.0) alpha = 1.0;
    Pixel& p = canvas.At(x, y);
    double keep = 1.0 - alpha;
    p.r = c.r * alpha + p.r * keep;
    p.g = c.g * alpha + p.g * keep;
    p.b = c.b * alpha + p.b * keep;
    p.a = alpha + p.a * keep;
}

// Only the opacity is capped. The colour may exceed 1, so overlapping glows keep their full sum
// until the final conversion clips it.
void AddLight(Canvas& canvas, int x, int y, Color c, double amount) {
    if (!canvas.Inside(x, y) || amount <= 0.0) return;
    Pixel& p = canvas.At(x, y);
    p.r += c.r * amount;
    p.g += c.g * amount;
    p.b += c.b * amount;
    p.a += amount;
    if (p.a > 1.0) p.a = 1.0;
}

void Fill(Canvas& canvas, Color c) {
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) canvas.At(x, y) = Pixel{c.r, c.g, c.b, 1.0};
}

void DrawCanvas(Canvas& dst, const Canvas& src, int x, int y, double opacity) {
    for (int sy = 0; sy < src.Height(); ++sy) {
        for (int sx = 0; sx < src.Width(); ++sx) {
            int dx = x + sx, dy = y + sy;
            if (!dst.Inside(dx, dy)) continue;
            const Pixel& s = src.At(sx, sy);
            Pixel& d = dst.At(dx, dy);
            // The source is already premultiplied, so its colour is scaled by opacity only;
            // multiplying by s.a as well would darken soft edges. Positions are plain pixels:
            // neither canvas's view is applied.
            double keep = 1.0 - s.a * opacity;
            d.r = s.r * opacity + d.r * keep;
            d.g = s.g * opacity + d.g * keep;
            d.b = s.b * opacity + d.b * keep;
            d.a = s.a * opacity + d.a * keep;
        }
    }
}

// The extra unit on each side holds the soft edge, which at scale 1 reaches half a pixel past the
// shape. Radius 4 around (16, 16) gives 11 to 21.
Box BoxAround(double cx, double cy, double rx, double ry) {
    return Box{static_cast<int>(std::floor(cx - rx - 1.0)), static_cast<int>(std::floor(cy - ry - 1.0)),
               static_cast<int>(std::ceil(cx + rx + 1.0)), static_cast<int>(std::ceil(cy + ry + 1.0))};
}

double SdCircle(double x, double y, double cx, double cy, double r) {
    double dx = x - cx, dy = y - cy;
    return std::sqrt(dx * dx + dy * dy) - r;
}

double SdEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    // Distance in the stretched space, scaled back by the gradient length: good near the edge,
    // which is all that anti-aliasing needs.
    double dx = (x - cx) / rx, dy = (y - cy) / ry;
    double k0 = std::sqrt(dx * dx + dy * dy);
    // At the centre both k0 and the gradient length are zero, and the division below would be 0 /
    // 0; the smaller radius is the true depth there.
    if (k0 < 1e-9) return -(rx < ry ? rx : ry);
    double gx = dx / rx, gy = dy / ry;
    double k1 = std::sqrt(gx * gx + gy * gy);
    return k0 * (k0 - 1.0) / k1;
}

// Measures from a core box shrunk by radius, then subtracts radius to round the corners, so radius
// must not exceed hx or hy. With half sizes 74 and 24 and radius 15 the core is 59 by 9: at the
// centre inside is -9 and the result -24, while at the middle of the right edge outside is 15 and
// the result 0.
double SdRoundBox(double x, double y, double cx, double cy, double hx, double hy, double radius) {
    double qx = std::fabs(x - cx) - (hx - radius);
    double qy = std::fabs(y - cy) - (hy - radius);
    double ox = qx > 0.0 ? qx : 0.0, oy = qy > 0.0 ? qy : 0.0;
    double outside = std::sqrt(ox * ox + oy * oy);
    double inside = qx > qy ? qx : qy;
    if (inside > 0.0) inside = 0.0;
    return outside + inside - radius;
}

double DistSegment(double x, double y, double ax, double ay, double bx, double by) {
    double px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    double len2 = vx * vx + vy * vy;
    // The position of the nearest point along the segment, 0 at a and 1 at b, clamped below so
    // that points beyond an end measure to that end. A segment of zero length uses t = 0 and
    // measures to a.
    double t = len2 > 0.0 ? (px * vx + py * vy) / len2 : 0.0;
    t = Clamp(t, 0.0, 1.0);
    double dx = px - vx * t, dy = py - vy * t;
    return std::sqrt(dx * dx + dy * dy);
}

double SdPolygon(double x, double y, const std::vector<Point>& polygon) {
    size_t n = polygon.size();
    double best = 1e30;
    bool inside = false;
    // j trails i and starts at the last point, which closes the polygon without repeating its
    // first point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        double d = DistSegment(x, y, a.x, a.y, b.x, b.y);
        if (d < best) best = d;
        // Counts edges crossed by a ray to the right. The test is strict on one side only, so a
        // vertex exactly at height y is not counted twice, and horizontal edges are left out,
        // which keeps the division below from being by zero.
        if ((a.y > y) != (b.y > y)) {
            double cross = (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x;
            if (x < cross) inside = !inside;
        }
    }
    return inside ? -best : best;
}

// Needs at least one point, as the 1e30 start values do not fit an int. The extra 1 on the right
// and bottom allows for their being exclusive: x from 13.6 to 19.2 with margin 2 gives 11 to 23.
Box BoxOfPoints(const std::vector<Point>& points, double margin) {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (const Point& p : points) {
        if (p.x < x0) x0 = p.x;
        if (p.y < y0) y0 = p.y;
        if (p.x > x1) x1 = p.x;
        if (p.y > y1) y1 = p.y;
    }
    return Box{static_cast<int>(std::floor(x0 - margin)), static_cast<int>(std::floor(y0 - margin)),
               static_cast<int>(std::ceil(x1 + margin)) + 1, static_cast<int>(std::ceil(y1 + margin)) + 1};
}

double ValueNoise(double x, double y, uint32_t seed) {
    // Floor, not a plain cast, so that negative coordinates fall in the right cell: -0.25 lies in
    // cell -1 at 0.75, where a cast would give cell 0.
    double fx = std::floor(x), fy = std::floor(y);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    double tx = x - fx, ty = y - fy;
    // This curve is flat at 0 and 1, so neighbouring cells, which share their corner values, meet
    // without a visible crease.
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    double a = HashUnit(ix, iy, seed), b = HashUnit(ix + 1, iy, seed);
    double c = HashUnit(ix, iy + 1, seed), d = HashUnit(ix + 1, iy + 1, seed);
    return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

// Dividing by the summed weights keeps the range: three octaves weigh 1 + 0.5 + 0.25 = 1.75.
// octaves must be at least 1, or the result is 0 / 0.
double FractalNoise(double x, double y, int octaves, uint32_t seed) {
    double sum = 0.0, weight = 1.0, total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 1013u) * weight;
        total += weight;
        weight *= 0.5;
        // Turning each octave a little keeps the grid from showing.
        double nx = x * 1.6 + y * 1.2 + 17.3;
        // Uses the old x, which is why both results are held back before assignment. The step has
        // length 2 (1.6 and 1.2), so it doubles the frequency as well as turning the grid.
        double ny = -x * 1.2 + y * 1.6 + 5.1;
        x = nx;
        y = ny;
    }
    return sum / total;
}

void AddGlow(Canvas& canvas, double cx, double cy, double radius, Color c, double strength) {
    const View& view = canvas.GetView();
    cx = view.x + cx * view.scale;
    cy = view.y + cy * view.scale;
    radius *= view.scale;
    // At 3.5 radii the Gaussian has dropped to about 0.2 % of strength, so stopping there leaves
    // no visible rim. The radius must be above zero because inv divides by its square.
    double reach = radius * 3.5;
    int x0 = static_cast<int>(std::floor(cx - reach - 1.0)), y0 = static_cast<int>(std::floor(cy - reach - 1.0));
    int x1 = static_cast<int>(std::ceil(cx + reach + 1.0)), y1 = static_cast<int>(std::ceil(cy + reach + 1.0));
    double inv = 1.0 / (2.0 * radius * radius);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!canvas.Inside(x, y)) continue;
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double d2 = dx * dx + dy * dy;
            if (d2 > reach * reach) continue;
            AddLight(canvas, x, y, c, strength * Exp(-d2 * inv));
        }
    }
}

namespace {

void BoxPass(std::vector<double>& v, int width, int height, int radius, bool horizontal) {
    std::vector<double> out(v.size(), 0.0);
    int lines = horizontal ? height : width;
    int length = horizontal ? width : height;
    double norm = 1.0 / (2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> double {
            if (i < 0 || i >= length) return 0.0;
            return horizontal ? v[static_cast<size_t>(line) * width + i] : v[static_cast<size_t>(i) * width + line];
        };
        double sum = 0.0;
        for (int i = -radius; i <= radius; ++i) sum += at(i);
        for (int i = 0; i < length; ++i) {
            double value = sum * norm;
            if (horizontal)
                out[static_cast<size_t>(line) * width + i] = value;
            else
                out[static_cast<size_t>(i) * width + line] = value;
            // Slides the window one step: the sample entering on the right is added, the one
            // leaving on the left removed. Samples past the ends count as 0, so light fades out at
            // the border.
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
    v.swap(out);
}

}  // namespace

// The mask keeps its size while three passes spread it by up to 3 * radius pixels, so the caller
// must leave that much empty border or the blur is cut off. A radius of 0 or less returns a plain
// copy.
Mask BlurMask(const Mask& mask, int radius) {
    Mask out = mask;
    if (radius <= 0) return out;
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(out.value, out.width, out.height, radius, true);
        BoxPass(out.value, out.width, out.height, radius, false);
    }
    return out;
}

void AddMaskLight(Canvas& canvas, const Mask& mask, int ox, int oy, Color c, double strength) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            double m = mask.value[static_cast<size_t>(y) * mask.width + x];
            if (m > 0.0) AddLight(canvas, ox + x, oy + y, c, m * strength);
        }
}

namespace {

// 4 x 4 ordered dither thresholds, centred on 0, in units of one step.
double Bayer4(int x, int y) {
    static const int table[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Gives -0.46875 to 0.46875 with a mean of 0 over the tile, so dithering does not shift the
    // average brightness.
    return (table[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
}

// The clamp matters because added light can pass 1: 1.2 becomes 306 and is stored as 255, where a
// bare cast would wrap to 50.
uint8_t ToByte(double v) {
    int32_t i = RoundToInt(v * 255.0);
    return static_cast<uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

}  // namespace

Rgb8Image ToOpaque(const Canvas& canvas) {
    Rgb8Image out(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const Pixel& p = canvas.At(x, y);
            // Scaled by 0.9, the offset is at most 0.42 of an 8-bit step, too little to move a
            // value that already sits on a step; pure black stays pure black.
            double dither = Bayer4(x, y) * 0.9 / 255.0;
            uint8_t* o = out.At(x, y);
            o[0] = ToByte(p.r + dither);
            o[1] = ToByte(p.g + dither);
            o[2] = ToByte(p.b + dither);
        }
    return out;
}

// Acts only when all three bytes are 0; a colour such as 0, 0, 1 is left alone.
void KeepOffBlack(uint8_t* rgb) {
    if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) {
        rgb[0] = 1;
        rgb[1] = 1;
        rgb[2] = 2;
    }
}

Rgb8Image ToKeyed(const Canvas& canvas, double threshold, double cutoff) {
    Rgb8Image out(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const Pixel& p = canvas.At(x, y);
            double brightest = p.r > p.g ? (p.r > p.b ? p.r : p.b) : (p.g > p.b ? p.g : p.b);
            // Both tests must hold. With 0.5 and 0.03, a glow of opacity 0.2 whose brightest
            // channel is 0.1 is kept.
            if (p.a < threshold && brightest < cutoff) continue;  // stays pure black: transparent
            uint8_t* o = out.At(x, y);
            o[0] = ToByte(p.r);
            o[1] = ToByte(p.g);
            o[2] = ToByte(p.b);
            KeepOffBlack(o);
        }
    return out;
}

void PaintSphere(Canvas& canvas, double cx, double cy, double r, Color fill, Color outline, double outlineWidth,
                 double gloss) {
    DrawShape(
        canvas, BoxAround(cx, cy, r, r), [&](double x, double y) { return SdCircle(x, y, cx, cy, r); },
        [&](double x, double y, double d) {
            // The ball is lit as a sphere that ends where the outline begins, so outlineWidth must
            // be less than r.
            double inner = r - outlineWidth;
            double nx = (x - cx) / inner, ny = (y - cy) / inner;
            double rr = nx * nx + ny * ny;
            // Lifts the flat position onto a unit hemisphere to get the surface normal; under the
            // outline, where rr exceeds 1, the normal lies flat.
            double nz = rr < 1.0 ? std::sqrt(1.0 - rr) : 0.0;
            double lambert = Clamp(-0.45 * nx - 0.6 * ny + 0.66 * nz, 0.0, 1.0);
            Color c = Scale(fill, 0.3 + 0.8 * lambert);
            // A highlight towards the upper left.
            double hx = nx + 0.38, hy = ny + 0.45;
            double spot = Exp(-(hx * hx + hy * hy) * 9.0) * gloss;
            c = Mix(c, Color{1, 1, 1}, Clamp(spot, 0.0, 1.0));
            // Fades from outline to ball over one pixel: with a width of 1.2, t rises from 0 at
            // depth 0.7 to 1 at depth 1.7.
            double t = Clamp(-d - outlineWidth + 0.5, 0.0, 1.0);
            return Mix(outline, c, outlineWidth > 0.0 ? t : 1.0);
        });
}

// A small raster canvas for drawing the game's pictures in code.
//
// Pixels are premultiplied RGBA in doubles (0..1), so that shapes, glows and layers compose
// without banding; the pictures are turned into 8-bit pixels only at the end. Shapes are given
// as signed distance functions (negative inside), which makes anti-aliased edges, outlines and
// bevels one line each. Everything is deterministic: no clock, no system randomness, no libm
// transcendental functions.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Color {
    double r = 0.0, g = 0.0, b = 0.0;
};

// A colour from 8-bit channels.
Color Rgb(int r, int g, int b);
Color Mix(Color a, Color b, double t);
Color Scale(Color c, double k);
Color Add(Color a, Color b);

struct Pixel {
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;  // premultiplied
};

// Where shape coordinates land on the canvas: pixel = origin + scale * coordinate. Shapes,
// glows and boxes are given in these coordinates, so a picture drawn for a 32 x 32 cell can be
// painted large elsewhere.
struct View {
    double x = 0.0, y = 0.0, scale = 1.0;
};

class Canvas {
public:
    Canvas(int width, int height);
    const View& GetView() const { return view_; }
    void SetView(View view) { view_ = view; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Pixel& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Pixel& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

private:
    int width_;
    int height_;
    View view_;
    std::vector<Pixel> pixels_;
};

// Source-over of colour c with opacity alpha at one pixel; pixels outside are ignored.
void Blend(Canvas& canvas, int x, int y, Color c, double alpha);
// Adds light: the colour times amount is added, opacity rises by amount (capped at 1).
void AddLight(Canvas& canvas, int x, int y, Color c, double amount);
// Covers the whole canvas with an opaque colour.
void Fill(Canvas& canvas, Color c);
// Draws canvas src over dst with its top-left corner at (x, y), at the given opacity.
void DrawCanvas(Canvas& dst, const Canvas& src, int x, int y, double opacity = 1.0);

// Rectangle in view coordinates (pixels, unless a view is set), right and bottom exclusive.
struct Box {
    int x0, y0, x1, y1;
};
Box BoxAround(double cx, double cy, double rx, double ry);

// Paints a shape given by its signed distance function sdf(x, y) (negative inside) over box,
// with colour shade(x, y, distance) and anti-aliased edges. Box, x, y and the distances are in
// the canvas's view coordinates; x and y are those of pixel centres.
template <class Sdf, class Shade>
void DrawShape(Canvas& canvas, Box box, Sdf sdf, Shade shade, double opacity = 1.0) {
    const View& view = canvas.GetView();
    int x0 = static_cast<int>(std::floor(view.x + box.x0 * view.scale));
    int y0 = static_cast<int>(std::floor(view.y + box.y0 * view.scale));
    int x1 = static_cast<int>(std::ceil(view.x + box.x1 * view.scale));
    int y1 = static_cast<int>(std::ceil(view.y + box.y1 * view.scale));
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > canvas.Width()) x1 = canvas.Width();
    if (y1 > canvas.Height()) y1 = canvas.Height();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            double px = (x + 0.5 - view.x) / view.scale, py = (y + 0.5 - view.y) / view.scale;
            double d = sdf(px, py);
            double coverage = 0.5 - d * view.scale;
            if (coverage <= 0.0) continue;
            if (coverage > 1.0) coverage = 1.0;
            Color c = shade(px, py, d);
            Blend(canvas, x, y, c, coverage * opacity);
        }
    }
}

// How a solid body is painted: a fill lit from the upper left with a bevel along its edge, and
// a dark outline.
struct BodyLook {
    Color fill{0.7, 0.7, 0.7};
    Color outline{0.03, 0.03, 0.09};
    double outlineWidth = 1.0;
    double bevel = 3.0;   // depth of the lit and shaded rim in pixels
    double gloss = 0.45;  // strength of the highlight on the lit rim
    double lightX = -0.6, lightY = -0.8;
};

// A body given by its signed distance function, shaded by the function's slope near its edge.
template <class Sdf>
void PaintBody(Canvas& canvas, Box box, Sdf sdf, const BodyLook& look, double opacity = 1.0) {
    DrawShape(
        canvas, box, sdf,
        [&](double x, double y, double d) {
            double gx = sdf(x + 0.5, y) - sdf(x - 0.5, y);
            double gy = sdf(x, y + 0.5) - sdf(x, y - 0.5);
            double len = gx * gx + gy * gy;
            double facing = 0.0;
            if (len > 1e-12) {
                double inv = 1.0 / std::sqrt(len);
                facing = (gx * look.lightX + gy * look.lightY) * inv;
            }
            double depth = -d - look.outlineWidth;
            double rim = 1.0 - depth / look.bevel;
            rim = rim < 0.0 ? 0.0 : (rim > 1.0 ? 1.0 : rim);
            double light = facing * rim;
            Color c = Scale(look.fill, 0.88 + 0.3 * light);
            if (light > 0.0) c = Mix(c, Color{1, 1, 1}, light * light * look.gloss);
            double t = depth + 0.5;
            t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
            return Mix(look.outline, c, look.outlineWidth > 0.0 ? t : 1.0);
        },
        opacity);
}

// A shaded ball with an outline and a glossy highlight.
void PaintSphere(Canvas& canvas, double cx, double cy, double r, Color fill, Color outline, double outlineWidth,
                 double gloss = 0.7);

// Signed distances, negative inside.
double SdCircle(double x, double y, double cx, double cy, double r);
double SdEllipse(double x, double y, double cx, double cy, double rx, double ry);
// Box of half sizes hx, hy around (cx, cy) with corners rounded by radius.
double SdRoundBox(double x, double y, double cx, double cy, double hx, double hy, double radius);
// Distance to the segment from (ax, ay) to (bx, by) (never negative).
double DistSegment(double x, double y, double ax, double ay, double bx, double by);

struct Point {
    double x, y;
};
// Signed distance to a closed polygon (even-odd inside test).
double SdPolygon(double x, double y, const std::vector<Point>& polygon);
// Bounding box of points, grown by margin.
Box BoxOfPoints(const std::vector<Point>& points, double margin);

// Smooth value noise in [0, 1] with unit cell size, and its fractal sum (octaves halving in
// size and weight), also in [0, 1].
double ValueNoise(double x, double y, uint32_t seed);
double FractalNoise(double x, double y, int octaves, uint32_t seed);

// Soft radial glow added as light around (cx, cy): strength at the centre, falling off like a
// Gaussian of the given radius (the standard deviation). In view coordinates.
void AddGlow(Canvas& canvas, double cx, double cy, double radius, Color c, double strength);

// A coverage mask (0..1 per pixel), used for text and its effects.
struct Mask {
    int width = 0, height = 0;
    std::vector<double> value;
    Mask() = default;
    Mask(int w, int h) : width(w), height(h), value(static_cast<size_t>(w) * h, 0.0) {}
    double At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0;
        return value[static_cast<size_t>(y) * width + x];
    }
};

// Blurs a mask with three box passes of the given radius (close to a Gaussian).
Mask BlurMask(const Mask& mask, int radius);

// Paints colour shade(x, y) over the canvas wherever the mask covers, the mask's (0, 0) at
// canvas (ox, oy).
template <class Shade>
void PaintMask(Canvas& canvas, const Mask& mask, int ox, int oy, Shade shade, double opacity = 1.0) {
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            double m = mask.value[static_cast<size_t>(y) * mask.width + x];
            if (m <= 0.0) continue;
            Blend(canvas, ox + x, oy + y, shade(ox + x, oy + y), m * opacity);
        }
    }
}
// Adds the mask as light of colour c times strength.
void AddMaskLight(Canvas& canvas, const Mask& mask, int ox, int oy, Color c, double strength);

// 8-bit RGB pixels, top row first: exactly what a picture shows once stored.
struct Rgb8Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel
    Rgb8Image() = default;
    Rgb8Image(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
    uint8_t* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// An opaque picture: the canvas over black, rounded to 8 bits with a faint ordered dither that
// keeps dark gradients free of bands.
Rgb8Image ToOpaque(const Canvas& canvas);

// A picture whose pure black is transparent: every pixel shows its colour over black; pixels
// fainter than both the opacity threshold and the light cutoff (the brightest channel, 0..1)
// become pure black, and the others are lifted off pure black so that none turns transparent.
Rgb8Image ToKeyed(const Canvas& canvas, double threshold, double cutoff);

// Lifts a colour that would round to pure black to the darkest visible near-black.
void KeepOffBlack(uint8_t* rgb);

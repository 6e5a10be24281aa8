// The display font (see font.h).
#include "tools/make_assets/font.h"

#include <cmath>
#include <map>

#include "core/portable_math.h"

namespace {

using Polyline = std::vector<Point>;

// One character on the design grid, as a set of polylines. A polyline with a single point is a
// dot, and a glyph with no polylines, like the space, only moves the pen on.
struct Glyph {
    // How far the pen advances past the glyph, in grid units. It is not a bounding box: 'G' has
    // width 9.6 though its arc ends at x = 10, and the hook of 'j' runs left of 0.
    double width = 0.0;
    std::vector<Polyline> lines;
};

// Builds a glyph from pen moves, lines and elliptic arcs. Angles are in degrees with y pointing
// down, so 90 is the bottom of an arc; an arc runs from a0 to a1 in either direction.
class Pen {
public:
    explicit Pen(double width) { glyph_.width = width; }
    // Starts a new polyline, so nothing joins it to the previous one. If no L or A follows, the
    // single point stays and is drawn as a dot, just as with Dot.
    Pen& M(double x, double y) {
        glyph_.lines.push_back({Point{x, y}});
        return *this;
    }
    Pen& L(double x, double y) {
        if (glyph_.lines.empty()) glyph_.lines.emplace_back();
        glyph_.lines.back().push_back(Point{x, y});
        return *this;
    }
    // Continues the current line along the arc (a new line if asked to start one).
    Pen& A(double cx, double cy, double rx, double ry, double a0, double a1, bool start = false) {
        // Without a new line, the arc's first point is joined to the pen's last point by a
        // straight segment. In 'S' the upper arc ends at (3.7, 5.3) and the lower one starts at
        // (3.7, 4.7), so a short upright piece links them.
        if (start || glyph_.lines.empty()) glyph_.lines.emplace_back();
        // The step count grows with the sweep, not the radius, so that no step exceeds 7.5
        // degrees: a full circle gets 360 / 7.5 + 2 = 50 steps, a quarter 14. The added 2 also
        // keeps the divisor below above zero for a tiny sweep.
        int steps = static_cast<int>(std::fabs(a1 - a0) / 7.5) + 2;
        for (int i = 0; i <= steps; ++i) {
            double a = a0 + (a1 - a0) * i / steps;
            glyph_.lines.back().push_back(Point{cx + rx * CosineDegrees(a), cy + ry * SineDegrees(a)});
        }
        return *this;
    }
    Pen& Arc(double cx, double cy, double rx, double ry, double a0, double a1) { return A(cx, cy, rx, ry, a0, a1, true); }
    Pen& Dot(double x, double y) {
        glyph_.lines.push_back({Point{x, y}});
        return *this;
    }
    Glyph Done() const { return glyph_; }

private:
    Glyph glyph_;
};

// Adds two one-point lines, which are drawn as dots of the stroke's own thickness. The width stays
// as it is, so an umlaut takes the same room as its base letter.
void AddUmlaut(Glyph& g, double left, double right, double y) {
    g.lines.push_back({Point{left, y}});
    g.lines.push_back({Point{right, y}});
}

std::map<char32_t, Glyph> BuildGlyphs() {
    std::map<char32_t, Glyph> f;
    // Capitals.
    f[U'A'] = Pen(8).M(0, 10).L(4, 0).L(8, 10).M(1.5, 6.4).L(6.5, 6.4).Done();
    f[U'B'] = Pen(7).M(0, 5).L(0, 0).L(3.9, 0).A(3.9, 2.5, 2.5, 2.5, -90, 90).L(0, 5).L(0, 10).L(4.3, 10)
                  .A(4.3, 7.5, 2.7, 2.5, 90, -90).L(0, 5).Done();
    f[U'C'] = Pen(8.6).Arc(5, 5, 5, 5, -42, -318).Done();
    // A falling angle runs from the bottom through the right side to the top: from (3.4, 10) by
    // way of (8.4, 5) to (3.4, 0).
    f[U'D'] = Pen(8.4).M(0, 0).L(0, 10).L(3.4, 10).A(3.4, 5, 5, 5, 90, -90).L(0, 0).Done();
    f[U'E'] = Pen(6.6).M(6.6, 0).L(0, 0).L(0, 10).L(6.6, 10).M(0, 5).L(5.4, 5).Done();
    f[U'F'] = Pen(6.4).M(6.4, 0).L(0, 0).L(0, 10).M(0, 5).L(5.3, 5).Done();
    f[U'G'] = Pen(9.6).Arc(5, 5, 5, 5, -42, -360).L(5.6, 5).Done();
    f[U'H'] = Pen(8).M(0, 0).L(0, 10).M(8, 0).L(8, 10).M(0, 5).L(8, 5).Done();
    f[U'I'] = Pen(0).M(0, 0).L(0, 10).Done();
    f[U'J'] = Pen(6).M(6, 0).L(6, 7).A(3, 7, 3, 3, 0, 180).Done();
    f[U'K'] = Pen(7.2).M(0, 0).L(0, 10).M(7, 0).L(0, 6.4).M(2.6, 4.4).L(7.2, 10).Done();
    f[U'L'] = Pen(6.2).M(0, 0).L(0, 10).L(6.2, 10).Done();
    f[U'M'] = Pen(9.6).M(0, 10).L(0, 0).L(4.8, 7).L(9.6, 0).L(9.6, 10).Done();
    f[U'N'] = Pen(8).M(0, 10).L(0, 0).L(8, 10).L(8, 0).Done();
    f[U'O'] = Pen(10).Arc(5, 5, 5, 5, 0, 360).Done();
    f[U'P'] = Pen(7.2).M(0, 10).L(0, 0).L(4.4, 0).A(4.4, 2.8, 2.8, 2.8, -90, 90).L(0, 5.6).Done();
    f[U'Q'] = Pen(10).Arc(5, 5, 5, 5, 0, 360).M(6.4, 7.2).L(9.8, 10.6).Done();
    f[U'R'] = Pen(7.4).M(0, 10).L(0, 0).L(4.4, 0).A(4.4, 2.8, 2.8, 2.8, -90, 90).L(0, 5.6).M(3.8, 5.6)
                  .L(7.4, 10).Done();
    f[U'S'] = Pen(7.2).Arc(3.7, 2.65, 3.3, 2.65, -25, -270).A(3.7, 7.35, 3.5, 2.65, -90, 150).Done();
    f[U'T'] = Pen(8).M(0, 0).L(8, 0).M(4, 0).L(4, 10).Done();
    f[U'U'] = Pen(8).M(0, 0).L(0, 6).A(4, 6, 4, 4, 180, 0).L(8, 0).Done();
    f[U'V'] = Pen(8.4).M(0, 0).L(4.2, 10).L(8.4, 0).Done();
    f[U'W'] = Pen(11.6).M(0, 0).L(2.9, 10).L(5.8, 1.5).L(8.7, 10).L(11.6, 0).Done();
    f[U'X'] = Pen(8).M(0, 0).L(8, 10).M(8, 0).L(0, 10).Done();
    f[U'Y'] = Pen(8).M(0, 0).L(4, 5.2).L(8, 0).M(4, 5.2).L(4, 10).Done();
    f[U'Z'] = Pen(7.6).M(0, 0).L(7.6, 0).L(0, 10).L(7.6, 10).Done();
    // Copies the finished base letter, so 'A' has to be set before this line; operator[] would
    // otherwise insert an empty glyph and copy that. The dots sit symmetrically about the letter's
    // middle, here 2.3 and 5.7 around x = 4.
    f[U'Ä'] = f[U'A'];
    AddUmlaut(f[U'Ä'], 2.3, 5.7, -2.4);
    f[U'Ö'] = f[U'O'];
    AddUmlaut(f[U'Ö'], 3.3, 6.7, -2.4);
    f[U'Ü'] = f[U'U'];
    AddUmlaut(f[U'Ü'], 2.3, 5.7, -2.4);

    // Lower case: x-height from 4 to 10.
    f[U'a'] = Pen(6).Arc(3, 7, 3, 3, 0, 360).M(6, 4).L(6, 10).Done();
    f[U'b'] = Pen(6).M(0, 0).L(0, 10).Arc(3, 7, 3, 3, 0, 360).Done();
    f[U'c'] = Pen(5.6).Arc(3, 7, 3, 3, -48, -312).Done();
    f[U'd'] = Pen(6).Arc(3, 7, 3, 3, 0, 360).M(6, 0).L(6, 10).Done();
    f[U'e'] = Pen(6).M(0.2, 7).L(6, 7).A(3, 7, 3, 3, 0, -310).Done();
    f[U'f'] = Pen(4.4).M(4.6, 0.6).A(3.2, 1.9, 1.6, 1.6, -55, -180).L(1.6, 10).M(0, 4.3).L(4.0, 4.3).Done();
    f[U'g'] = Pen(6).Arc(3, 7, 3, 3, 0, 360).M(6, 4).L(6, 10.8).A(3, 10.8, 3, 2.7, 0, 150).Done();
    f[U'h'] = Pen(6).M(0, 0).L(0, 10).M(0, 7).A(3, 7, 3, 3, 180, 360).L(6, 10).Done();
    f[U'i'] = Pen(0).M(0, 4).L(0, 10).Dot(0, 1.6).Done();
    f[U'j'] = Pen(3).M(1.7, 4).L(1.7, 11.2).A(0, 11.2, 1.7, 2.2, 0, 140).Dot(1.7, 1.6).Done();
    f[U'k'] = Pen(5.4).M(0, 0).L(0, 10).M(5.2, 4).L(0, 8.2).M(2.0, 6.6).L(5.4, 10).Done();
    f[U'l'] = Pen(0).M(0, 0).L(0, 10).Done();
    f[U'm'] = Pen(10).M(0, 10).L(0, 4).M(0, 6.5).A(2.5, 6.5, 2.5, 2.5, 180, 360).L(5, 10).M(5, 6.5)
                  .A(7.5, 6.5, 2.5, 2.5, 180, 360).L(10, 10).Done();
    f[U'n'] = Pen(6).M(0, 4).L(0, 10).M(0, 7).A(3, 7, 3, 3, 180, 360).L(6, 10).Done();
    f[U'o'] = Pen(6.4).Arc(3.2, 7, 3.2, 3, 0, 360).Done();
    f[U'p'] = Pen(6).M(0, 4).L(0, 13.5).Arc(3, 7, 3, 3, 0, 360).Done();
    f[U'q'] = Pen(6).Arc(3, 7, 3, 3, 0, 360).M(6, 4).L(6, 13.5).Done();
    f[U'r'] = Pen(4.2).M(0, 4).L(0, 10).M(0, 7.2).A(3.2, 7.2, 3.2, 3.2, 180, 285).Done();
    f[U's'] = Pen(5.2).Arc(2.7, 5.5, 2.4, 1.5, -20, -270).A(2.7, 8.5, 2.6, 1.5, -90, 160).Done();
    f[U't'] = Pen(4.4).M(1.5, 1.4).L(1.5, 8.4).A(3.4, 8.4, 1.9, 1.6, 180, 90).L(4.4, 10).M(0, 4.3).L(4.2, 4.3).Done();
    f[U'u'] = Pen(6).M(0, 4).L(0, 7).A(3, 7, 3, 3, 180, 0).M(6, 4).L(6, 10).Done();
    f[U'v'] = Pen(6).M(0, 4).L(3, 10).L(6, 4).Done();
    f[U'w'] = Pen(9).M(0, 4).L(2.25, 10).L(4.5, 5.2).L(6.75, 10).L(9, 4).Done();
    f[U'x'] = Pen(6).M(0, 4).L(6, 10).M(6, 4).L(0, 10).Done();
    f[U'y'] = Pen(6).M(0, 4).L(3.1, 10).M(6, 4).L(1.6, 13.4).Done();
    f[U'z'] = Pen(5.6).M(0, 4).L(5.6, 4).L(0, 10).L(5.6, 10).Done();
    f[U'ä'] = f[U'a'];
    AddUmlaut(f[U'ä'], 1.6, 4.4, 1.8);
    f[U'ö'] = f[U'o'];
    AddUmlaut(f[U'ö'], 1.8, 4.6, 1.8);
    f[U'ü'] = f[U'u'];
    AddUmlaut(f[U'ü'], 1.6, 4.4, 1.8);

    // Digits, all of one width so that numbers line up.
    f[U'0'] = Pen(7).Arc(3.5, 5, 3.5, 5, 0, 360).Done();
    f[U'1'] = Pen(7).M(1.2, 2.2).L(4.2, 0).L(4.2, 10).Done();
    f[U'2'] = Pen(7).Arc(3.5, 3.3, 3.3, 3.3, -165, 28).L(0, 10).L(7, 10).Done();
    f[U'3'] = Pen(7).Arc(3.4, 2.6, 3.0, 2.6, -160, 90).Arc(3.4, 7.4, 3.5, 2.6, -90, 160).M(2.6, 5.2).L(3.4, 5.2).Done();
    f[U'4'] = Pen(7).M(5.2, 10).L(5.2, 0).L(0, 7).L(7.2, 7).Done();
    f[U'5'] = Pen(7).M(6.6, 0).L(1.2, 0).L(0.6, 4.7).A(3.6, 6.9, 3.3, 3.1, -138, 155).Done();
    // The stem's arc ends at (6.6 - 6.4, 6.7) = (0.2, 6.7), which is the leftmost point of the
    // bowl, so the two meet without a kink. The '9' does the same on the right at (6.8, 3.3).
    // Changing one arc means changing the other.
    f[U'6'] = Pen(7).Arc(3.5, 6.7, 3.3, 3.3, 0, 360).Arc(6.6, 6.7, 6.4, 6.6, -100, -180).Done();
    f[U'7'] = Pen(7).M(0, 0).L(7, 0).L(2.6, 10).Done();
    f[U'8'] = Pen(7).Arc(3.5, 2.6, 2.9, 2.6, 0, 360).Arc(3.5, 7.4, 3.4, 2.6, 0, 360).Done();
    f[U'9'] = Pen(7).Arc(3.5, 3.3, 3.3, 3.3, 0, 360).Arc(0.4, 3.3, 6.4, 6.6, 0, 80).Done();

    f[U'.'] = Pen(0).Dot(0, 10).Done();
    f[U','] = Pen(0.6).M(0.6, 9.8).L(-0.4, 12).Done();
    f[U':'] = Pen(0).Dot(0, 5).Dot(0, 10).Done();
    f[U'!'] = Pen(0).M(0, 0).L(0, 6.8).Dot(0, 10).Done();
    f[U'-'] = Pen(3.6).M(0, 6.2).L(3.6, 6.2).Done();
    f[U'?'] = Pen(6).Arc(3, 2.8, 3, 2.8, -170, 60).L(3, 6.8).Dot(3, 10).Done();
    f[U'%'] = Pen(7).Arc(1.7, 2.3, 1.7, 2.3, 0, 360).Arc(5.3, 7.7, 1.7, 2.3, 0, 360).M(6.4, 0).L(0.6, 10).Done();
    f[U' '] = Pen(2.2).Done();
    return f;
}

// The table is built on the first call and then shared by all later ones, so pointers and
// references into it stay valid until the program ends.
const std::map<char32_t, Glyph>& Glyphs() {
    static const std::map<char32_t, Glyph> glyphs = BuildGlyphs();
    return glyphs;
}

// Turns UTF-8 bytes into code points: the lead byte tells how many bytes follow, and each of them
// adds six bits. For 'ä', bytes C3 A4, that is (3 << 6) | 0x24 = 228. The input is not validated;
// a sequence cut short by the end of the text yields the bits read so far.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        // Plain char may be signed, in which case bytes from 0x80 up would be negative and fail
        // the comparisons below.
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

constexpr double Gap = 2.4;  // units between the drawn extents of two letters

// A straight piece of centre line in pixels. For a dot, a and b are equal, so DistSegment has to
// cope with a segment of zero length.
struct Segment {
    Point a, b;
};

// Centre-line segments of the text in pixels, the text's left end at x and base line at y.
std::vector<Segment> LayOut(const std::string& utf8, double x, double baseline, const TextStyle& style, double* width) {
    // Walks the text with a pen in grid units and converts to pixels only when a point is emitted.
    // "HI" at size 20 has scale 2 and width (8 + 2.4 + 0) * 2 = 20.8. The width leaves out the
    // slant, and width may be null if the caller doesn't need it.
    const auto& glyphs = Glyphs();
    double scale = style.size / 10.0;
    double pen = 0.0;  // in units
    std::vector<Segment> segments;
    bool first = true;
    for (char32_t cp : DecodeUtf8(utf8)) {
        auto it = glyphs.find(cp);
        // An unknown character is skipped before the gap is added, so it leaves no hole, and one
        // at the start doesn't count as the first letter.
        if (it == glyphs.end()) continue;
        const Glyph& g = it->second;
        // The gap goes before each letter but the first, so none trails at the end of the width. A
        // space gets one on both sides: 2.4 + 2.2 + 2.4 = 7 units between its neighbours at zero
        // tracking.
        if (!first) pen += Gap + style.tracking * 10.0;
        first = false;
        for (const Polyline& line : g.lines) {
            auto map = [&](Point p) {
                // Height above the base line in pixels. The slant shifts in proportion to it, so
                // the base line stays put: with slant 0.2 and size 20 the cap line moves 4 pixels
                // right, while descenders, where this is negative, move left.
                double up = (10.0 - p.y) * scale;
                return Point{x + (pen + p.x) * scale + up * style.slant, baseline - up};
            };
            if (line.size() == 1) {
                Point p = map(line[0]);
                segments.push_back(Segment{p, p});
            }
            for (size_t i = 1; i < line.size(); ++i) segments.push_back(Segment{map(line[i - 1]), map(line[i])});
        }
        pen += g.width;
    }
    if (width) *width = pen * scale;
    return segments;
}

}  // namespace

double TextWidth(const std::string& utf8, const TextStyle& style) {
    double width = 0.0;
    // The position has no influence on the width, so the origin will do; the segments are
    // discarded.
    LayOut(utf8, 0.0, 0.0, style, &width);
    return width;
}

double StrokeField::At(int x, int y) const {
    int fx = x - x0, fy = y - y0;
    // Returning the cap here lets callers look at neighbouring pixels, as PaintText does for its
    // slope, without special cases at the border.
    if (fx < 0 || fy < 0 || fx >= width || fy >= height) return reach;
    return distance[static_cast<size_t>(fy) * width + fx];
}

StrokeField TextField(const std::string& utf8, double x, double baseline, const TextStyle& style, double reach) {
    std::vector<Segment> segments = LayOut(utf8, x, baseline, style, nullptr);
    StrokeField field;
    field.reach = reach;
    // An empty text, or one of spaces or unknown characters only, gives a field of width and
    // height 0, which PaintText tests for.
    if (segments.empty()) return field;
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (const Segment& s : segments) {
        for (Point p : {s.a, s.b}) {
            minX = std::fmin(minX, p.x);
            minY = std::fmin(minY, p.y);
            maxX = std::fmax(maxX, p.x);
            maxY = std::fmax(maxY, p.y);
        }
    }
    // The region is widened to whole pixels plus a margin. With points from 10.3 to 30.2 and reach
    // 6, x0 is 4 - 1 = 3 and the width 37 + 2 - 3 = 36.
    field.x0 = static_cast<int>(std::floor(minX - reach)) - 1;
    field.y0 = static_cast<int>(std::floor(minY - reach)) - 1;
    field.width = static_cast<int>(std::ceil(maxX + reach)) + 2 - field.x0;
    field.height = static_cast<int>(std::ceil(maxY + reach)) + 2 - field.y0;
    // Starting each pixel at reach is what caps the distances, since the loop below only ever
    // lowers them.
    field.distance.assign(static_cast<size_t>(field.width) * field.height, reach);
    for (const Segment& s : segments) {
        // Only pixels within reach of the segment can get a smaller value, so each segment visits
        // just its own box, not the whole region. The upper bounds are exclusive.
        int bx0 = static_cast<int>(std::floor(std::fmin(s.a.x, s.b.x) - reach)) - field.x0;
        int by0 = static_cast<int>(std::floor(std::fmin(s.a.y, s.b.y) - reach)) - field.y0;
        int bx1 = static_cast<int>(std::ceil(std::fmax(s.a.x, s.b.x) + reach)) - field.x0 + 1;
        int by1 = static_cast<int>(std::ceil(std::fmax(s.a.y, s.b.y) + reach)) - field.y0 + 1;
        if (bx0 < 0) bx0 = 0;
        if (by0 < 0) by0 = 0;
        if (bx1 > field.width) bx1 = field.width;
        if (by1 > field.height) by1 = field.height;
        for (int fy = by0; fy < by1; ++fy)
            for (int fx = bx0; fx < bx1; ++fx) {
                double d = DistSegment(field.x0 + fx + 0.5, field.y0 + fy + 0.5, s.a.x, s.a.y, s.b.x, s.b.y);
                double& slot = field.distance[static_cast<size_t>(fy) * field.width + fx];
                // Keeping the minimum merges the strokes into one shape, so joints and crossings
                // don't get painted twice.
                if (d < slot) slot = d;
            }
    }
    return field;
}

StrokeField CentredTextField(const std::string& utf8, double centreX, double baseline, const TextStyle& style,
                             double reach) {
    // The text is laid out twice, first for its width. As the width ignores the slant, an italic
    // text is centred at its base line and leans out to the right above it.
    return TextField(utf8, centreX - TextWidth(utf8, style) / 2.0, baseline, style, reach);
}

Mask StrokeMask(const StrokeField& field, double radius) {
    Mask mask(field.width, field.height);
    // The edge fades over one pixel: with radius 2, coverage is 1 at distance 1.5, 0.5 at 2 and 0
    // at 2.5. The field's reach must be at least radius + 0.5, or its capped distances would give
    // the whole region some coverage.
    for (size_t i = 0; i < mask.value.size(); ++i) mask.value[i] = Clamp(radius + 0.5 - field.distance[i], 0.0, 1.0);
    return mask;
}

// Paints from back to front: glow, shadow, outline, fill. Each layer covers part of the one
// before, so the order matters. The field must reach past radius plus outline, and further for a
// glow to fade out inside it. capHeight must not be 0, as it is a divisor.
void PaintText(Canvas& canvas, const StrokeField& field, const TextLook& look, double capTop, double capHeight) {
    if (field.width == 0) return;
    Mask body = StrokeMask(field, look.radius);
    Mask outer = StrokeMask(field, look.radius + look.outline);
    if (look.glow > 0.0) {
        Mask halo = BlurMask(outer, static_cast<int>(look.glowRadius / 2.0 + 0.5));
        AddMaskLight(canvas, halo, field.x0, field.y0, look.glowColor, look.glow);
    }
    if (look.shadow > 0.0) {
        Mask soft = BlurMask(outer, 1);
        // Rounded to whole pixels because the mask is moved as a block, right and down by the same
        // amount.
        int off = static_cast<int>(look.shadowOffset + 0.5);
        PaintMask(canvas, soft, field.x0 + off, field.y0 + off, [](int, int) { return Color{0, 0, 0.02}; },
                  look.shadow);
    }
    PaintMask(canvas, outer, field.x0, field.y0, [&](int, int) { return look.outlineColor; });
    // The fill: vertical gradient, lit on the upper side of each stroke like a rounded tube.
    for (int fy = 0; fy < field.height; ++fy)
        for (int fx = 0; fx < field.width; ++fx) {
            double m = body.value[static_cast<size_t>(fy) * field.width + fx];
            if (m <= 0.0) continue;
            int x = field.x0 + fx, y = field.y0 + fy;
            // Clamped because umlaut dots lie above the cap line and descenders below the base
            // line; they take the plain end colours.
            double t = Clamp((y + 0.5 - capTop) / capHeight, 0.0, 1.0);
            Color c = Mix(look.top, look.bottom, t);
            if (look.chrome) {
                double split = 0.52;
                // The colour jumps at the split on purpose. With capTop 100 and capHeight 20, row
                // 109 has t = 0.475 and is almost middle, while row 110 has t = 0.525 and is
                // almost lowerTop.
                c = t < split ? Mix(look.top, look.middle, t / split)
                              : Mix(look.lowerTop, look.bottom, (t - split) / (1.0 - split));
            }
            // Slope of the distance field upward: positive where the stroke's upper edge is near.
            double up = field.At(x, y - 1) - field.At(x, y + 1);
            double d = field.At(x, y) / (look.radius > 0.0 ? look.radius : 1.0);
            // The slope spans two pixels, so it is about 2 on the upper half of a level stroke and
            // halving brings it to 1. It is 0 on upright strokes, which keep their plain colour.
            // The last factor weakens the effect from 1 on the centre line to 0.7 at the stroke's
            // edge.
            double light = Clamp(up * 0.5, -1.0, 1.0) * (1.0 - d * 0.3);
            if (light > 0.0)
                c = Mix(c, Color{1, 1, 1}, light * look.shine);
            else
                c = Scale(c, 1.0 + light * look.shine * 0.6);
            Blend(canvas, x, y, c, m);
        }
}

void DrawTextCentred(Canvas& canvas, const std::string& utf8, double centreX, double baseline,
                     const TextStyle& style, const TextLook& look) {
    // Room for all layers: with the default look 2 + 1.5 + 0 + 4 = 7.5 pixels, or 13.5 with a
    // glow. The extra 4 leaves space for the soft edge and the shadow's blur.
    double reach = look.radius + look.outline + (look.glow > 0.0 ? look.glowRadius : 0.0) + 4.0;
    StrokeField field = CentredTextField(utf8, centreX, baseline, style, reach);
    PaintText(canvas, field, look, baseline - style.size, style.size);
}

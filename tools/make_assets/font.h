// The display font of the game's headings, buttons and digits.
//
// Glyphs are drawn with round-ended strokes along centre lines, designed on a grid whose cap
// height is 10 units (0 at the cap line, 10 on the base line, lower case from 4, descenders to
// 13.5). A text becomes a distance field of its centre lines, from which any weight, outline,
// glow or bevel follows. Covers A-Z, a-z, the German umlauts, digits and simple punctuation
// (. , : ! ? - %); other characters are left out.
#pragma once

#include <string>
#include <vector>

#include "tools/make_assets/canvas.h"

struct TextStyle {
    double size = 20.0;      // cap height in pixels
    double slant = 0.0;      // sideways shift per pixel of height, for italics
    double tracking = 0.0;   // extra space between letters, in cap heights
};

// Width in pixels of the text's centre lines from the first stroke to the last.
double TextWidth(const std::string& utf8, const TextStyle& style);

// For every pixel of a region, the distance from its centre to the nearest centre line of the
// text, capped at reach. Pixels are canvas coordinates; the region covers the text grown by
// reach.
struct StrokeField {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    double reach = 0.0;
    std::vector<double> distance;
    double At(int x, int y) const;  // reach outside the region
};

// The text with its left end at x and its base line at y.
StrokeField TextField(const std::string& utf8, double x, double baseline, const TextStyle& style, double reach);
// The same, centred on x.
StrokeField CentredTextField(const std::string& utf8, double centreX, double baseline, const TextStyle& style,
                             double reach);

// Coverage of strokes of the given radius (half the stroke width), as a mask over the field's
// region (mask (0, 0) is the field's (x0, y0)).
Mask StrokeMask(const StrokeField& field, double radius);

// Paints a text the way the game's headings look: a soft dark shadow, a dark outline, and a
// fill shaded from top colour to bottom colour with a glossy highlight along the strokes.
struct TextLook {
    double radius = 2.0;        // stroke half width
    double outline = 1.5;       // outline width around the stroke
    Color top{1, 1, 1};
    Color bottom{0.7, 0.7, 0.7};
    // Chrome: the fill runs from top to middle down to the cap's midline, then starts again at
    // lowerTop and runs to bottom, like polished metal reflecting a horizon.
    bool chrome = false;
    Color middle{0.8, 0.8, 0.8};
    Color lowerTop{0.4, 0.4, 0.4};
    Color outlineColor{0.02, 0.02, 0.06};
    double shine = 0.35;        // strength of the highlight along the upper side of strokes
    double shadow = 0.6;        // opacity of the drop shadow (0: none)
    double shadowOffset = 2.0;
    double glow = 0.0;          // strength of a coloured glow around the text (0: none)
    Color glowColor{0.3, 0.6, 1.0};
    double glowRadius = 6.0;
};
// The fill's gradient spans the cap height from capTop down.
void PaintText(Canvas& canvas, const StrokeField& field, const TextLook& look, double capTop, double capHeight);

// Shortcut: a centred text in one call.
void DrawTextCentred(Canvas& canvas, const std::string& utf8, double centreX, double baseline,
                     const TextStyle& style, const TextLook& look);

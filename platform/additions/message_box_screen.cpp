/*
 * Works out a message box's layout, paints it and turns keys and clicks into an answer code.
 * Layout, hit testing and painting share one set of measurements in picture pixels plus a whole
 * scale and an output offset, so a button is hit exactly where it is drawn. Place has to run again
 * whenever the picture's size or position changes, because Button, ButtonAt and Draw use what it
 * last computed. Input alters only the focus, hover and pressed indices; Look exposes these, and a
 * caller compares them to decide on a redraw. The backdrop is a separate step that overwrites the
 * whole output, so it goes before Draw.
 */
#include "platform/additions/message_box_screen.h"

#include <algorithm>
#include <cstddef>

#include "platform/soft/display/font.h"
#include "platform/soft/display/pixel_format.h"
#include "platform/window.h"

namespace {

// The panel, in pixels of the game's picture: a frame, the title bar, the text, the buttons
// in a row at the bottom.
constexpr int32_t Frame = 2;
constexpr int32_t TitleHeight = 24;
constexpr int32_t TitleInset = 8;  // caption from the title bar's left end
// Used around the text, between text and buttons, below the buttons, and on both sides of a label
// inside its button.
constexpr int32_t Padding = 16;
constexpr int32_t LineHeight = 18;
constexpr int32_t ButtonHeight = 26;
constexpr int32_t ButtonMinWidth = 88;
constexpr int32_t ButtonGap = 16;
// Wins over Margin: on a picture narrower than 336 pixels the panel stays this wide and the free
// border shrinks.
constexpr int32_t MinWidth = 288;
constexpr int32_t MaxWidth = 600;
constexpr int32_t Margin = 24;  // kept free around the panel on the picture

// The game's colours: deep blue space, light blue lines, white text, yellow for the focus.
constexpr uint32_t FrameColor = 0x5A82FF;
constexpr uint32_t TitleColor = 0x1E3CA0;
constexpr uint32_t TitleTextColor = 0xFFFFFF;
constexpr uint32_t BodyColor = 0x0A0E2A;
constexpr uint32_t BodyTextColor = 0xE6E6F0;
constexpr uint32_t ButtonFace = 0x1A2668;
constexpr uint32_t HoverFace = 0x2E4CC4;
constexpr uint32_t PressedFace = 0x0E1640;
constexpr uint32_t ButtonBorder = 0x5A82FF;
constexpr uint32_t FocusColor = 0xFFD23C;
constexpr uint32_t LabelColor = 0xFFFFFF;

// One byte is one character cell, which holds because the texts are Latin-1 and the font has a
// fixed width.
int32_t TextWidth(const std::string& text) {
    return static_cast<int32_t>(text.size()) * FontCellWidth;
}

// The text in lines of at most columns characters: each of its lines on its own, broken at
// the last blank that fits, a word longer than a line cut where the line ends.
std::vector<std::string> Wrap(const std::string& text, size_t columns) {
    // With 7 columns "one two three" gives "one two" and "three": 3 + 1 + 3 still fits, 7 + 1 + 5
    // does not. columns must be at least 1, since cutting a long word by 0 characters would never
    // end. An empty text still yields one empty line.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= text.size()) {
        // Without a further line end, find gives npos and min turns that into the text's end. The
        // loops run while at and word are <= their ends, so an empty last line or piece is still
        // taken.
        size_t end = std::min(text.find('\n', at), text.size());
        std::string line;
        bool first = true;
        size_t word = at;
        while (word <= end) {
            size_t blank = std::min(text.find(' ', word), end);
            std::string piece = text.substr(word, blank - word);
            word = blank + 1;
            if (!first) {
                if (line.size() + 1 + piece.size() <= columns) {
                    line += ' ';
                    line += piece;
                    continue;
                }
                lines.push_back(line);
            }
            first = false;
            // Only the excess is cut off: with 4 columns "abcdefghij" pushes "abcd" and "efgh",
            // and "ij" stays open so that the next word can join it.
            for (; piece.size() > columns; piece.erase(0, columns))
                lines.push_back(piece.substr(0, columns));
            line = piece;
        }
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Borrows the pixels, which must hold width * height entries with no gap between rows. Outline and
// Text paint through Fill, so its clipping covers them too.
struct Canvas {
    std::vector<uint32_t>& pixels;
    int32_t width;
    int32_t height;

    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
        for (int32_t row = std::max(y, 0); row < std::min(y + h, height); ++row)
            for (int32_t col = std::max(x, 0); col < std::min(x + w, width); ++col)
                pixels[static_cast<size_t>(row) * static_cast<size_t>(width) +
                       static_cast<size_t>(col)] = color;
    }

    void Outline(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t color) {
        Fill(x, y, w, thickness, color);
        Fill(x, y + h - thickness, w, thickness, color);
        Fill(x, y, thickness, h, color);
        Fill(x + w - thickness, y, thickness, h, color);
    }

    void Text(int32_t x, int32_t y, const std::string& text, uint32_t color) {
        // Taken as unsigned char so that Latin-1 letters above 127 do not turn negative on their
        // way to the glyph lookup. In a glyph row the highest bit is the leftmost pixel.
        for (unsigned char c : text) {
            const uint8_t* rows = GlyphRows(c);
            for (int32_t row = 0; row < FontCellHeight; ++row)
                for (int32_t col = 0; col < FontCellWidth; ++col)
                    if (rows[row] & (0x80 >> col)) Fill(x + col, y + row, 1, 1, color);
            x += FontCellWidth;
        }
    }
};

}  // namespace

MessageBoxScreen::MessageBoxScreen(const std::string& caption, const std::string& text,
                                   uint32_t buttons)
    : captionText(caption) {
    // Windows line ends and tabs, as a desktop box would take them.
    for (char c : text)
        if (c != '\r') bodyText += c == '\t' ? ' ' : c;
    // labels and answers run in parallel and must keep the same length and order; Answer looks up
    // one by an index found in the other.
    if (buttons == MB_YESNO) {
        labels = {"Ja", "Nein"};
        answers = {IDYES, IDNO};
    } else {
        labels = {"OK"};
        answers = {IDOK};
    }
    // Comes last because the layout needs the labels and the body text. It gives the box valid
    // measurements before a caller places it.
    Place({0, 0, BoxPictureWidth, BoxPictureHeight}, BoxPictureWidth, BoxPictureHeight);
}

void MessageBoxScreen::Place(BoxRect picture, int32_t pictureWidth, int32_t pictureHeight) {
    // Both sizes are divisors in the scale below, so zero or less is raised to 1.
    pictureWidth = std::max(pictureWidth, 1);
    pictureHeight = std::max(pictureHeight, 1);
    buttonWidth = ButtonMinWidth;
    for (const std::string& label : labels)
        buttonWidth = std::max(buttonWidth, TextWidth(label) + 2 * Padding);
    int32_t buttonsWidth = ButtonCount() * buttonWidth + (ButtonCount() - 1) * ButtonGap;
    int32_t sides = 2 * (Frame + Padding);
    // The upper limit for the panel. Having MinWidth among the candidates also keeps the clamp
    // below valid, whose lower bound must not exceed its upper one. An 800 pixel picture gives
    // min(600, 752) = 600, which leaves 564 for the text.
    int32_t widest = std::max({MinWidth, buttonsWidth + sides,
                               std::min(MaxWidth, pictureWidth - 2 * Margin)});

    lines = Wrap(bodyText, static_cast<size_t>(std::max(1, (widest - sides) / FontCellWidth)));
    int32_t content = buttonsWidth;
    for (const std::string& line : lines) content = std::max(content, TextWidth(line));
    // The caption has its own, smaller inset. Once sides is added, this comes to the caption's
    // width plus 2 * (Frame + TitleInset), the same room that the cut of the title below allows
    // for.
    content = std::max(content, TextWidth(captionText) + 2 * TitleInset - 2 * Padding);
    width = std::clamp(content + sides, MinWidth, widest);
    title = captionText.substr(
        0, static_cast<size_t>(std::max(0, (width - 2 * (Frame + TitleInset)) / FontCellWidth)));

    // Lines that do not fit on the picture are left out.
    int32_t fixed = 2 * Frame + TitleHeight + 3 * Padding + ButtonHeight;
    // On a 600 pixel high picture fixed is 102, so (600 - 48 - 102) / 18 = 25 lines fit. At least
    // one line is kept, even where the panel then exceeds the picture.
    int32_t room = std::max(1, (pictureHeight - 2 * Margin - fixed) / LineHeight);
    if (static_cast<int32_t>(lines.size()) > room) lines.resize(static_cast<size_t>(room));
    height = fixed + static_cast<int32_t>(lines.size()) * LineHeight;

    // The picture's own scale to the nearest whole factor (1.8 on a 1080p screen gives 2), so that
    // the box looks as large as the game around it, the font still sharp; smaller where the panel
    // would not fit on the picture so.
    int64_t byWidth = (int64_t{picture.width} * 2 + pictureWidth) / (int64_t{pictureWidth} * 2);
    int64_t byHeight = (int64_t{picture.height} * 2 + pictureHeight) / (int64_t{pictureHeight} * 2);
    int64_t nearest = std::min(byWidth, byHeight);
    // A 1200x900 picture of an 800x600 game rounds 1.5 up to 2; a panel 462 high would then need
    // 924, so the factor drops to 1.
    while (nearest > 1 && (width * nearest > picture.width || height * nearest > picture.height))
        --nearest;
    // A picture shown at less than half size rounds to 0, but Draw divides by scale, so 1 is the
    // least. The panel may then overhang the picture, and left or top may become negative; Draw
    // clips that.
    scale = static_cast<int32_t>(std::max<int64_t>(1, nearest));
    left = picture.x + (picture.width - width * scale) / 2;
    top = picture.y + (picture.height - height * scale) / 2;
}

BoxRect MessageBoxScreen::Panel() const { return {left, top, width * scale, height * scale}; }

BoxRect MessageBoxScreen::ButtonInPanel(int32_t index) const {
    // Must be the same sum as in Place, which sized the panel for it. Two buttons of 88 take 192;
    // in a panel 288 wide they start at 48 and 152.
    int32_t buttonsWidth = ButtonCount() * buttonWidth + (ButtonCount() - 1) * ButtonGap;
    return {(width - buttonsWidth) / 2 + index * (buttonWidth + ButtonGap),
            height - Frame - Padding - ButtonHeight, buttonWidth, ButtonHeight};
}

BoxRect MessageBoxScreen::Button(int32_t index) const {
    BoxRect at = ButtonInPanel(index);
    return {left + at.x * scale, top + at.y * scale, at.width * scale, at.height * scale};
}

int32_t MessageBoxScreen::ButtonAt(int32_t x, int32_t y) const {
    for (int32_t i = 0; i < ButtonCount(); ++i)
        if (Button(i).Contains(x, y)) return i;
    return -1;
}

int32_t MessageBoxScreen::Answer(int32_t button) const {
    return answers[static_cast<size_t>(button)];
}

void MessageBoxScreen::MoveFocus(int32_t step) {
    // The count is added first because % keeps the sign in C++: one step back from button 0 of 2
    // gives (0 - 1 + 2) % 2 = 1. A single button keeps the focus.
    focus = (focus + step + ButtonCount()) % ButtonCount();
}

int32_t MessageBoxScreen::KeyDown(BoxKey key) {
    // With a lone OK button there is nothing to refuse, so J, N and Escape all give IDOK. Moving
    // the focus returns 0, which tells the caller to go on.
    bool question = ButtonCount() > 1;
    switch (key) {
    case BoxKey::Return:
    case BoxKey::Space: return Answer(focus);
    case BoxKey::J: return question ? IDYES : IDOK;
    case BoxKey::N:
    case BoxKey::Escape: return question ? IDNO : IDOK;
    case BoxKey::Tab:
    case BoxKey::Right:
    case BoxKey::Down: MoveFocus(1); return 0;
    case BoxKey::ShiftTab:
    case BoxKey::Left:
    case BoxKey::Up: MoveFocus(-1); return 0;
    }
    return 0;
}

void MessageBoxScreen::PointerAt(int32_t x, int32_t y) { hover = ButtonAt(x, y); }

void MessageBoxScreen::PointerLeft() { hover = -1; }

void MessageBoxScreen::ButtonDown(int32_t x, int32_t y) {
    hover = ButtonAt(x, y);
    if (hover < 0) return;
    // Only remembers the press; the answer waits for ButtonUp. The focus moves along, so a click
    // that is dragged off still leaves the focus on this button.
    pressed = hover;
    focus = hover;
}

int32_t MessageBoxScreen::ButtonUp(int32_t x, int32_t y) {
    hover = ButtonAt(x, y);
    // The press is forgotten whatever the outcome, so a later release cannot answer with it.
    // Testing held >= 0 matters because a release off the buttons with no press has both values at
    // -1, which would otherwise match and index answers with -1.
    int32_t held = pressed;
    pressed = -1;
    return held >= 0 && held == hover ? Answer(held) : 0;
}

std::vector<uint32_t> MessageBoxScreen::PanelPicture() const {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    Canvas canvas{pixels, width, height};
    // Painted from back to front: the body leaves a border of Frame pixels of this first fill
    // showing, and the title bar then covers the body's top.
    canvas.Fill(0, 0, width, height, FrameColor);
    canvas.Fill(Frame, Frame, width - 2 * Frame, height - 2 * Frame, BodyColor);
    canvas.Fill(Frame, Frame, width - 2 * Frame, TitleHeight, TitleColor);
    canvas.Text(Frame + TitleInset, Frame + (TitleHeight - FontCellHeight) / 2, title,
                TitleTextColor);
    int32_t y = Frame + TitleHeight + Padding;
    for (const std::string& line : lines) {
        canvas.Text(Frame + Padding, y, line, BodyTextColor);
        y += LineHeight;
    }
    for (int32_t i = 0; i < ButtonCount(); ++i) {
        BoxRect at = ButtonInPanel(i);
        // Dragging off a held button shows it raised again, in line with ButtonUp, which would not
        // answer there.
        bool down = pressed == i && hover == i;
        uint32_t face = down ? PressedFace : hover == i ? HoverFace : ButtonFace;
        canvas.Fill(at.x, at.y, at.width, at.height, face);
        if (focus == i)
            canvas.Outline(at.x, at.y, at.width, at.height, 2, FocusColor);
        else
            canvas.Outline(at.x, at.y, at.width, at.height, 1, ButtonBorder);
        const std::string& label = labels[static_cast<size_t>(i)];
        int32_t shift = down ? 1 : 0;
        canvas.Text(at.x + (at.width - TextWidth(label)) / 2 + shift,
                    at.y + (at.height - FontCellHeight) / 2 + shift, label, LabelColor);
    }
    return pixels;
}

void MessageBoxScreen::Draw(uint32_t* pixels, int32_t outputWidth, int32_t outputHeight,
                            int32_t pitch) const {
    std::vector<uint32_t> panel = PanelPicture();
    // Clipped to the output before the loops, so y - top and x - left are never negative and the
    // divisions by scale pick a valid panel pixel. At scale 2, output rows top and top + 1 both
    // read panel row 0.
    int32_t fromY = std::max(top, 0), toY = std::min(top + height * scale, outputHeight);
    int32_t fromX = std::max(left, 0), toX = std::min(left + width * scale, outputWidth);
    for (int32_t y = fromY; y < toY; ++y) {
        const uint32_t* source =
            panel.data() + static_cast<size_t>((y - top) / scale) * static_cast<size_t>(width);
        uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        for (int32_t x = fromX; x < toX; ++x) row[x] = source[(x - left) / scale];
    }
}

void DrawBoxBackdrop(const PresentedFrame* frame, BoxRect picture, uint32_t* pixels,
                     int32_t outputWidth, int32_t outputHeight, int32_t pitch) {
    // Clears outputWidth pixels a row, not pitch, so padding at a row's end is left untouched.
    // This also makes the bars around the picture black.
    for (int32_t y = 0; y < outputHeight; ++y)
        std::fill_n(pixels + static_cast<ptrdiff_t>(y) * pitch, outputWidth, 0u);
    if (!frame || frame->width <= 0 || frame->height <= 0 || picture.width <= 0 ||
        picture.height <= 0)
        return;
    std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * 3);
    // The source row now held in rgb; -1 matches no row, so the first one is converted. An
    // enlarged picture repeats source rows: 600 rows shown on 1080 map y = 0 and 1 to row 0 and y
    // = 2 to row 1, and row 0 is converted once.
    int32_t converted = -1;
    int32_t fromY = std::max(picture.y, 0);
    int32_t toY = std::min(picture.y + picture.height, outputHeight);
    int32_t fromX = std::max(picture.x, 0);
    int32_t toX = std::min(picture.x + picture.width, outputWidth);
    for (int32_t y = fromY; y < toY; ++y) {
        int32_t sourceY = static_cast<int32_t>(int64_t{y - picture.y} * frame->height /
                                               picture.height);
        if (sourceY != converted) {
            FrameRowToRgb(*frame, sourceY, rgb.data());
            converted = sourceY;
        }
        uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        for (int32_t x = fromX; x < toX; ++x) {
            // The division comes before the factor 3, so that at lands on the first byte of a
            // pixel's three. The 64-bit product keeps large sizes from overflowing.
            size_t at = static_cast<size_t>(int64_t{x - picture.x} * frame->width /
                                            picture.width) * 3;
            // Half as bright: the box stands out, the game stays recognisable behind it.
            row[x] = uint32_t{rgb[at]} >> 1 << 16 | uint32_t{rgb[at + 1]} >> 1 << 8 |
                     uint32_t{rgb[at + 2]} >> 1;
        }
    }
}

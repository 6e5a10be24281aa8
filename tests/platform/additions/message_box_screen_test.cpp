// The message box that the game draws itself: where the panel and its buttons lie for each fit
// of the picture in the window, how the text is wrapped, what the panel shows (caption, text,
// umlauts, buttons, focus, pointer, a held button), what keys and clicks answer, the scaled
// drawing and the dimmed backdrop; and the UTF-8 texts of the backend's seam back in Latin-1.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/soft/display/font.h"
#include "platform/soft/kernel/latin1.h"
#include "platform/additions/message_box_screen.h"
#include "platform/additions/presentation.h"
#include "platform/window.h"

namespace {

// Pixels lie row by row with no gap between rows, so width is also the step from one row to the
// next. The vector belongs to the Picture, so one taken earlier keeps the old look when the box
// changes, and a test has to take a new one to see the change.
struct Picture {
    std::vector<uint32_t> pixels;
    int32_t width;
    int32_t height;
    // There is no range check: x and y must lie inside the picture. TextAt tests its whole
    // rectangle before the first call for this reason.
    uint32_t At(int32_t x, int32_t y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)];
    }
};

Picture PanelOf(const MessageBoxScreen& box) {
    return {box.PanelPicture(), box.PanelWidth(), box.PanelHeight()};
}

// The highest bit of a glyph row is its leftmost pixel: column 0 tests 0x80, column 7 tests 0x01.
bool Ink(uint8_t character, int32_t column, int32_t row) {
    return GlyphRows(character)[row] & (0x80 >> column);
}

// Whether the text is drawn with its top-left corner at (x, y): every ink pixel of its glyphs
// in one colour, every other pixel of their cells in another.
bool TextAt(const Picture& picture, int32_t x, int32_t y, const std::string& text) {
    int32_t width = static_cast<int32_t>(text.size()) * FontCellWidth;
    // This must come before the pixel loops, since At would read outside the vector. It also lets
    // FindText try every x without working out where the text still fits.
    if (x < 0 || y < 0 || x + width > picture.width || y + FontCellHeight > picture.height)
        return false;
    // The two colours are learned from the picture, not given: the first pixel of each kind sets
    // its colour and all later ones must match it. So the tests hold whatever colours the panel
    // uses.
    std::optional<uint32_t> ink, paper;
    for (size_t i = 0; i < text.size(); ++i)
        for (int32_t row = 0; row < FontCellHeight; ++row)
            for (int32_t column = 0; column < FontCellWidth; ++column) {
                uint32_t pixel =
                    picture.At(x + static_cast<int32_t>(i) * FontCellWidth + column, y + row);
                // The cast keeps umlauts right where char is signed: 0xF6 would otherwise arrive
                // as a negative number.
                bool inked = Ink(static_cast<uint8_t>(text[i]), column, row);
                std::optional<uint32_t>& wanted = inked ? ink : paper;
                const std::optional<uint32_t>& other = inked ? paper : ink;
                if (!wanted) {
                    // Ink and paper in the same colour would make any flat area match any text, so
                    // the second colour found must differ from the first.
                    if (other == pixel) return false;
                    wanted = pixel;
                }
                if (*wanted != pixel) return false;
            }
    // Both colours must have been seen. An empty text runs through no pixel and so counts as not
    // drawn; callers cannot look for an empty line this way.
    return ink && paper && *ink != *paper;
}

// Every place where the text is drawn.
std::vector<std::pair<int32_t, int32_t>> FindText(const Picture& picture,
                                                  const std::string& text) {
    // Places come from top to bottom, and from left to right within a row. A text is also found
    // inside a longer one, so a test that wants exactly one place needs a label that occurs in
    // neither the caption nor the lines.
    std::vector<std::pair<int32_t, int32_t>> found;
    for (int32_t y = 0; y + FontCellHeight <= picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            if (TextAt(picture, x, y, text)) found.push_back({x, y});
    return found;
}

// Only the size of inner counts; its own x and y are ignored. An odd remainder goes to the right
// and the bottom: 301 pixels in 800 leave 249 on the left and 250 on the right.
BoxRect Centred(const BoxRect& inner, const BoxRect& outer) {
    return {outer.x + (outer.width - inner.width) / 2, outer.y + (outer.height - inner.height) / 2,
            inner.width, inner.height};
}

// A button's rectangle in the panel's own pixels.
BoxRect InPanel(const MessageBoxScreen& box, int32_t button) {
    // Button and Panel answer in output pixels, while the panel's picture is unscaled. At scale 2,
    // a button 40 output pixels from the panel's left edge starts at column 20 of the picture.
    // Some tests come here without calling Place, so the box needs a layout and a scale other than
    // 0 from its construction on.
    BoxRect at = box.Button(button);
    BoxRect panel = box.Panel();
    int32_t k = box.Scale();
    return {(at.x - panel.x) / k, (at.y - panel.y) / k, at.width / k, at.height / k};
}

// Halves are rounded down, so the point lies inside any rectangle at least one pixel wide and
// high.
std::pair<int32_t, int32_t> Middle(const BoxRect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The panel takes the picture's scale to the nearest whole factor, as large as the game looks
// around it, but never so large that it leaves the picture.
TEST(MessageBoxScreen, ThePanelIsCentredOnThePictureAndScaledByTheNearestWholeFactor) {
    // There are no blanks in it, so it can be broken only by cutting: 3200 characters at 70 a line
    // would be 46 lines.
    const std::string manyLines(40 * 80, 'x');  // as many lines as the picture has room for
    struct Case {
        int32_t outputWidth, outputHeight;
        int32_t scale;
        // The case does not own the text; manyLines is declared before the table and outlives it.
        const std::string* text = nullptr;  // the question's own when null
    };
    // The scale is that of the fitted picture, not of the window: 1280 x 720 is held back by its
    // height, 720 / 600 = 1.2. Both cases with many lines need a panel more than 540 pixels high,
    // because 1080 / 2 and 2160 / 4 are both 540; at scale 3 a picture 2160 high has room for 720.
    const Case cases[] = {
        {800, 600, 1},
        {640, 480, 1},    // 0.8 times
        {1280, 720, 1},   // 1.2 times
        {1366, 768, 1},   // 1.28 times
        {1200, 900, 2},   // 1.5 times
        {1600, 1200, 2},
        {1920, 1080, 2},  // 1.8 times, with bars on the sides
        {1920, 1200, 2},
        {2560, 1440, 2},  // 2.4 times
        {2560, 1600, 3},  // 2.67 times
        {3840, 2160, 4},  // 3.6 times
        {1920, 1080, 1, &manyLines},  // twice its height would leave the picture
        {3840, 2160, 3, &manyLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outputWidth) + " x " + std::to_string(c.outputHeight) +
                     (c.text ? ", many lines" : ""));
        MessageBoxScreen box("Soundkarte gefunden", c.text ? *c.text : "Sound aktivieren ?",
                             MB_YESNO);
        PictureRect fit = FitPicture(c.outputWidth, c.outputHeight, 800, 600);
        const BoxRect picture = {fit.x, fit.y, fit.width, fit.height};
        // Place comes before every question about position, since scale, panel and buttons all
        // follow from the picture's rectangle.
        box.Place(picture, 800, 600);
        EXPECT_EQ(box.Scale(), c.scale);
        BoxRect panel = box.Panel();
        EXPECT_EQ(panel.width, box.PanelWidth() * c.scale);
        EXPECT_EQ(panel.height, box.PanelHeight() * c.scale);
        // Not a comparison of the panel with itself: Centred takes only its size and works out the
        // position anew from the picture.
        EXPECT_EQ(panel, Centred(panel, picture));
        EXPECT_LE(panel.height, picture.height);
        ASSERT_EQ(box.ButtonCount(), 2);
        BoxRect yes = box.Button(0), no = box.Button(1);
        for (const BoxRect& button : {yes, no}) {
            EXPECT_TRUE(panel.Contains(button.x, button.y));
            // The last pixel that belongs to the button is at x + width - 1; the right and bottom
            // edges themselves are already outside, as the check between the buttons below relies
            // on.
            EXPECT_TRUE(panel.Contains(button.x + button.width - 1, button.y + button.height - 1));
        }
        EXPECT_EQ(yes.y, no.y) << "in one row";
        EXPECT_LT(yes.x + yes.width, no.x) << "Ja left of Nein, apart";
        // The space left of Ja must equal the space right of Nein, which centres the two buttons
        // as a group.
        EXPECT_EQ(yes.x - panel.x, panel.x + panel.width - (no.x + no.width)) << "centred";
        auto [x, y] = Middle(no);
        EXPECT_EQ(box.ButtonAt(x, y), 1);
        EXPECT_EQ(box.ButtonAt(yes.x, yes.y), 0);
        EXPECT_EQ(box.ButtonAt(yes.x + yes.width, y), -1) << "between the buttons";
        EXPECT_EQ(box.ButtonAt(panel.x + 1, panel.y + 1), -1);
        EXPECT_EQ(box.ButtonAt(picture.x, picture.y), -1);
    }
}

TEST(MessageBoxScreen, TextIsWrappedPerLineAndAtBlanksToFitThePanel) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    // The first line, up to and including "eine", is exactly 70 characters long, so it shows that
    // a full line is not broken too early. The case after it has "einen" there, which would make
    // 71, and the whole word moves down.
    const std::string lorem =
        "Die Grafikkarte kann den verlangten Modus nicht darstellen, bitte eine andere "
        "Aufloesung waehlen und das Spiel noch einmal starten.";
    // 100 characters are cut into 70 and 30. The word starts on a fresh line and does not fill up
    // the rest of the line that holds "Ab".
    const std::string longWord(100, 'x');
    // An empty text still yields one empty line, and an empty line in the middle is kept. A
    // carriage return with its line feed ends one line, not two, and a tab becomes a blank.
    const Case cases[] = {
        {"one short line", "Sound aktivieren ?", {"Sound aktivieren ?"}},
        {"nothing", "", {""}},
        {"its own lines", "Erste Zeile\nZweite\n\nVierte", {"Erste Zeile", "Zweite", "", "Vierte"}},
        {"Windows line ends and a tab", "Eins\r\nZwei\tDrei", {"Eins", "Zwei Drei"}},
        // 70 characters a line on the widest panel.
        {"a long line at its blanks, a full line kept whole",
         lorem,
         {"Die Grafikkarte kann den verlangten Modus nicht darstellen, bitte eine",
          "andere Aufloesung waehlen und das Spiel noch einmal starten."}},
        {"one more character goes to the next line",
         "Die Grafikkarte kann den verlangten Modus nicht darstellen, bitte einen Modus",
         {"Die Grafikkarte kann den verlangten Modus nicht darstellen, bitte",
          "einen Modus"}},
        {"a word longer than a line is cut", "Ab " + longWord,
         {"Ab", longWord.substr(0, 70), longWord.substr(70)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxScreen box("Fehler", c.text, MB_OK);
        EXPECT_EQ(box.Lines(), c.lines);
        // The text must leave at least 36 of the panel's own pixels free, both sides taken
        // together.
        for (const std::string& line : box.Lines())
            EXPECT_LE(static_cast<int32_t>(line.size()) * FontCellWidth, box.PanelWidth() - 36);
        EXPECT_LE(box.PanelWidth(), 800);
    }
    // On a picture with no room for so many lines, those that do not fit are left out.
    std::string many;
    for (int i = 0; i < 60; ++i) many += "Zeile\n";
    // Place is not called here, so the limit on the lines must already hold when the box is
    // constructed.
    MessageBoxScreen box("Fehler", many, MB_OK);
    EXPECT_LT(box.Lines().size(), 60u);
    EXPECT_LE(box.PanelHeight(), 600);
}

TEST(MessageBoxScreen, ThePanelShowsCaptionTextAndButtonsInTheBuiltInFont) {
    struct Case {
        const char* what;
        std::string caption;
        std::string text;
        uint32_t buttons;
        // In the order of the button numbers: the index here is the one passed to InPanel.
        std::vector<std::string> labels;
    };
    // The umlauts are Latin-1 bytes. A literal is split after the escape where the next letter is
    // also a hex digit: without the split, \xF6 would swallow the two f of "ffnen". \xC4rger needs
    // none, as r is no hex digit.
    const Case cases[] = {
        {"the sound question", "Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO,
         {"Ja", "Nein"}},
        {"umlauts", "Fehler", "Kann Grafikbildschirm nicht \xF6" "ffnen", MB_OK, {"OK"}},
        {"two lines, sharp s and capital umlauts",
         "Gr\xFC\xDF" "e",
         "\xC4rger\n\xD6l und \xDC" "bel",
         MB_OK,
         {"OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxScreen box(c.caption, c.text, c.buttons);
        Picture panel = PanelOf(box);
        auto caption = FindText(panel, c.caption);
        // An ASSERT and not an EXPECT, because the first place is read below and an empty list has
        // none. It ends the whole test, so the cases after it do not run.
        ASSERT_EQ(caption.size(), 1u);
        // Empty for the first line, which has no line above it to be compared with.
        std::optional<std::pair<int32_t, int32_t>> previous;
        for (const std::string& line : box.Lines()) {
            // None of the cases has an empty line, which FindText could never find.
            auto found = FindText(panel, line);
            ASSERT_EQ(found.size(), 1u) << line;
            EXPECT_LT(caption[0].second + FontCellHeight, found[0].second) << "below the title";
            if (previous) {
                EXPECT_EQ(found[0].first, previous->first) << "lines start one below the other";
                EXPECT_GE(found[0].second, previous->second + FontCellHeight);
            }
            previous = found[0];
        }
        for (size_t i = 0; i < c.labels.size(); ++i) {
            auto found = FindText(panel, c.labels[i]);
            ASSERT_EQ(found.size(), 1u) << c.labels[i];
            BoxRect button = InPanel(box, static_cast<int32_t>(i));
            EXPECT_TRUE(button.Contains(found[0].first, found[0].second)) << c.labels[i];
            // The label's place in the picture must equal the centred one to the pixel, odd
            // remainders included, so the drawing has to round as Centred does.
            EXPECT_EQ(Centred({0, 0, static_cast<int32_t>(c.labels[i].size()) * FontCellWidth,
                               FontCellHeight},
                              button),
                      (BoxRect{found[0].first, found[0].second,
                               static_cast<int32_t>(c.labels[i].size()) * FontCellWidth,
                               FontCellHeight}))
                << c.labels[i] << " centred on its button";
        }
    }
    // A caption too long for the widest panel is cut at its end.
    std::string caption(200, 'C');
    MessageBoxScreen box(caption, "Text", MB_OK);
    // Title gives the caption as it is shown; it must be the start of the full one, with nothing
    // put in place of the part cut off.
    EXPECT_EQ(box.Title(), caption.substr(0, box.Title().size()));
    EXPECT_LT(box.Title().size(), caption.size());
    // The caption is one letter repeated, so if one C more were drawn than Title reports, the
    // title would be found twice, one cell apart.
    EXPECT_EQ(FindText(PanelOf(box), box.Title()).size(), 1u);
}

// The pixel just inside a button's corner (its border) and one inside its face.
uint32_t Border(const MessageBoxScreen& box, int32_t button) {
    BoxRect at = InPanel(box, button);
    return PanelOf(box).At(at.x, at.y);
}
uint32_t Face(const MessageBoxScreen& box, int32_t button) {
    // Three pixels in from the corner must be past the border and still clear of the label;
    // otherwise the comparisons of face colours would look at the wrong thing.
    BoxRect at = InPanel(box, button);
    return PanelOf(box).At(at.x + 3, at.y + 3);
}

TEST(MessageBoxScreen, FocusPointerAndAHeldButtonAreShown) {
    MessageBoxScreen box("Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO);
    // The fields are focus, hover and pressed, each a button number, or -1 for none. The focus
    // starts on the first button.
    EXPECT_EQ(box.Look(), (BoxLook{0, -1, -1}));
    // These colours are taken before anything changes and serve as the reference for the rest of
    // the test, whose steps build on one another.
    uint32_t focusedBorder = Border(box, 0), plainBorder = Border(box, 1);
    uint32_t plainFace = Face(box, 0);
    EXPECT_NE(focusedBorder, plainBorder);
    EXPECT_EQ(Face(box, 1), plainFace);

    // A return of 0 means that the key has not answered the question and the box stays open.
    EXPECT_EQ(box.KeyDown(BoxKey::Tab), 0);
    EXPECT_EQ(box.Look(), (BoxLook{1, -1, -1}));
    EXPECT_EQ(Border(box, 0), plainBorder);
    EXPECT_EQ(Border(box, 1), focusedBorder) << "the focus went to Nein";

    auto [yesX, yesY] = Middle(box.Button(0));
    box.PointerAt(yesX, yesY);
    // Hovering leaves the focus where it is: the pointer is on Ja while Nein keeps the focus.
    EXPECT_EQ(box.Look(), (BoxLook{1, 0, -1}));
    uint32_t hoverFace = Face(box, 0);
    EXPECT_NE(hoverFace, plainFace);
    EXPECT_EQ(Face(box, 1), plainFace);

    // Held down: its own face, the label one pixel down and right, and the focus with it.
    auto label = FindText(PanelOf(box), "Ja");
    box.ButtonDown(yesX, yesY);
    // Pressing moves the focus from Nein to Ja at once, before any release.
    EXPECT_EQ(box.Look(), (BoxLook{0, 0, 0}));
    EXPECT_NE(Face(box, 0), hoverFace);
    EXPECT_NE(Face(box, 0), plainFace);
    auto pressedLabel = FindText(PanelOf(box), "Ja");
    ASSERT_EQ(label.size(), 1u);
    ASSERT_EQ(pressedLabel.size(), 1u);
    // The shift is one pixel of the panel's own picture, so it grows with the scale on the screen.
    EXPECT_EQ(pressedLabel[0], std::make_pair(label[0].first + 1, label[0].second + 1));
    // Off the button while held: it shows up again, still held.
    BoxRect panel = box.Panel();
    box.PointerAt(panel.x + 1, panel.y + 1);
    EXPECT_EQ(box.Look(), (BoxLook{0, -1, 0}));
    // The pressed face needs both the hold and the pointer on the button. With the pointer away
    // the face is the plain one, though pressed still names the button.
    EXPECT_EQ(Face(box, 0), plainFace);
    box.PointerLeft();
    EXPECT_EQ(box.Look().hover, -1);
}

TEST(MessageBoxScreen, KeysAnswerOrMoveTheFocus) {
    using K = BoxKey;
    struct Case {
        uint32_t buttons;
        std::vector<BoxKey> keys;  // the last one answers
        int32_t answer;
        int32_t focusBefore;       // where the focus was before the last key
    };
    // Return and Space answer with the button in focus; J, N and Escape answer the same wherever
    // the focus is. The focus wraps around: Left or ShiftTab from button 0 goes to button 1. So
    // Right, Up, Return goes 0, 1, 0 and answers IDYES. With OK alone, every answering key gives
    // IDOK and moving the focus stays at 0.
    const Case cases[] = {
        {MB_YESNO, {K::Return}, IDYES, 0},
        {MB_YESNO, {K::Space}, IDYES, 0},
        {MB_YESNO, {K::J}, IDYES, 0},
        {MB_YESNO, {K::Escape}, IDNO, 0},
        {MB_YESNO, {K::N}, IDNO, 0},
        {MB_YESNO, {K::Tab, K::Return}, IDNO, 1},
        {MB_YESNO, {K::Tab, K::Tab, K::Return}, IDYES, 0},
        {MB_YESNO, {K::ShiftTab, K::Space}, IDNO, 1},
        {MB_YESNO, {K::Right, K::Return}, IDNO, 1},
        {MB_YESNO, {K::Down, K::Return}, IDNO, 1},
        {MB_YESNO, {K::Left, K::Return}, IDNO, 1},
        {MB_YESNO, {K::Right, K::Up, K::Return}, IDYES, 0},
        {MB_YESNO, {K::Tab, K::J}, IDYES, 1},
        {MB_YESNO, {K::Tab, K::Escape}, IDNO, 1},
        {MB_OK, {K::Return}, IDOK, 0},
        {MB_OK, {K::Space}, IDOK, 0},
        {MB_OK, {K::Escape}, IDOK, 0},
        {MB_OK, {K::J}, IDOK, 0},
        {MB_OK, {K::N}, IDOK, 0},
        {MB_OK, {K::Tab, K::Right, K::Return}, IDOK, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << ", " << c.keys.size()
                                        << " keys, answer " << c.answer);
        MessageBoxScreen box("Frage", "Text", c.buttons);
        // Every key but the last may only move the focus. Writing i + 1 < size avoids size - 1,
        // which would wrap round for an empty list.
        for (size_t i = 0; i + 1 < c.keys.size(); ++i) EXPECT_EQ(box.KeyDown(c.keys[i]), 0);
        EXPECT_EQ(box.Look().focus, c.focusBefore);
        EXPECT_EQ(box.KeyDown(c.keys.back()), c.answer);
    }
    MessageBoxScreen question("Frage", "Text", MB_YESNO);
    // Closing the box answers as Escape does: Nein for a question, OK for a notice.
    EXPECT_EQ(question.CloseRequest(), IDNO);
    MessageBoxScreen notice("Fehler", "Text", MB_OK);
    EXPECT_EQ(notice.CloseRequest(), IDOK);
}

TEST(MessageBoxScreen, AClickAnswersWhenPressAndReleaseAreOnTheSameButton) {
    enum Where { Yes, No, Panel, Outside };
    struct Case {
        const char* what;
        std::vector<std::pair<bool, Where>> steps;  // button down (true) or up, and where
        int32_t answer;                             // of the last step
    };
    // A release ends the hold wherever it happens. In the case with two releases, the one on Nein
    // already drops the hold on Ja, so the later one on Ja finds nothing pressed and gives 0.
    const Case cases[] = {
        {"on Ja", {{true, Yes}, {false, Yes}}, IDYES},
        {"on Nein", {{true, No}, {false, No}}, IDNO},
        {"down on Ja, up on Nein", {{true, Yes}, {false, No}}, 0},
        {"down on Ja, up beside it", {{true, Yes}, {false, Panel}}, 0},
        {"down beside, up on Ja", {{true, Panel}, {false, Yes}}, 0},
        {"down outside the panel, up on Nein", {{true, Outside}, {false, No}}, 0},
        {"a release that went astray does not hold the next one",
         {{true, Yes}, {false, No}, {false, Yes}},
         0},
        {"after one that went astray", {{true, Yes}, {false, No}, {true, No}, {false, No}}, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxScreen box("Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO);
        // This gives scale 2, so the clicks below are in output pixels and the box must find its
        // buttons in scaled coordinates.
        box.Place({0, 0, 1600, 1200}, 800, 600);
        BoxRect panel = box.Panel();
        auto at = [&](Where where) {
            switch (where) {
            case Yes: return Middle(box.Button(0));
            case No: return Middle(box.Button(1));
            // Four pixels in from the panel's lower left corner: on the panel, but beside the
            // centred buttons.
            case Panel: return std::make_pair(panel.x + 4, panel.y + panel.height - 4);
            case Outside: return std::make_pair(panel.x - 10, panel.y);
            }
            // Not reached with the four values above; it gives the lambda a return on every path.
            return std::make_pair(0, 0);
        };
        int32_t answer = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            auto [x, y] = at(c.steps[i].second);
            if (c.steps[i].first) {
                box.ButtonDown(x, y);
                // A press never answers by itself, so the answer of an earlier release must not be
                // carried over.
                answer = 0;
            } else {
                answer = box.ButtonUp(x, y);
            }
            if (i + 1 < c.steps.size()) {
                EXPECT_EQ(answer, 0) << "step " << i;
            }
        }
        EXPECT_EQ(answer, c.answer);
        // Every case ends with a release, after which no button may still be held, whether it
        // answered or not.
        EXPECT_EQ(box.Look().pressed, -1);
    }
    MessageBoxScreen notice("Fehler", "Keine Maus gefunden", MB_OK);
    auto [x, y] = Middle(notice.Button(0));
    notice.ButtonDown(x, y);
    EXPECT_EQ(notice.ButtonUp(x, y), IDOK);
}

TEST(MessageBoxScreen, DrawsThePanelScaledAndClippedToTheOutput) {
    constexpr uint32_t Untouched = 0xABCDEF;
    struct Case {
        const char* what;
        BoxRect picture;
        int32_t outputWidth, outputHeight;
    };
    // In the last case the picture's centre is at -300 + 400 = 100 and -250 + 300 = 50, the middle
    // of the 200 x 100 output. The panel sticks out on all sides, and drawing has to clip it at
    // each edge.
    const Case cases[] = {
        {"scaled by 2 in the middle", {0, 0, 1600, 1200}, 1600, 1200},
        {"1:1 with bars", {40, 0, 800, 600}, 880, 600},
        {"an output smaller than the panel", {-300, -250, 800, 600}, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxScreen box("Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO);
        box.Place(c.picture, 800, 600);
        Picture panel = PanelOf(box);
        std::vector<uint32_t> output(static_cast<size_t>(c.outputWidth) *
                                         static_cast<size_t>(c.outputHeight),
                                     Untouched);
        box.Draw(output.data(), c.outputWidth, c.outputHeight, c.outputWidth);
        BoxRect at = box.Panel();
        int32_t k = box.Scale();
        // Wrong pixels are counted and checked once: the largest case has 1,920,000 pixels, and a
        // broken drawing would otherwise report each of them.
        int64_t wrong = 0;
        for (int32_t y = 0; y < c.outputHeight; ++y)
            for (int32_t x = 0; x < c.outputWidth; ++x) {
                uint32_t pixel =
                    output[static_cast<size_t>(y) * static_cast<size_t>(c.outputWidth) +
                           static_cast<size_t>(x)];
                // Each panel pixel fills a square of k x k output pixels: at k = 2, the output
                // columns at.x and at.x + 1 both show panel column 0. Contains is asked first, so
                // the differences are never negative, even where at.x is.
                uint32_t expected = at.Contains(x, y)
                                        ? panel.At((x - at.x) / k, (y - at.y) / k)
                                        : Untouched;
                wrong += pixel != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MessageBoxScreen, TheBackdropIsTheLastPictureDimmedInItsPlace) {
    // A 2 x 2 picture shown 4 x 4 at (2, 1) of an 8 x 6 output.
    const uint32_t frame32[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00808080};
    // A row takes 8 bytes, two pixels of four bytes each. The masks tell where red, green and blue
    // lie; at 32 bits there is no palette.
    PresentedFrame frame = {reinterpret_cast<const uint8_t*>(frame32), 8, 2, 2, 32,
                            0x00FF0000, 0x0000FF00, 0x000000FF, nullptr};
    std::vector<uint32_t> output(8 * 6, 0xABCDEF);
    DrawBoxBackdrop(&frame, {2, 1, 4, 4}, output.data(), 8, 6, 8);
    // Each channel is halved on its own and rounded down: 0xFF becomes 0x7F and 0x80 becomes 0x40.
    const uint32_t dimmed[] = {0x7F0000, 0x007F00, 0x00007F, 0x404040};
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
            // Every source pixel covers 2 x 2 output pixels: (5, 3) gives (3 - 1) / 2 * 2 + (5 -
            // 2) / 2 = 3, the last one. Outside the picture the old content must be overwritten
            // with black, not kept.
            uint32_t expected = inside ? dimmed[(y - 1) / 2 * 2 + (x - 2) / 2] : 0;
            EXPECT_EQ(output[static_cast<size_t>(y * 8 + x)], expected) << x << ", " << y;
        }
    // An 8-bit picture through its palette.
    const uint8_t frame8[] = {1, 2};
    const uint32_t palette[256] = {0, 0x00204060, 0x00FEFEFE};
    // With 8 bits the bytes are palette indices and the masks are 0. Indices 1 and 2 show that the
    // colour comes from the palette before it is halved: 0x204060 becomes 0x102030.
    frame = {frame8, 2, 2, 1, 8, 0, 0, 0, palette};
    std::vector<uint32_t> small(2, 0xABCDEF);
    DrawBoxBackdrop(&frame, {0, 0, 2, 1}, small.data(), 2, 1, 2);
    EXPECT_EQ(small, (std::vector<uint32_t>{0x102030, 0x7F7F7F}));
    // No picture: all black.
    std::fill(output.begin(), output.end(), 0xABCDEF);
    // The rectangle is the same as before, but without a frame it too must turn black.
    DrawBoxBackdrop(nullptr, {2, 1, 4, 4}, output.data(), 8, 6, 8);
    EXPECT_EQ(output, std::vector<uint32_t>(8 * 6, 0));
}

TEST(Latin1, UtfEightTextsComeBackInLatin1) {
    struct Case {
        const char* utf8;
        std::string latin1;
    };
    // The euro sign, the dash and the quotation marks come back at 0x80 to 0x9F, where
    // Windows-1252 has them and strict Latin-1 has control codes. A character without a place
    // gives one question mark, not one for each of its bytes. A broken sequence gives one too and
    // does not swallow the byte after it, so the bracket stays.
    const Case cases[] = {
        {"Kann Grafikbildschirm nicht öffnen", "Kann Grafikbildschirm nicht \xF6" "ffnen"},
        {"ÄÖÜäöüß", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF"},
        {"5 € – „so“", "5 \x80 \x96 \x84so\x93"},
        {"日本", "??"},
        {"\xFF kaputt \xC3", "? kaputt ?"},
        {"\xC3(", "?("},
        {nullptr, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1) << c.latin1;
    std::string every;
    // Starts at 1 because a zero byte would end the C string. All 255 others must survive both
    // ways, including the five that Windows-1252 leaves unassigned, such as 0x81.
    for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(every.c_str()).c_str()), every);
}

}  // namespace

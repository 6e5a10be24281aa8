// A message box as the game draws it in its own window, for every backend that shows its boxes
// so: the panel's layout and picture (the caption as its title, the text wrapped to fit, the
// buttons "OK" or "Ja" and "Nein"), the button that has the focus, the one under the pointer and
// the one held down, and what a key or a click does. The backend runs the box's own event loop,
// feeds it here and shows the picture.
//
// The panel is laid out in pixels of the game's picture and scaled into the window by the whole
// factor nearest to the picture's own scale that lets it fit, so that the built-in font stays
// sharp; it is centred on the picture, which lies in
// the window as the game's frames do. Texts are Latin-1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

// A rectangle in the output's pixels.
struct BoxRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    bool Contains(int32_t px, int32_t py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool operator==(const BoxRect&) const = default;
};

// Without a frame of the game the box is laid out for a picture of the game's screen.
constexpr int32_t BoxPictureWidth = 800;
constexpr int32_t BoxPictureHeight = 600;

// The keys that a box reacts to, by what they are called on the keyboard's layout.
enum class BoxKey { Return, Space, Escape, Tab, ShiftTab, Left, Right, Up, Down, J, N };

// What the panel shows of its buttons; a change means the picture has to be drawn again.
struct BoxLook {
    int32_t focus;
    int32_t hover;    // -1: the pointer is on no button
    int32_t pressed;  // -1: no button is held down; shown pressed only while the pointer is on it
    bool operator==(const BoxLook&) const = default;
};

class MessageBoxScreen {
public:
    // buttons: MB_OK or MB_YESNO (anything else is taken as MB_OK). The focus starts on the
    // first button.
    MessageBoxScreen(const std::string& caption, const std::string& text, uint32_t buttons);

    // Lays the box out for a game picture of pictureWidth x pictureHeight shown in the output
    // at picture (its fit in the window). Until the first call the box lies at (0, 0), 1:1.
    void Place(BoxRect picture, int32_t pictureWidth, int32_t pictureHeight);

    int32_t Scale() const { return scale; }
    // The panel and the buttons in output pixels.
    BoxRect Panel() const;
    int32_t ButtonCount() const { return static_cast<int32_t>(labels.size()); }
    BoxRect Button(int32_t index) const;
    const std::string& Label(int32_t index) const { return labels[static_cast<size_t>(index)]; }
    // The button at an output pixel, -1 for none.
    int32_t ButtonAt(int32_t x, int32_t y) const;
    // The text as it is shown, one entry a line.
    const std::vector<std::string>& Lines() const { return lines; }
    // The caption as the title bar shows it (cut to fit).
    const std::string& Title() const { return title; }
    BoxLook Look() const { return {focus, hover, pressed}; }

    // Input, in output pixels. Each returns the box's answer (IDOK, IDYES, IDNO) once it is
    // answered, else 0. Return and Space press the button that has the focus, J and N answer
    // Yes and No, Escape answers No (an OK box answers OK to all five); Tab, Shift-Tab and the
    // arrows move the focus. A click answers when the left button goes down and up on the same
    // button.
    int32_t KeyDown(BoxKey key);
    void PointerAt(int32_t x, int32_t y);
    void PointerLeft();
    void ButtonDown(int32_t x, int32_t y);
    int32_t ButtonUp(int32_t x, int32_t y);
    // The desktop asks to close the box: as Escape.
    int32_t CloseRequest() { return KeyDown(BoxKey::Escape); }

    // The panel at 1:1, 0x00RRGGBB, PanelWidth() pixels a row.
    std::vector<uint32_t> PanelPicture() const;
    int32_t PanelWidth() const { return width; }
    int32_t PanelHeight() const { return height; }

    // Draws the panel, scaled, into output pixels (0x00RRGGBB, pitch pixels a row); what lies
    // outside the output is left out.
    void Draw(uint32_t* pixels, int32_t outputWidth, int32_t outputHeight, int32_t pitch) const;

private:
    BoxRect ButtonInPanel(int32_t index) const;  // in picture pixels, from the panel's corner
    int32_t Answer(int32_t button) const;
    void MoveFocus(int32_t step);

    std::vector<std::string> labels;
    std::vector<int32_t> answers;
    std::string captionText;
    std::string bodyText;
    std::string title;
    std::vector<std::string> lines;
    int32_t width = 0;   // of the panel, in picture pixels
    int32_t height = 0;
    int32_t buttonWidth = 0;
    int32_t scale = 1;
    int32_t left = 0;    // of the panel, in output pixels
    int32_t top = 0;
    int32_t focus = 0;
    int32_t hover = -1;
    int32_t pressed = -1;
};

// What lies behind a box: the frame (null: none) dimmed, scaled into picture with nearest
// sampling as the game's frames are, black around it; all black without a frame. Writes every
// pixel of the output (0x00RRGGBB, pitch pixels a row).
void DrawBoxBackdrop(const PresentedFrame* frame, BoxRect picture, uint32_t* pixels,
                     int32_t outputWidth, int32_t outputHeight, int32_t pitch);

// The modal loop of a message box that the game draws itself (message_box_screen.h), once for
// every backend that shows its boxes so: when the box is drawn again, what lies behind it, what
// its keys, pointer and buttons do, and which releases belong to the game after it. A backend
// turns its own events into BoxEvents, tells the size of its output and shows the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/additions/message_box_screen.h"
#include "platform/additions/presentation.h"

// One event of the backend as the box hears it.
struct BoxEvent {
    enum Kind {
        KeyDown,      // key: the box's, none for other keys and repeats; keyName: see below
        KeyUp,        // keyName
        PointerAt,    // x, y
        PointerLeft,  // the pointer left the output
        ButtonDown,   // button (1: left), x, y
        ButtonUp,     // button, x, y
        FocusGained,  // the program came to the foreground
        FocusLost,
        Close,        // the desktop asks to close
        Redraw,       // the output must be drawn again (shown, exposed, resized)
    };
    Kind kind = Redraw;
    std::optional<BoxKey> key;
    std::string keyName;  // the backend's own name of the key, to pair a release with its press
    int32_t button = 0;
    int32_t x = 0, y = 0;  // in output pixels
};

// What the loop asks of the backend.
class BoxBackend {
public:
    // Before each look at the box: whether it is to be drawn again, then the events.
    virtual void BeforeLook() {}
    // The output's size in pixels; false while there is nothing to draw into.
    virtual bool OutputSize(int32_t* width, int32_t* height) = 0;
    // Shows pixels that cover the output 1:1: the box on the game's picture of pictureWidth x
    // pictureHeight, which lies at fit.
    virtual void Show(const uint32_t* pixels, int32_t width, int32_t height, const PictureRect& fit,
                      int32_t pictureWidth, int32_t pictureHeight) = 0;
    // Waits as long as the backend waits between looks.
    virtual void Wait() = 0;
    // The next event that came during the wait; false when there are no more for this look.
    virtual bool NextEvent(BoxEvent* event) = 0;
    // Keeps the event that NextEvent gave last, for the game after the box.
    virtual void KeepForGame() = 0;
    // Hands the kept events to the game, in the order they came.
    virtual void GiveKeptToGame() = 0;

protected:
    ~BoxBackend() = default;
};

// Runs the box until it is answered; the answer (IDOK, IDYES, IDNO). Releases of keys and
// buttons held before the box are the game's: they go to it afterwards, so that nothing stays
// held there.
int32_t RunBoxLoop(MessageBoxScreen& box, BoxBackend& backend);

// The game's sound stops while a box is up: the backend's output is suspended for as long as
// this lives (suspend answers false when none was open) and resumed after, if it was.
class BoxSilence {
public:
    BoxSilence(bool (*suspend)(), void (*resume)()) : resumeAudio(suspend() ? resume : nullptr) {}
    ~BoxSilence() {
        if (resumeAudio) resumeAudio();
    }
    BoxSilence(const BoxSilence&) = delete;
    BoxSilence& operator=(const BoxSilence&) = delete;

private:
    void (*resumeAudio)();
};

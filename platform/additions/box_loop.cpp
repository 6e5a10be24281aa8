// The message box's modal loop (box_loop.h): the box drawn over the dimmed game whenever its
// look changes or the output asks for it, the backend's events fed to it, and the book of the
// keys and buttons pressed while it is up, whose releases are the box's; every other release is
// the game's.
#include "platform/additions/box_loop.h"

#include <vector>

#include "platform/backend_calls.h"

namespace {

class Loop {
public:
    Loop(MessageBoxScreen& screen, BoxBackend& output) : box(screen), backend(output) {}

    int32_t Run() {
        int32_t answer = 0;
        while (answer == 0) {
            backend.BeforeLook();
            if (stale || box.Look() != shown) Show();
            backend.Wait();
            BoxEvent event;
            while (answer == 0 && backend.NextEvent(&event)) answer = Handle(event);
        }
        backend.GiveKeptToGame();
        return answer;
    }

private:
    void Show() {
        int32_t width = 0, height = 0;
        if (!backend.OutputSize(&width, &height)) return;
        PresentedFrame frame;
        bool game = ShownFrame(&frame);
        int32_t pictureWidth = game ? frame.width : BoxPictureWidth;
        int32_t pictureHeight = game ? frame.height : BoxPictureHeight;
        PictureRect fit = FitPicture(width, height, pictureWidth, pictureHeight);
        BoxRect picture = {fit.x, fit.y, fit.width, fit.height};
        box.Place(picture, pictureWidth, pictureHeight);
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        DrawBoxBackdrop(game ? &frame : nullptr, picture, pixels.data(), width, height, width);
        box.Draw(pixels.data(), width, height, width);
        backend.Show(pixels.data(), width, height, fit, pictureWidth, pictureHeight);
        shown = box.Look();
        stale = false;
    }

    int32_t Handle(const BoxEvent& event) {
        uint32_t bit = 1u << (event.button & 31);
        switch (event.kind) {
        case BoxEvent::KeyDown:
            keysDown.push_back(event.keyName);
            return event.key ? box.KeyDown(*event.key) : 0;
        case BoxEvent::KeyUp:
            if (std::erase(keysDown, event.keyName) == 0) backend.KeepForGame();
            return 0;
        case BoxEvent::PointerAt: box.PointerAt(event.x, event.y); return 0;
        case BoxEvent::PointerLeft: box.PointerLeft(); return 0;
        case BoxEvent::ButtonDown:
            buttonsDown |= bit;
            if (event.button == 1) box.ButtonDown(event.x, event.y);
            return 0;
        case BoxEvent::ButtonUp:
            if (!(buttonsDown & bit)) backend.KeepForGame();
            buttonsDown &= ~bit;
            return event.button == 1 ? box.ButtonUp(event.x, event.y) : 0;
        // A switch away and back while the box is up is the program's as at any other time;
        // the game hears of it after the box.
        case BoxEvent::FocusGained:
        case BoxEvent::FocusLost: DeliverFocusChange(event.kind == BoxEvent::FocusGained); return 0;
        // The desktop's close request answers the box as Escape, and ends the program as the
        // box ends (the window system holds it until then).
        case BoxEvent::Close: DeliverCloseRequest(); return box.CloseRequest();
        case BoxEvent::Redraw: stale = true; return 0;
        }
        return 0;
    }

    MessageBoxScreen& box;
    BoxBackend& backend;
    std::vector<uint32_t> pixels;
    std::vector<std::string> keysDown;  // pressed while the box is up: their releases are its
    uint32_t buttonsDown = 0;
    BoxLook shown = {-1, -1, -1};
    bool stale = true;
};

}  // namespace

int32_t RunBoxLoop(MessageBoxScreen& box, BoxBackend& backend) { return Loop(box, backend).Run(); }

// box-look: answers whether a screenshot of the real window shows one of the game's message
// boxes, and in which look (focus, pointer, held button), for the scenario that drives the boxes
// under Xvfb. It draws the box as the game draws it (platform/additions/message_box_screen.h), over
// black, in every look that the box can have, and compares each with the screenshot pixel by
// pixel; it also tells where the buttons are. The window must cover the X screen, 1:1, and no
// game picture may have been presented yet (the box stands over black).
//
// Usage: box-look SHOT.xwd CAPTION TEXT ok|yesno QUERY...
//   look        the look shown: "look FOCUS HOVER PRESSED" (-1: none), or "look none N" where
//               N is the fewest pixels in which any look differs from the screenshot
//   button N    the middle of button N (0: OK or Ja, 1: Nein) on the screen: "button N X Y"
//   same REF    whether the screenshot shows the same pixels as REF, another xwd dump: "same 1"
//               or "same 0" (the dumps themselves may differ where xwd leaves bytes unset)
// CAPTION and TEXT in UTF-8, as the game's log line shows them. SHOT is xwd's dump of the root
// window, 32 bits per pixel, true colour. Exit status 0, or 2 for wrong usage or an unreadable
// file, with one line on standard error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/additions/presentation.h"
#include "platform/soft/kernel/latin1.h"
#include "platform/additions/message_box_screen.h"
#include "platform/window.h"
#include "tests/xvfb/xwd_image.h"

namespace {


[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "box-look: %s\n", why.c_str());
    std::exit(2);
}

Image ReadXwd(const std::string& path) {
    Image image;
    std::string error;
    if (!ReadXwd(path, &image, &error)) Fail(error);
    return image;
}

struct Box {
    std::string caption;
    std::string text;
    uint32_t buttons;
    int32_t width;
    int32_t height;

    MessageBoxScreen Placed() const {
        MessageBoxScreen box(caption, text, buttons);
        PictureRect fit = FitPicture(width, height, BoxPictureWidth, BoxPictureHeight);
        box.Place({fit.x, fit.y, fit.width, fit.height}, BoxPictureWidth, BoxPictureHeight);
        return box;
    }
};

void Middle(const MessageBoxScreen& box, int32_t button, int32_t* x, int32_t* y) {
    BoxRect at = box.Button(button);
    *x = at.x + at.width / 2;
    *y = at.y + at.height / 2;
}

// The box brought into a look the way a player would: the focus moved with Tab, the button
// held down, the pointer put on a button or off them all.
bool InLook(MessageBoxScreen& box, BoxLook look) {
    int32_t x = 0, y = 0;
    for (int32_t i = 0; i < look.focus; ++i) box.KeyDown(BoxKey::Tab);
    if (look.pressed >= 0) {
        Middle(box, look.pressed, &x, &y);
        box.ButtonDown(x, y);
    }
    if (look.hover >= 0) {
        Middle(box, look.hover, &x, &y);
        box.PointerAt(x, y);
    } else {
        box.PointerLeft();
    }
    return box.Look() == look;
}

// The look of the box that the screenshot shows, as the query answers it.
std::string ShownLook(const Box& box, const Image& shot) {
    int64_t fewest = -1;
    int32_t buttons = box.Placed().ButtonCount();
    for (int32_t focus = 0; focus < buttons; ++focus)
        for (int32_t hover = -1; hover < buttons; ++hover)
            for (int32_t pressed = -1; pressed < buttons; ++pressed) {
                MessageBoxScreen screen = box.Placed();
                BoxLook look = {focus, hover, pressed};
                if (!InLook(screen, look)) continue;
                std::vector<uint32_t> pixels(shot.rgb.size());
                DrawBoxBackdrop(nullptr, {0, 0, 0, 0}, pixels.data(), shot.width, shot.height,
                                shot.width);
                screen.Draw(pixels.data(), shot.width, shot.height, shot.width);
                int64_t differing = 0;
                for (size_t p = 0; p < pixels.size(); ++p) differing += pixels[p] != shot.rgb[p];
                if (differing == 0)
                    return "look " + std::to_string(focus) + " " + std::to_string(hover) + " " +
                           std::to_string(pressed);
                if (fewest < 0 || differing < fewest) fewest = differing;
            }
    return "look none " + std::to_string(fewest);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) Fail("usage: box-look SHOT.xwd CAPTION TEXT ok|yesno QUERY...");
    Image shot = ReadXwd(argv[1]);
    std::string kind = argv[4];
    if (kind != "ok" && kind != "yesno") Fail("buttons are ok or yesno, not " + kind);
    Box box = {Utf8ToLatin1(argv[2]), Utf8ToLatin1(argv[3]), kind == "ok" ? MB_OK : MB_YESNO,
               shot.width, shot.height};
    int32_t buttonCount = box.Placed().ButtonCount();
    for (int i = 5; i < argc; ++i) {
        std::string query = argv[i];
        if (query == "look") {
            std::printf("%s\n", ShownLook(box, shot).c_str());
        } else if (query == "button" && i + 1 < argc) {
            int32_t button = std::atoi(argv[++i]);
            if (button < 0 || button >= buttonCount) Fail("no button " + std::to_string(button));
            int32_t x = 0, y = 0;
            Middle(box.Placed(), button, &x, &y);
            std::printf("button %d %d %d\n", button, x, y);
        } else if (query == "same" && i + 1 < argc) {
            Image other = ReadXwd(argv[++i]);
            bool same = other.width == shot.width && other.height == shot.height &&
                        other.rgb == shot.rgb;
            std::printf("same %d\n", same ? 1 : 0);
        } else {
            Fail("unknown query " + query);
        }
    }
    return 0;
}

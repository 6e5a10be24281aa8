// box-look: answers whether a screenshot of the real window shows one of the game's message
// boxes, and in which look (focus, pointer, held button), for the scenario that drives the boxes
// under Xvfb. It draws the box as the game draws it (platform/soft/message_box_screen.h), over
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
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/presentation.h"
#include "platform/soft/latin1.h"
#include "platform/soft/message_box_screen.h"
#include "platform/window.h"

namespace {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, top row first
};

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "box-look: %s\n", why.c_str());
    std::exit(2);
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// xwd's dump: a header of 25 big-endian words, the window's name, the colour map (12 bytes an
// entry), then the rows. Only the 8-8-8 true colour of a 24-bit X screen is read.
Image ReadXwd(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    if (bytes.size() < 100) Fail(path + ": not an xwd dump");
    auto word = [&](int index) { return BigEndian32(bytes, static_cast<size_t>(index) * 4); };
    uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7);
    uint32_t rowBytes = word(12), colours = word(19);
    if (word(1) != 7 || word(2) != 2 || word(11) != 32 || word(14) != 0xFF0000 ||
        word(15) != 0xFF00 || word(16) != 0xFF || width == 0 || height == 0 || width > 16384 ||
        height > 16384 || rowBytes < width * 4)
        Fail(path + ": not an xwd dump of 32-bit 8-8-8 true colour");
    uint64_t pixelsAt = uint64_t{headerSize} + uint64_t{colours} * 12;
    if (pixelsAt + uint64_t{rowBytes} * height > bytes.size()) Fail(path + ": cut short");
    Image image;
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.rgb.resize(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p =
                &bytes[static_cast<size_t>(pixelsAt + uint64_t{rowBytes} * y) + x * 4];
            uint32_t pixel = byteOrder == 0
                                 ? uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 |
                                       uint32_t{p[1]} << 8 | p[0]
                                 : uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 |
                                       uint32_t{p[2]} << 8 | p[3];
            image.rgb[size_t{y} * width + x] = pixel & 0xFFFFFF;
        }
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

#include "platform/additions/pause.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/soft/display/font.h"
#include "platform/additions/message_box_screen.h"
#include "platform/soft/input/mouse_device.h"
#include "platform/soft/sound/mixer.h"
#include "platform/soft/window/window_system.h"

namespace {

constexpr char Word[] = "PAUSE";
constexpr uint32_t WordColor = 0x00FFFFFF;
constexpr uint32_t ShadowColor = 0x00000000;

bool Requested = false;

constexpr int32_t AwaitMs = 100;

void Letters(std::vector<uint32_t>& pixels, int32_t width, int32_t height, int32_t x, int32_t y,
             int32_t scale, uint32_t color) {
    for (const char* c = Word; *c; ++c, x += FontCellWidth * scale) {
        const uint8_t* rows = GlyphRows(static_cast<uint8_t>(*c));
        for (int32_t row = 0; row < FontCellHeight * scale; ++row) {
            int32_t py = y + row;
            if (py < 0 || py >= height) continue;
            for (int32_t col = 0; col < FontCellWidth * scale; ++col) {
                int32_t px = x + col;
                if (px >= 0 && px < width && (rows[row / scale] & (0x80 >> (col / scale))))
                    pixels[static_cast<size_t>(py) * static_cast<size_t>(width) +
                           static_cast<size_t>(px)] = color;
            }
        }
    }
}

// The frame dimmed as behind a message box, the word large and shadowed in its middle on a band
// dimmed once more, so that it stands out from whatever the game shows there.
std::vector<uint32_t> PausePicture(const PresentedFrame& shown) {
    int32_t width = shown.width, height = shown.height;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    DrawBoxBackdrop(&shown, {0, 0, width, height}, pixels.data(), width, height, width);
    int32_t letters = static_cast<int32_t>(sizeof Word - 1);
    int32_t scale = std::max(1, std::min(width / (letters * FontCellWidth * 2),
                                         height / (FontCellHeight * 8)));
    int32_t x = (width - letters * FontCellWidth * scale) / 2;
    int32_t y = (height - FontCellHeight * scale) / 2;
    for (int32_t row = std::max(0, y - FontCellHeight * scale);
         row < std::min(height, y + 2 * FontCellHeight * scale); ++row)
        for (int32_t col = 0; col < width; ++col) {
            uint32_t& pixel = pixels[static_cast<size_t>(row) * static_cast<size_t>(width) +
                                     static_cast<size_t>(col)];
            pixel = pixel >> 1 & 0x007F7F7F;
        }
    Letters(pixels, width, height, x + scale, y + scale, scale, ShadowColor);
    Letters(pixels, width, height, x, y, scale, WordColor);
    return pixels;
}

}  // namespace

void TogglePause() { Requested = !Requested; }

bool Paused() { return Requested; }

void HoldWhilePaused(const PresentedFrame& shown) {
    if (!Requested || shown.width <= 0 || shown.height <= 0) return;
    // What played up to now is mixed as it was; from here the output fades out.
    BackendCatchUpAudio();
    SoundMixer().SetPaused(true);
    std::vector<uint32_t> picture = PausePicture(shown);
    PresentedFrame frame = {reinterpret_cast<const uint8_t*>(picture.data()),
                            shown.width * 4, shown.width, shown.height, 32,
                            0x00FF0000, 0x0000FF00, 0x000000FF, nullptr};
    // A pointer held at the window's edge would keep the player from the rest of the desktop.
    if (MouseCaptured()) BackendCaptureMouse(false);
    // The picture stays as it is: it is shown again only when the window asks for it, and the
    // program sleeps between events (waking now and then for a signal).
    BackendPresentFrame(frame);
    for (;;) {
        BackendPumpEvents();
        DispatchQueuedCloseRequests();
        if (!Requested) break;
        if (BackendAwaitEvents(AwaitMs)) BackendPresentFrame(frame);
    }
    // Unless the device was lost meanwhile (a switch away), it holds the mouse again.
    if (MouseCaptured()) BackendCaptureMouse(true);
    BackendCatchUpAudio();
    SoundMixer().SetPaused(false);
}

void ResetPause() {
    Requested = false;
    SoundMixer().SetPaused(false);
}

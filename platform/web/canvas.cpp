// The web backend's presentation: each flip turns the primary surface, whatever its mode, into
// RGBA and puts it into an offscreen canvas of the picture's size, which is drawn into the
// page's canvas with its aspect kept and black bars: magnified by the largest whole factor that
// fits with nearest sampling, then filtered linearly to the size of its place (sharp bilinear,
// platform/additions/presentation.h). The canvas's drawing buffer is its size on the page times the
// device's pixel ratio, so the picture stays sharp on high-density screens.
//
// A flip returns at the next animation frame: the browser's retrace. Where animation frames
// come faster than about 65 a second, or before their rate is known, the flips follow a 60 Hz
// clock of their own, as the play backend does where the display does not pace it: a flip
// returns at the first animation frame of the clock's next tick (each frame belongs to the tick
// nearest to it).
#include <emscripten.h>

#include <vector>

#include "platform/backend_calls.h"
#include "platform/web/web.h"

namespace {

// How long a flip waits at most for an animation frame: a hidden page has none, and the game
// must still hear of events.
constexpr double FrameTimeoutMs = 100;

struct Canvas {
    std::vector<uint8_t> rgba;  // the frame's picture
    std::vector<uint8_t> row;   // one row in RGB
    std::vector<uint8_t> output;  // a message box's picture in RGBA
};

double LastWait = 0;

Canvas& State() {
    static Canvas canvas;
    return canvas;
}

// The clock of animation frames: the gaps between the last ones tell whether the display's rate
// is known and at most about 65 Hz, where each frame may flip.
EM_JS(void, WebCanvasStart, (), {
    var web = Module.web;
    web.context = web.canvas.getContext("2d", { alpha: false });
    web.picture = document.createElement("canvas");
    web.pictureContext = null;
    web.magnified = document.createElement("canvas");
    web.image = null;
    web.fit = null;
    web.intervals = [];
    web.waiter = null;
    web.slotMs = 1000 / 60;
    web.lastSlot = -Infinity;
    web.ownPacing = function() {
        var gaps = web.intervals.slice().sort(function(a, b) { return a - b; });
        return gaps.length < 11 || gaps[gaps.length >> 1] < 1000 / 65;
    };
    web.tick = function(time) {
        if (web.ended) return;
        requestAnimationFrame(web.tick);
        if (web.lastTick !== undefined) {
            var gap = time - web.lastTick;
            if (gap > 2 && gap < 100) {
                web.intervals.push(gap);
                if (web.intervals.length > 31) web.intervals.shift();
            }
        }
        web.lastTick = time;
        if (web.gridOrigin === undefined) web.gridOrigin = time;
        var waiter = web.waiter;
        if (!waiter) return;
        if (waiter.present) {
            var slot = Math.round((time - web.gridOrigin) / web.slotMs);
            if (slot <= web.lastSlot && web.ownPacing()) return;
            web.lastSlot = slot;
        }
        waiter.wake();
    };
    requestAnimationFrame(web.tick);
});

// Sleeps until woken by an animation frame (for a flip, by the first one of the next slot of the
// 60 Hz clock where the flips pace themselves) or the timeout. An exit of the program during
// the game's run that follows ends that run, and only that.
EM_JS(void, WebWaitForFrame, (int present, double timeout), {
    Asyncify.handleSleep(function(wakeUp) {
        var web = Module.web;
        var timer = 0;
        var waiter = {
            present: present !== 0,
            wake: function() {
                if (web.waiter !== waiter) return;
                web.waiter = null;
                clearTimeout(timer);
                try {
                    wakeUp();
                } catch (e) {
                    if (!(e instanceof ExitStatus)) throw e;
                }
            }
        };
        web.waiter = waiter;
        timer = setTimeout(waiter.wake, timeout);
    });
});

EM_JS(void, WebFitCanvas, (int32_t* size), {
    var canvas = Module.web.canvas;
    var box = canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(box.width * ratio));
    var height = Math.max(1, Math.round(box.height * ratio));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
});

EM_JS(void, WebSetPictureFit, (int x, int y, int width, int height, int pictureWidth,
                               int pictureHeight), {
    Module.web.fit = { x: x, y: y, width: width, height: height, pictureWidth: pictureWidth,
                       pictureHeight: pictureHeight };
});

EM_JS(void, WebShowFrame, (const uint8_t* rgba, int width, int height, int toX, int toY,
                           int toWidth, int toHeight, int factor, int linear), {
    var web = Module.web;
    var picture = web.picture;
    if (!web.image || web.image.width !== width || web.image.height !== height) {
        picture.width = width;
        picture.height = height;
        web.pictureContext = picture.getContext("2d");
        web.image = new ImageData(width, height);
    }
    web.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    web.pictureContext.putImageData(web.image, 0, 0);
    var source = picture;
    if (linear && factor > 1) {
        var magnified = web.magnified;
        if (magnified.width !== width * factor || magnified.height !== height * factor) {
            magnified.width = width * factor;
            magnified.height = height * factor;
        }
        var context = magnified.getContext("2d");
        context.imageSmoothingEnabled = false;
        context.drawImage(picture, 0, 0, magnified.width, magnified.height);
        source = magnified;
    }
    var screen = web.context;
    screen.fillStyle = "#000";
    screen.fillRect(0, 0, web.canvas.width, web.canvas.height);
    screen.imageSmoothingEnabled = linear !== 0;
    screen.imageSmoothingQuality = "low";
    screen.drawImage(source, toX, toY, toWidth, toHeight);
    if (Module.onPicture) Module.onPicture();
    if (Module.onPresent) Module.onPresent(web.image);
});

EM_JS(void, WebShowOutput, (const uint8_t* rgba, int width, int height), {
    var web = Module.web;
    if (web.canvas.width !== width || web.canvas.height !== height) return;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)),
                              width, height);
    web.context.putImageData(image, 0, 0);
    if (Module.onPicture) Module.onPicture();
});

// The frame as RGBA bytes, the game's 32-bit mode by a quicker way.
void ToRgba(const PresentedFrame& frame, std::vector<uint8_t>* rgba, std::vector<uint8_t>* row) {
    size_t width = static_cast<size_t>(frame.width);
    rgba->resize(width * static_cast<size_t>(frame.height) * 4);
    uint8_t* out = rgba->data();
    bool direct = frame.bitCount == 32 && frame.redMask == 0x00FF0000 &&
                  frame.greenMask == 0x0000FF00 && frame.blueMask == 0x000000FF;
    row->resize(width * 3);
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* from = row->data();
        if (direct) {
            const uint8_t* pixels = frame.pixels + static_cast<intptr_t>(y) * frame.pitch;
            for (size_t x = 0; x < width; ++x, pixels += 4, out += 4) {
                out[0] = pixels[2];
                out[1] = pixels[1];
                out[2] = pixels[0];
                out[3] = 255;
            }
            continue;
        }
        FrameRowToRgb(frame, y, row->data());
        for (size_t x = 0; x < width; ++x, from += 3, out += 4) {
            out[0] = from[0];
            out[1] = from[1];
            out[2] = from[2];
            out[3] = 255;
        }
    }
}

}  // namespace

void StartCanvas() { WebCanvasStart(); }

void WaitForAnimationFrame(double timeoutMs) {
    WebWaitForFrame(0, timeoutMs);
    LastWait = NowMs();
}

double LastFrameWaitMs() { return LastWait; }

void FitCanvas(int32_t* width, int32_t* height) {
    int32_t size[2];
    WebFitCanvas(size);
    *width = size[0];
    *height = size[1];
}

void SetPictureFit(const PictureRect& to, int32_t pictureWidth, int32_t pictureHeight) {
    WebSetPictureFit(to.x, to.y, to.width, to.height, pictureWidth, pictureHeight);
}

void ShowCanvasPicture(const uint32_t* pixels, int32_t width, int32_t height) {
    std::vector<uint8_t>& output = State().output;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    output.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        output[i * 4] = static_cast<uint8_t>(pixels[i] >> 16);
        output[i * 4 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        output[i * 4 + 2] = static_cast<uint8_t>(pixels[i]);
        output[i * 4 + 3] = 255;
    }
    WebShowOutput(output.data(), width, height);
}

// The desktop's window is the page, always there.
void BackendShowWindow(const char*, bool) {}

void BackendPresentFrame(const PresentedFrame& frame) {
    StartWeb();
    if (WebEnded()) return;
    Canvas& canvas = State();
    if (frame.width > 0 && frame.height > 0) {
        ToRgba(frame, &canvas.rgba, &canvas.row);
        int32_t width = 0, height = 0;
        FitCanvas(&width, &height);
        PictureScaling scaling = ScalePicture(width, height, frame.width, frame.height, false);
        SetPictureFit(scaling.to, frame.width, frame.height);
        WebShowFrame(canvas.rgba.data(), frame.width, frame.height, scaling.to.x, scaling.to.y,
                     scaling.to.width, scaling.to.height, scaling.factor, scaling.linear);
    }
    WebWaitForFrame(1, FrameTimeoutMs);
    LastWait = NowMs();
}

// The picture is shown at the page's rate, 60 Hz at most.
uint32_t BackendMonitorFrequency() { return 60; }

// The modes have the usual desktop layouts; the presentation converts whatever they are.
void BackendDisplayMasks(uint32_t bitCount, uint32_t* redMask, uint32_t* greenMask,
                         uint32_t* blueMask) {
    if (bitCount == 16) {
        *redMask = 0xF800;
        *greenMask = 0x07E0;
        *blueMask = 0x001F;
        return;
    }
    *redMask = 0x00FF0000;
    *greenMask = 0x0000FF00;
    *blueMask = 0x000000FF;
}

// Message boxes of the web backend, drawn by the game itself into the page's canvas
// (platform/additions/message_box_screen.h) with a loop of their own that lets the browser run
// between looks: nothing of the game runs meanwhile. While the box is up the page bears its
// caption as its title, the pointer is shown and free however the game held the mouse, and the
// game's sound is not pulled; afterwards all of that is as it was. Keys, hover and clicks act
// as in the play backend's box (platform/sdl/message_box.cpp).
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/backend_calls.h"
#include "platform/web/web.h"

namespace {

// The page hears where the box lies (its buttons in the page's pixels), so that it can tell
// what is asked; null once the box is answered.
EM_JS(void, WebBoxLaidOut, (const char* caption, const char* text, int count,
                            const char* const* labels, const int32_t* rects), {
    if (!Module.onBox) return;
    var canvas = Module.web.canvas;
    var place = canvas.getBoundingClientRect();
    var scale = canvas.width > 0 ? place.width / canvas.width : 1;
    var buttons = [];
    for (var i = 0; i < count; ++i) {
        var r = (rects >> 2) + 4 * i;
        buttons.push({ label: UTF8ToString(HEAP32[(labels >> 2) + i]),
                       x: place.left + HEAP32[r] * scale, y: place.top + HEAP32[r + 1] * scale,
                       width: HEAP32[r + 2] * scale, height: HEAP32[r + 3] * scale });
    }
    Module.onBox({ caption: UTF8ToString(caption), text: UTF8ToString(text), buttons: buttons });
});
EM_JS(void, WebBoxAnswered, (), { if (Module.onBox) Module.onBox(null); });

// How long the loop waits for an animation frame at most (a hidden page has none).
constexpr double LookTimeoutMs = 100;

class BoxLoop {
public:
    BoxLoop(MessageBoxScreen& screen, const char* caption, const char* text)
        : box(screen), caption(caption), text(text) {}

    int32_t Run() {
        int32_t answer = 0;
        while (answer == 0) {
            if (stale || box.Look() != shown) Show();
            WaitForAnimationFrame(LookTimeoutMs);
            WebEvent event;
            while (answer == 0 && NextWebEvent(&event)) answer = Handle(event);
        }
        // Releases of keys and buttons that were held before the box belong to the game: they
        // come to it after the box, so that nothing stays held there.
        for (const WebEvent& release : releases) DeliverToGame(release);
        return answer;
    }

private:
    void Show() {
        int32_t width = 0, height = 0;
        FitCanvas(&width, &height);
        PresentedFrame frame;
        bool game = ShownFrame(&frame);
        int32_t pictureWidth = game ? frame.width : BoxPictureWidth;
        int32_t pictureHeight = game ? frame.height : BoxPictureHeight;
        PictureRect fit = FitPicture(width, height, pictureWidth, pictureHeight);
        SetPictureFit(fit, pictureWidth, pictureHeight);
        BoxRect picture = {fit.x, fit.y, fit.width, fit.height};
        box.Place(picture, pictureWidth, pictureHeight);
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        DrawBoxBackdrop(game ? &frame : nullptr, picture, pixels.data(), width, height, width);
        box.Draw(pixels.data(), width, height, width);
        ShowCanvasPicture(pixels.data(), width, height);
        shown = box.Look();
        stale = false;
        std::vector<std::string> labels(static_cast<size_t>(box.ButtonCount()));
        std::vector<const char*> names;
        std::vector<int32_t> rects;
        for (int32_t i = 0; i < box.ButtonCount(); ++i) {
            BoxRect at = box.Button(i);
            labels[static_cast<size_t>(i)] = Latin1ToUtf8(box.Label(i).c_str());
            names.push_back(labels[static_cast<size_t>(i)].c_str());
            rects.insert(rects.end(), {at.x, at.y, at.width, at.height});
        }
        WebBoxLaidOut(caption, text, box.ButtonCount(), names.data(), rects.data());
    }

    int32_t Handle(const WebEvent& event) {
        switch (event.kind) {
        case WebEventKind::Key:
            if (event.a) {
                keysDown.push_back(event.name);
                if (event.b > 0) return box.KeyDown(static_cast<BoxKey>(event.b - 1));
                return 0;
            }
            if (std::erase(keysDown, std::string(event.name)) == 0) releases.push_back(event);
            return 0;
        case WebEventKind::PointerAt: box.PointerAt(event.a, event.b); return 0;
        case WebEventKind::PointerLeft: box.PointerLeft(); return 0;
        case WebEventKind::Button: {
            uint32_t bit = 1u << (event.a & 31);
            if (event.b) {
                buttonsDown |= bit;
                if (event.a == 1) box.ButtonDown(event.c, event.d);
                return 0;
            }
            if (!(buttonsDown & bit)) releases.push_back(event);
            buttonsDown &= ~bit;
            return event.a == 1 ? box.ButtonUp(event.c, event.d) : 0;
        }
        // A switch away and back while the box is up is the program's as at any other time;
        // the game hears of it after the box.
        case WebEventKind::Focus:
            if (!event.a) PadReleased();
            DeliverFocusChange(event.a != 0);
            return 0;
        case WebEventKind::Resize: stale = true; return 0;
        default: return 0;  // motion is the game's, and comes to it while it runs
        }
    }

    MessageBoxScreen& box;
    const char* caption;  // UTF-8, as the program gave them
    const char* text;
    std::vector<uint32_t> pixels;
    std::vector<WebEvent> releases;
    std::vector<std::string> keysDown;  // pressed while the box is up: their releases are its
    uint32_t buttonsDown = 0;
    BoxLook shown = {-1, -1, -1};
    bool stale = true;
};

}  // namespace

int32_t BackendMessageBox(const char* caption, const char* text, uint32_t buttons) {
    StartWeb();
    if (WebEnded() || !BackendHasService("display")) return 0;
    MessageBoxScreen box(Utf8ToLatin1(caption), Utf8ToLatin1(text), buttons);
    bool audio = SuspendAudioOutput();
    EnterBoxPage(caption);
    int32_t answer = BoxLoop(box, caption, text).Run();
    WebBoxAnswered();
    LeaveBoxPage();
    if (audio) ResumeAudioOutput();
    return answer;
}

// Message boxes of the web backend, drawn by the game itself into the page's canvas
// (platform/additions/message_box_screen.h) with a loop of their own that lets the browser run
// between looks (platform/additions/box_loop.h, fed here with the page's events): nothing of
// the game runs meanwhile. While the box is up the page bears its caption as its title, the
// pointer is shown and free however the game held the mouse, and the game's sound is not
// pulled; afterwards all of that is as it was. Keys, hover and clicks act as in the play
// backend's box, whose loop is the same.
#include <emscripten.h>

#include <optional>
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

// The box's side of the page: its events as the box hears them, the picture in the canvas.
class WebBox final : public BoxBackend {
public:
    WebBox(const MessageBoxScreen& screen, const char* caption, const char* text)
        : box(screen), caption(caption), text(text) {}

    bool OutputSize(int32_t* width, int32_t* height) override {
        FitCanvas(width, height);
        return true;
    }

    void Show(const uint32_t* pixels, int32_t width, int32_t height, const PictureRect& fit,
              int32_t pictureWidth, int32_t pictureHeight) override {
        SetPictureFit(fit, pictureWidth, pictureHeight);
        ShowCanvasPicture(pixels, width, height);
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

    void Wait() override { WaitForAnimationFrame(LookTimeoutMs); }

    bool NextEvent(BoxEvent* boxEvent) override {
        while (NextWebEvent(&event))
            if (Map(boxEvent)) return true;
        return false;
    }

    void KeepForGame() override { releases.push_back(event); }

    void GiveKeptToGame() override {
        for (const WebEvent& release : releases) DeliverToGame(release);
    }

private:
    bool Map(BoxEvent* out) {
        *out = BoxEvent();
        switch (event.kind) {
        case WebEventKind::Key:
            out->kind = event.a ? BoxEvent::KeyDown : BoxEvent::KeyUp;
            if (event.b > 0) out->key = static_cast<BoxKey>(event.b - 1);
            out->keyName = event.name;
            return true;
        case WebEventKind::PointerAt:
            out->kind = BoxEvent::PointerAt;
            out->x = event.a;
            out->y = event.b;
            return true;
        case WebEventKind::PointerLeft: out->kind = BoxEvent::PointerLeft; return true;
        case WebEventKind::Button:
            out->kind = event.b ? BoxEvent::ButtonDown : BoxEvent::ButtonUp;
            out->button = event.a;
            out->x = event.c;
            out->y = event.d;
            return true;
        case WebEventKind::Focus:
            // The pads are let go at a switch away, as at any other time.
            if (!event.a) PadReleased();
            out->kind = event.a ? BoxEvent::FocusGained : BoxEvent::FocusLost;
            return true;
        case WebEventKind::Resize: out->kind = BoxEvent::Redraw; return true;
        case WebEventKind::FullScreen:
        case WebEventKind::RecordChanged:
            DeliverToGame(event);  // the record's, which a box does not hold up
            return false;
        default: return false;  // motion is the game's, and comes to it while it runs
        }
    }

    const MessageBoxScreen& box;
    const char* caption;  // UTF-8, as the program gave them
    const char* text;
    WebEvent event = {};
    std::vector<WebEvent> releases;
};

}  // namespace

int32_t BackendMessageBox(const char* caption, const char* text, uint32_t buttons) {
    StartWeb();
    if (WebEnded() || !BackendHasService("display")) return 0;
    MessageBoxScreen box(Utf8ToLatin1(caption), Utf8ToLatin1(text), buttons);
    BoxSilence quiet(SuspendAudioOutput, ResumeAudioOutput);
    EnterBoxPage(caption);
    WebBox page(box, caption, text);
    int32_t answer = RunBoxLoop(box, page);
    WebBoxAnswered();
    LeaveBoxPage();
    return answer;
}

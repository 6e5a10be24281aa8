// Which services the web backend offers, the start of its page side and the end of the
// program: the page then shows that the game has ended (tools/web/loader.js).
#include <emscripten.h>

#include <cstring>
#include <initializer_list>

#include "platform/backend.h"
#include "platform/web/web.h"

namespace {

bool Started = false;
bool Ended = false;

EM_JS(void, WebPageStart, (), {
    Module.web = { canvas: Module.canvas || document.getElementById("screen"), ended: false };
});

EM_JS(int, WebCanvasUsable, (), {
    var canvas = Module.web.canvas;
    return canvas && canvas.getContext && canvas.getContext("2d", { alpha: false }) ? 1 : 0;
});

EM_JS(int, WebAudioUsable, (), {
    return window.AudioContext || window.webkitAudioContext ? 1 : 0;
});

}  // namespace

void StartWeb() {
    if (Started) return;
    Started = true;
    WebPageStart();
    StartCanvas();
    StartEvents();
    StartAudio();
}

bool WebEnded() { return Ended; }

// The display, its modes and the 3D device need the canvas; keyboard and mouse reach the
// program through the page that holds it.
bool BackendHasService(const char* service) {
    StartWeb();
    if (!service) return true;
    for (const char* canvas : {"display", "screen", "3d", "input", "mouse"})
        if (std::strcmp(service, canvas) == 0) return WebCanvasUsable() != 0;
    if (std::strcmp(service, "sound") == 0 || std::strcmp(service, "sound-device") == 0)
        return WebAudioUsable() != 0;
    return true;
}

bool BackendCloseDown() {
    if (Started && !Ended) CloseWebPage();
    Ended = true;
    return true;  // the record is written as it changes
}

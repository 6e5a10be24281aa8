// The web backend's audio output: Web Audio at the context's own rate (the mixer resamples every
// voice to it), a script processor node that pulls the sound device's mix in 16-bit stereo on
// the page's thread, between the game's frames. Browsers let a context play only after the
// player has clicked or pressed a key on the page, so the first click or key (the answer to the
// sound question) makes or resumes it; before that the output is open and silent.
#include <emscripten.h>

#include <vector>

#include "platform/backend_calls.h"
#include "platform/web/web.h"

namespace {

// About 43 ms at 48 kHz: the game's frame, with room for one that takes longer.
constexpr int32_t PullFrames = 2048;

struct Output {
    bool open = false;
    bool wanted = false;  // opened by the program and not closed since
    int32_t rate = 0;
    std::vector<int16_t> pulled;
};

Output Audio;

EM_JS(void, WebAudioStart, (), {
    var web = Module.web;
    web.makeAudioContext = function() {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return null;
        try {
            web.audioContext = new Context();
        } catch (e) {
            return null;
        }
        return web.audioContext;
    };
    web.unlockAudio = function() {
        var context = web.audioContext || web.makeAudioContext();
        if (context && context.state === "suspended") {
            var resumed = context.resume();
            if (resumed && resumed.catch) resumed.catch(function() {});
        }
    };
});

// The context's rate, or 0 without audio.
EM_JS(int, WebOpenAudio, (int frames), {
    var web = Module.web;
    var context = web.audioContext || web.makeAudioContext();
    if (!context) return 0;
    var node;
    try {
        node = context.createScriptProcessor(frames, 0, 2);
    } catch (e) {
        return 0;
    }
    node.onaudioprocess = function(event) {
        var left = event.outputBuffer.getChannelData(0);
        var right = event.outputBuffer.getChannelData(1);
        if (web.ended || !web.audioConnected) {
            left.fill(0);
            right.fill(0);
            return;
        }
        var at = Module["_WebPullAudio"](left.length) >> 1;
        var samples = HEAP16;
        for (var i = 0; i < left.length; i++) {
            left[i] = samples[at + 2 * i] / 32768;
            right[i] = samples[at + 2 * i + 1] / 32768;
        }
    };
    web.audioNode = node;
    node.connect(context.destination);
    web.audioConnected = true;
    web.unlockAudio();
    return context.sampleRate;
});

EM_JS(void, WebConnectAudio, (int connected), {
    var web = Module.web;
    if (!web.audioNode || web.audioConnected === (connected !== 0)) return;
    web.audioConnected = connected !== 0;
    if (web.audioConnected) web.audioNode.connect(web.audioContext.destination);
    else web.audioNode.disconnect();
});

EM_JS(void, WebCloseAudio, (), {
    var web = Module.web;
    if (!web.audioNode) return;
    web.audioNode.disconnect();
    web.audioNode.onaudioprocess = null;
    web.audioNode = null;
    web.audioConnected = false;
});

}  // namespace

// The next frames of the mix, for the node: a pointer to frames stereo frames.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* WebPullAudio(int32_t frames) {
    Audio.pulled.resize(static_cast<size_t>(frames) * 2);
    MixAudio(Audio.pulled.data(), frames);
    return Audio.pulled.data();
}

void StartAudio() { WebAudioStart(); }

int32_t BackendOpenAudio() {
    StartWeb();
    if (Audio.open) return Audio.rate;
    if (WebEnded()) return 0;
    Audio.rate = WebOpenAudio(PullFrames);
    Audio.open = Audio.wanted = Audio.rate > 0;
    return Audio.rate;
}

void BackendCatchUpAudio() {}  // the node pulls in real time

void BackendCloseAudio() {
    Audio.wanted = false;
    if (!Audio.open) return;
    WebCloseAudio();
    Audio.open = false;
    Audio.rate = 0;
}

bool SuspendAudioOutput() {
    if (!Audio.open) return false;
    WebConnectAudio(0);
    return true;
}

void ResumeAudioOutput() {
    if (Audio.open && Audio.wanted) WebConnectAudio(1);
}

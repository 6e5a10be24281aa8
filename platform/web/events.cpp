// The web backend's events: the page's listeners queue keys, the mouse, touches and pens, focus
// and full screen; each pump takes them into the window system and the input devices, as the
// play backend does with SDL's. Keys arrive by KeyboardEvent.code and leave as DirectInput scan
// codes through the desktop's table (platform/soft/input/key_codes.h). Alt+Return and F11 switch the
// page's full screen and do not reach the game.
//
// The mouse: while the mouse device holds it and the player has clicked the canvas, the page
// holds the pointer (pointer lock) and its relative motion is the mouse's. Otherwise, and always
// with "?pointer=absolute" in the page's address, and for touches and pens, the pointer's place
// over the canvas is put on the game's picture and its moves from the last place are the
// motion; a touch holds button 1 while it lasts. The game's pointer starts at the picture's
// top left, as the place does.
//
// Motion between other events is summed in the queue, so that a frame's worth fits the mouse
// device's buffer however often the browser reports it.
//
// The program is switched away while the page is hidden, the window has lost the focus, or the
// player has left the pointer lock; it comes back when none of these holds any more (a click on
// the canvas ends the last). As on the desktop, the keys and buttons held are let go first.
//
// A page that is hidden may be closed without another turn of the game, and one that is closed
// has no exit: at each, the game's score is kept when it beats the record (KeepScoreNow). When
// another tab of the page writes the record, the record is read again.
#include <emscripten.h>

#include "platform/backend_calls.h"
#include "platform/web/backend.h"
#include "platform/web/web.h"

namespace {

// Without a flip for this long, a pump lets the browser run: while switched away the game does
// not flip, and the page must not freeze.
constexpr double LongestRunMs = 100;
constexpr double SwitchedAwayRunMs = 16;
constexpr double YieldTimeoutMs = 100;

bool SwitchedAway = false;

EM_JS(void, WebEventsStart, (), {
    var web = Module.web;
    var canvas = web.canvas;
    web.absolute = new URLSearchParams(location.search).get("pointer") === "absolute";
    web.queue = [];
    web.keysDown = {};
    web.buttonsDown = 0;
    web.last = { x: 0, y: 0 };
    web.wantLock = false;
    web.wasLocked = false;
    web.releasingLock = false;
    web.lockLeft = false;
    web.hidden = false;
    web.blurred = false;
    web.foreground = true;
    web.touch = null;
    web.inBox = false;
    web.fullScreenAtGesture = false;

    web.push = function(kind, a, b, c, d, name) {
        if (web.ended) return;
        var queue = web.queue;
        if (kind === 2 || kind === 4) {
            for (var i = queue.length - 1; i >= 0 && (queue[i].kind === 2 || queue[i].kind === 4); i--) {
                if (queue[i].kind !== kind) continue;
                queue[i].a = kind === 2 ? queue[i].a + a : a;
                queue[i].b = kind === 2 ? queue[i].b + b : b;
                return;
            }
        }
        queue.push({ kind: kind, a: a | 0, b: b | 0, c: c | 0, d: d | 0, name: name || "" });
    };
    web.locked = function() { return document.pointerLockElement === canvas; };
    web.canvasPoint = function(event) {
        var box = canvas.getBoundingClientRect();
        return { x: Math.floor((event.clientX - box.left) * canvas.width / Math.max(1, box.width)),
                 y: Math.floor((event.clientY - box.top) * canvas.height / Math.max(1, box.height)) };
    };
    web.picturePoint = function(point) {
        var fit = web.fit || { x: 0, y: 0, width: canvas.width, height: canvas.height,
                               pictureWidth: 800, pictureHeight: 600 };
        var x = Math.floor((point.x - fit.x) * fit.pictureWidth / Math.max(1, fit.width));
        var y = Math.floor((point.y - fit.y) * fit.pictureHeight / Math.max(1, fit.height));
        return { x: Math.max(0, Math.min(fit.pictureWidth - 1, x)),
                 y: Math.max(0, Math.min(fit.pictureHeight - 1, y)) };
    };
    web.moveTo = function(point) {
        web.push(4, point.x, point.y);
        if (web.inBox) return;
        var place = web.picturePoint(point);
        if (web.last) web.push(2, place.x - web.last.x, place.y - web.last.y);
        web.last = place;
    };
    web.tryLock = function() {
        if (web.absolute || web.inBox || !web.wantLock || web.locked() || web.ended) return;
        try {
            var asked = canvas.requestPointerLock();
            if (asked && asked.catch) asked.catch(function() {});
        } catch (e) {}
    };
    web.releaseLock = function() {
        if (!web.locked()) return;
        web.releasingLock = true;
        document.exitPointerLock();
    };
    web.letGo = function() {
        for (var name in web.keysDown) web.push(1, 0, 0, 0, 0, name);
        web.keysDown = {};
        for (var button = 1; button <= 3; button++)
            if (web.buttonsDown & (1 << button)) web.push(3, button, 0, -1, -1);
        web.buttonsDown = 0;
        web.touch = null;
    };
    web.judgeForeground = function() {
        var foreground = !web.hidden && !web.blurred && !web.lockLeft;
        if (foreground === web.foreground) return;
        if (!foreground) web.letGo();
        web.foreground = foreground;
        web.push(6, foreground ? 1 : 0);
    };
    web.setFullScreen = function(full) {
        var asked = null;
        try {
            if (full && !document.fullscreenElement) asked = canvas.parentElement.requestFullscreen();
            if (!full && document.fullscreenElement) asked = document.exitFullscreen();
        } catch (e) {}
        if (asked && asked.catch) asked.catch(function() {});
    };
    web.gesture = function() {
        if (web.unlockAudio) web.unlockAudio();
        if (web.fullScreenAtGesture) {
            web.fullScreenAtGesture = false;
            web.setFullScreen(true);
        }
    };
    web.boxKey = function(event) {
        switch (event.key) {
        case "Enter": return 1;
        case " ": return 2;
        case "Escape": return 3;
        case "Tab": return event.shiftKey ? 5 : 4;
        case "ArrowLeft": return 6;
        case "ArrowRight": return 7;
        case "ArrowUp": return 8;
        case "ArrowDown": return 9;
        case "j": case "J": return 10;
        case "n": case "N": return 11;
        default: return 0;
        }
    };
    web.browsersOwn = function(event) {
        return event.metaKey || event.code === "F5" || event.code === "F12";
    };
    web.mouseButton = function(event) {
        return event.button === 0 ? 1 : event.button === 2 ? 2 : event.button === 1 ? 3 : 0;
    };
    // Called while the game waits for the browser, as the audio's pull is.
    web.keepScore = function() {
        if (!web.ended && !ABORT) Module["_WebKeepScore"]();
    };

    document.addEventListener("keydown", function(event) {
        if (web.ended) return;
        web.gesture();
        var code = event.code;
        if (code === "F11" || ((code === "Enter" || code === "NumpadEnter") && event.altKey)) {
            event.preventDefault();
            if (!event.repeat) web.setFullScreen(!document.fullscreenElement);
            return;
        }
        if (web.browsersOwn(event)) return;
        event.preventDefault();
        if (event.repeat) return;
        web.keysDown[code] = true;
        web.push(1, 1, web.boxKey(event), 0, 0, code);
    });
    document.addEventListener("keyup", function(event) {
        if (web.ended) return;
        if (!web.browsersOwn(event)) event.preventDefault();
        delete web.keysDown[event.code];
        web.push(1, 0, 0, 0, 0, event.code);
    });
    canvas.addEventListener("mousedown", function(event) {
        if (web.ended) return;
        web.gesture();
        event.preventDefault();
        if (web.lockLeft) {
            web.lockLeft = false;
            web.judgeForeground();
        }
        web.tryLock();
        var button = web.mouseButton(event);
        if (!button) return;
        var point = web.canvasPoint(event);
        if (!web.locked()) web.moveTo(point);
        web.buttonsDown |= 1 << button;
        web.push(3, button, 1, point.x, point.y);
    });
    document.addEventListener("mouseup", function(event) {
        var button = web.mouseButton(event);
        if (!(web.buttonsDown & (1 << button))) return;
        web.buttonsDown &= ~(1 << button);
        var point = web.canvasPoint(event);
        web.push(3, button, 0, point.x, point.y);
    });
    document.addEventListener("mousemove", function(event) {
        if (web.locked()) {
            web.push(2, event.movementX, event.movementY);
            return;
        }
        if (event.target === canvas || web.buttonsDown) web.moveTo(web.canvasPoint(event));
    });
    canvas.addEventListener("mouseleave", function() { web.push(5); });
    canvas.addEventListener("contextmenu", function(event) { event.preventDefault(); });
    canvas.addEventListener("pointerdown", function(event) {
        if (event.pointerType === "mouse" || web.ended) return;
        web.gesture();
        event.preventDefault();
        if (web.touch !== null) return;
        web.touch = event.pointerId;
        try { canvas.setPointerCapture(event.pointerId); } catch (e) {}
        var point = web.canvasPoint(event);
        web.moveTo(point);
        web.buttonsDown |= 2;
        web.push(3, 1, 1, point.x, point.y);
    });
    canvas.addEventListener("pointermove", function(event) {
        if (event.pointerId !== web.touch) return;
        event.preventDefault();
        web.moveTo(web.canvasPoint(event));
    });
    var touchEnds = function(event) {
        if (event.pointerId !== web.touch) return;
        web.touch = null;
        if (!(web.buttonsDown & 2)) return;
        web.buttonsDown &= ~2;
        var point = web.canvasPoint(event);
        web.push(3, 1, 0, point.x, point.y);
    };
    canvas.addEventListener("pointerup", touchEnds);
    canvas.addEventListener("pointercancel", touchEnds);
    document.addEventListener("pointerlockchange", function() {
        var locked = web.locked();
        if (web.wasLocked && !locked && !web.releasingLock) web.lockLeft = true;
        if (!locked) web.releasingLock = false;
        if (locked) web.lockLeft = false;
        web.wasLocked = locked;
        web.last = null;
        web.judgeForeground();
    });
    document.addEventListener("visibilitychange", function() {
        web.hidden = document.visibilityState === "hidden";
        if (web.hidden) web.keepScore();
        web.judgeForeground();
    });
    window.addEventListener("pagehide", web.keepScore);
    window.addEventListener("storage", function(event) {
        if (event.storageArea === window.localStorage) web.push(13);
    });
    window.addEventListener("blur", function() {
        web.blurred = true;
        web.judgeForeground();
    });
    window.addEventListener("focus", function() {
        web.blurred = false;
        web.judgeForeground();
    });
    document.addEventListener("fullscreenchange", function() {
        web.push(8, document.fullscreenElement ? 1 : 0);
        web.push(7);
    });
    window.addEventListener("resize", function() { web.push(7); });
});

EM_JS(int, WebNextEvent, (int32_t* fields, char* name, int nameRoom), {
    var event = Module.web.queue.shift();
    if (!event) return 0;
    var at = fields >> 2;
    HEAP32[at] = event.kind;
    HEAP32[at + 1] = event.a;
    HEAP32[at + 2] = event.b;
    HEAP32[at + 3] = event.c;
    HEAP32[at + 4] = event.d;
    stringToUTF8(event.name, name, nameRoom);
    return 1;
});

EM_JS(void, WebCaptureMouse, (int captured), {
    var web = Module.web;
    web.wantLock = captured !== 0;
    if (!web.wantLock) {
        web.releaseLock();
        return;
    }
    if (!navigator.userActivation || navigator.userActivation.isActive) web.tryLock();
});

EM_JS(void, WebShowCursor, (int visible), {
    var web = Module.web;
    web.cursor = visible ? "default" : "none";
    if (!web.inBox) web.canvas.style.cursor = web.cursor;
});

EM_JS(void, WebEnterBox, (const char* caption), {
    var web = Module.web;
    web.inBox = true;
    web.titleBeforeBox = document.title;
    document.title = UTF8ToString(caption);
    web.canvas.style.cursor = "default";
    web.releaseLock();
});

EM_JS(void, WebLeaveBox, (), {
    var web = Module.web;
    web.inBox = false;
    document.title = web.titleBeforeBox;
    web.canvas.style.cursor = web.cursor || "default";
    if (!navigator.userActivation || navigator.userActivation.isActive) web.tryLock();
});

EM_JS(void, WebFullScreenAtGesture, (int full), { Module.web.fullScreenAtGesture = full !== 0; });

EM_JS(void, WebEventsEnd, (), {
    var web = Module.web;
    web.releaseLock();
    web.ended = true;
    web.queue = [];
    web.canvas.style.cursor = "default";
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void WebKeepScore() { KeepScoreNow(); }

void DeliverToGame(const WebEvent& event) {
    if (DeliverPadEvent(event)) return;
    switch (event.kind) {
    case WebEventKind::Key:
        if (uint8_t scanCode = DikFromUsbHidUsage(UsbHidUsageFromKeyName(event.name)))
            DeliverKey(scanCode, event.a != 0);
        break;
    case WebEventKind::Motion:
        if (event.a != 0 || event.b != 0) DeliverMouseMotion(event.a, event.b);
        break;
    case WebEventKind::Button: DeliverMouseButton(event.a, event.b != 0); break;
    case WebEventKind::Focus:
        SwitchedAway = event.a == 0;
        if (SwitchedAway) PadReleased();
        DeliverFocusChange(event.a != 0);
        break;
    case WebEventKind::FullScreen:
        // The player's choice is the next start's too.
        KeepWindowChoice(event.a ? WindowChoice::FullScreen : WindowChoice::Window);
        break;
    case WebEventKind::RecordChanged: UseRecordFile(DefaultRecordPath()); break;
    default: break;  // the pointer's place and the canvas's size are a box's
    }
}

void StartEvents() { WebEventsStart(); }

bool NextWebEvent(WebEvent* event) {
    int32_t fields[5];
    if (!WebNextEvent(fields, event->name, sizeof event->name)) return false;
    event->kind = static_cast<WebEventKind>(fields[0]);
    event->a = fields[1];
    event->b = fields[2];
    event->c = fields[3];
    event->d = fields[4];
    return true;
}

void BackendPumpEvents() {
    StartWeb();
    if (WebEnded()) return;
    if (NowMs() - LastFrameWaitMs() > (SwitchedAway ? SwitchedAwayRunMs : LongestRunMs))
        WaitForAnimationFrame(YieldTimeoutMs);
    PollPads();
    WebEvent event;
    while (NextWebEvent(&event)) DeliverToGame(event);
}

// The page's events come only while the browser runs: the wait gives it one animation frame.
bool BackendAwaitEvents(int32_t milliseconds) {
    StartWeb();
    if (!WebEnded()) WaitForAnimationFrame(milliseconds);
    return false;
}

void BackendCaptureMouse(bool captured) {
    StartWeb();
    if (!WebEnded()) WebCaptureMouse(captured);
}

void BackendShowCursor(bool visible) {
    StartWeb();
    WebShowCursor(visible);
}

void EnterBoxPage(const char* caption) { WebEnterBox(caption); }

void LeaveBoxPage() { WebLeaveBox(); }

void WebFullScreenAtFirstGesture(bool fullScreen) {
    StartWeb();
    WebFullScreenAtGesture(fullScreen);
}

void CloseWebPage() { WebEventsEnd(); }

// The web backend's gamepads: every pad of the Gamepad API with the standard mapping, looked at
// at each pump, stands in for the mouse (platform/additions/steering.h says how): its buttons,
// triggers and left stick are handed on by their standard names. Browsers show a pad to the
// page only after one of its buttons was pressed there.
#include <emscripten.h>

#include "platform/backend_calls.h"
#include "platform/web/web.h"

namespace {

// The standard mapping's buttons (https://w3c.github.io/gamepad/#remapping).
enum StandardButton : int32_t {
    PadA = 0,
    PadB = 1,
    PadX = 2,
    PadBack = 8,
    PadStart = 9,
    PadUp = 12,
    PadDown = 13,
    PadLeft = 14,
    PadRight = 15,
};

// Queues what changed on each pad since the last look: the buttons above, the triggers beyond
// half their travel, the left stick's axes.
EM_JS(void, WebPollPads, (), {
    var web = Module.web;
    if (!navigator.getGamepads) return;
    var pads;
    try {
        pads = navigator.getGamepads();
    } catch (e) {
        return;
    }
    web.pads = web.pads || [];
    var count = Math.max(pads.length, web.pads.length);
    for (var i = 0; i < count; i++) {
        var pad = pads[i], seen = web.pads[i];
        if (!pad || !pad.connected || pad.mapping !== "standard") {
            if (seen) {
                web.pads[i] = null;
                web.push(12, i);
            }
            continue;
        }
        if (!seen) seen = web.pads[i] = { buttons: {}, triggers: [false, false], axes: [0, 0] };
        [0, 1, 2, 8, 9, 12, 13, 14, 15].forEach(function(button) {
            var down = !!(pad.buttons[button] && pad.buttons[button].pressed);
            if (down === !!seen.buttons[button]) return;
            seen.buttons[button] = down;
            web.push(9, i, button, down ? 1 : 0);
        });
        for (var side = 0; side < 2; side++) {
            var trigger = pad.buttons[6 + side];
            var pressed = !!trigger && trigger.value > 0.5;
            if (pressed === seen.triggers[side]) continue;
            seen.triggers[side] = pressed;
            web.push(11, i, side, pressed ? 1 : 0);
        }
        for (var axis = 0; axis < 2; axis++) {
            var position = Math.max(-1, Math.min(1, pad.axes[axis] || 0));
            var value = Math.round(position * (position < 0 ? 32768 : 32767));
            if (value === seen.axes[axis]) continue;
            seen.axes[axis] = value;
            web.push(10, i, axis, value);
        }
    }
});

void Button(int32_t button, bool down) {
    switch (button) {
    case PadA: PadControlChanged(PadControl::A, down); break;
    case PadB: PadControlChanged(PadControl::B, down); break;
    case PadX: PadControlChanged(PadControl::X, down); break;
    case PadLeft: PadControlChanged(PadControl::DpadLeft, down); break;
    case PadRight: PadControlChanged(PadControl::DpadRight, down); break;
    case PadUp: PadControlChanged(PadControl::DpadUp, down); break;
    case PadDown: PadControlChanged(PadControl::DpadDown, down); break;
    case PadStart: PadControlChanged(PadControl::Start, down); break;
    case PadBack: PadControlChanged(PadControl::Back, down); break;
    default: break;
    }
}

}  // namespace

void PollPads() { WebPollPads(); }

bool DeliverPadEvent(const WebEvent& event) {
    switch (event.kind) {
    case WebEventKind::PadButton: Button(event.b, event.c != 0); return true;
    case WebEventKind::PadAxis:
        PadStickMoved(event.b != 0, event.c);
        return true;
    case WebEventKind::PadTrigger: PadTriggerHeld(event.b != 0, event.c != 0); return true;
    case WebEventKind::PadGone: PadReleased(); return true;
    default: return false;
    }
}


// The web backend's gamepads: every pad of the Gamepad API with the standard mapping, looked at
// at each pump, stands in for the mouse with the play backend's controls
// (platform/sdl/gamepad.cpp): the left stick or the d-pad steer, A holds button 1, B button 2,
// X or either trigger button 3; Start pauses and Back is Escape. Browsers show a pad to the
// page only after one of its buttons was pressed there.
#include <emscripten.h>

#include "platform/dinput.h"
#include "platform/soft/pause.h"
#include "platform/soft/steering.h"
#include "platform/soft/window_system.h"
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

int32_t StickX = 0;
int32_t StickY = 0;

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
    case PadA: DeliverMouseButton(1, down, HeldByPad); break;
    case PadB: DeliverMouseButton(2, down, HeldByPad); break;
    case PadX: DeliverMouseButton(3, down, HeldByPad); break;
    case PadLeft: PadDirectionHeld(PadDirection::Left, down); break;
    case PadRight: PadDirectionHeld(PadDirection::Right, down); break;
    case PadUp: PadDirectionHeld(PadDirection::Up, down); break;
    case PadDown: PadDirectionHeld(PadDirection::Down, down); break;
    case PadStart:
        if (down) TogglePause();
        break;
    case PadBack: DeliverKey(DIK_ESCAPE, down); break;
    default: break;
    }
}

}  // namespace

void PollPads() { WebPollPads(); }

bool DeliverPadEvent(const WebEvent& event) {
    switch (event.kind) {
    case WebEventKind::PadButton: Button(event.b, event.c != 0); return true;
    case WebEventKind::PadAxis:
        (event.b == 0 ? StickX : StickY) = event.c;
        PadStick(StickX, StickY);
        return true;
    case WebEventKind::PadTrigger:
        DeliverMouseButton(3, event.c != 0, event.b == 0 ? HeldByLeftTrigger : HeldByRightTrigger);
        return true;
    case WebEventKind::PadGone: ReleasePads(); return true;
    default: return false;
    }
}

void ReleasePads() {
    StickX = StickY = 0;
    PadReleased();
}

// The play backend's gamepads: every game controller that SDL knows, there at the start or
// plugged in later, stands in for the mouse (platform/soft/steering.h). The left stick or the
// d-pad steer, A holds button 1, B button 2, X or either trigger button 3; Start pauses and
// Back is Escape.
#include <algorithm>
#include <vector>

#include "platform/dinput.h"
#include "platform/sdl/backend.h"
#include "platform/soft/pause.h"
#include "platform/soft/steering.h"
#include "platform/soft/window_system.h"

namespace {

// A trigger counts as pressed beyond half its travel.
constexpr Sint16 TriggerPressed = 16384;

struct Pads {
    std::vector<SDL_GameController*> open;
    int32_t stickX = 0;
    int32_t stickY = 0;
};

Pads& State() {
    static Pads pads;
    return pads;
}

void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    std::vector<SDL_GameController*>& open = State().open;
    // SDL announces a pad that was there at the start once more when it opens it.
    if (std::find(open.begin(), open.end(), pad) != open.end())
        SDL_GameControllerClose(pad);
    else
        open.push_back(pad);
}

void Close(SDL_JoystickID id) {
    std::vector<SDL_GameController*>& open = State().open;
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);
    if (!pad || std::erase(open, pad) == 0) return;
    SDL_GameControllerClose(pad);
    ReleasePads();
}

void Button(const SDL_ControllerButtonEvent& event) {
    bool down = event.state == SDL_PRESSED;
    switch (event.button) {
    case SDL_CONTROLLER_BUTTON_A: DeliverMouseButton(1, down, HeldByPad); break;
    case SDL_CONTROLLER_BUTTON_B: DeliverMouseButton(2, down, HeldByPad); break;
    case SDL_CONTROLLER_BUTTON_X: DeliverMouseButton(3, down, HeldByPad); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: PadDirectionHeld(PadDirection::Left, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: PadDirectionHeld(PadDirection::Right, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: PadDirectionHeld(PadDirection::Up, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: PadDirectionHeld(PadDirection::Down, down); break;
    case SDL_CONTROLLER_BUTTON_START:
        if (down) TogglePause();
        break;
    case SDL_CONTROLLER_BUTTON_BACK: DeliverKey(DIK_ESCAPE, down); break;
    default: break;
    }
}

void Axis(const SDL_ControllerAxisEvent& event) {
    Pads& pads = State();
    switch (event.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        pads.stickX = event.value;
        PadStick(pads.stickX, pads.stickY);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        pads.stickY = event.value;
        PadStick(pads.stickX, pads.stickY);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        DeliverMouseButton(3, event.value > TriggerPressed, HeldByLeftTrigger);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        DeliverMouseButton(3, event.value > TriggerPressed, HeldByRightTrigger);
        break;
    default: break;
    }
}

}  // namespace

bool DeliverPadEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: Button(event.cbutton); return true;
    case SDL_CONTROLLERAXISMOTION: Axis(event.caxis); return true;
    default: return false;
    }
}

void ReleasePads() {
    State().stickX = State().stickY = 0;
    PadReleased();
}

void ClosePads() {
    for (SDL_GameController* pad : State().open) SDL_GameControllerClose(pad);
    State() = Pads();
}

// The play backend's gamepads: every game controller that SDL knows, there at the start or
// plugged in later, stands in for the mouse (platform/additions/steering.h says how): its buttons,
// triggers and left stick are handed on by their standard names.
#include <algorithm>
#include <vector>

#include "platform/sdl/backend.h"
#include "platform/sdl/sdl.h"
#include "platform/backend_calls.h"

namespace {

// A trigger counts as pressed beyond half its travel.
constexpr Sint16 TriggerPressed = 16384;

// Holds one SDL reference for each pad in it, and no pad twice. Open adds to it, and Close and
// ClosePads give the references back.
std::vector<SDL_GameController*> OpenPads;

// Takes a device index, which is what SDL sends with an added pad; Close takes the instance id
// that comes with a removed one. Joysticks without a game-controller mapping are passed over.
void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // Opening a pad that is already open returns the same pointer with its reference count raised,
    // so a duplicate found below must be closed once to keep the count at one.
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // SDL announces a pad that was there at the start once more when it opens it.
    if (std::find(OpenPads.begin(), OpenPads.end(), pad) != OpenPads.end())
        SDL_GameControllerClose(pad);
    else
        OpenPads.push_back(pad);
}

void Close(SDL_JoystickID id) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);
    // The pad leaves the list before it is closed, so ClosePads cannot close it a second time. An
    // id that is not open here ends without a release.
    if (!pad || std::erase(OpenPads, pad) == 0) return;
    SDL_GameControllerClose(pad);
    PadReleased();
}

// SDL's buttons as the pad's controls; null for those the game does not hear of.
bool ControlOf(Uint8 button, PadControl* control) {
    // Writes *control only when it answers true, so the caller must test the answer before reading
    // it.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: *control = PadControl::A; return true;
    case SDL_CONTROLLER_BUTTON_B: *control = PadControl::B; return true;
    case SDL_CONTROLLER_BUTTON_X: *control = PadControl::X; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: *control = PadControl::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: *control = PadControl::DpadRight; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: *control = PadControl::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: *control = PadControl::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_START: *control = PadControl::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: *control = PadControl::Back; return true;
    default: return false;
    }
}

// The event's pad id is not passed on, so the buttons of several pads act as those of one pad.
void Button(const SDL_ControllerButtonEvent& event) {
    PadControl control;
    if (ControlOf(event.button, &control)) PadControlChanged(control, event.state == SDL_PRESSED);
}

void Axis(const SDL_ControllerAxisEvent& event) {
    switch (event.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: PadStickMoved(false, event.value); break;
    case SDL_CONTROLLER_AXIS_LEFTY: PadStickMoved(true, event.value); break;
    // The comparison is strict: 16384 is still released, 16385 is held. The state is handed on
    // with every motion of the trigger, changed or not.
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: PadTriggerHeld(false, event.value > TriggerPressed); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: PadTriggerHeld(true, event.value > TriggerPressed); break;
    default: break;
    }
}

}  // namespace

// True means the event was a pad's, even if nothing came of it, such as a button that ControlOf
// does not know.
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

// Has to run before SDL_Quit, while the pointers are still valid, as BackendCloseDown does.
void ClosePads() {
    for (SDL_GameController* pad : OpenPads) SDL_GameControllerClose(pad);
    OpenPads.clear();
}

namespace {

struct VirtualPad {
    int deviceIndex;
    SDL_Joystick* joystick;
};
// A pad's number is its position here. Unplugging only nulls the joystick, so numbers are not
// reused: after 0 and 1, with 0 unplugged, the next is 2.
std::vector<VirtualPad> VirtualPads;

SDL_Joystick* VirtualPadJoystick(int32_t pad) {
    return pad >= 0 && static_cast<size_t>(pad) < VirtualPads.size()
               ? VirtualPads[static_cast<size_t>(pad)].joystick
               : nullptr;
}

}  // namespace

int32_t SdlPlugVirtualPad() {
    if (!PadsReady()) return -1;
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // As many axes and buttons as SDL's enums have, because the setters below use the enum values
    // as indices.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!joystick) return -1;
    VirtualPads.push_back({index, joystick});
    return static_cast<int32_t>(VirtualPads.size() - 1);
}

void SdlSetVirtualPadButton(int32_t pad, const char* button, bool down) {
    // An unknown name gives -1, and the call then does nothing.
    SDL_GameControllerButton which = SDL_GameControllerGetButtonFromString(button);
    if (SDL_Joystick* joystick = VirtualPadJoystick(pad); joystick && which >= 0)
        SDL_JoystickSetVirtualButton(joystick, which, down ? 1 : 0);
}

void SdlSetVirtualPadAxis(int32_t pad, const char* axis, int32_t value) {
    SDL_GameControllerAxis which = SDL_GameControllerGetAxisFromString(axis);
    if (SDL_Joystick* joystick = VirtualPadJoystick(pad); joystick && which >= 0)
        SDL_JoystickSetVirtualAxis(joystick, which, static_cast<Sint16>(value));
}

void SdlUnplugVirtualPad(int32_t pad) {
    SDL_Joystick* joystick = VirtualPadJoystick(pad);
    // Covers a number that was never given out, the -1 of a failed plug, and a second unplugging.
    if (!joystick) return;
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(VirtualPads[static_cast<size_t>(pad)].deviceIndex);
    VirtualPads[static_cast<size_t>(pad)].joystick = nullptr;
}

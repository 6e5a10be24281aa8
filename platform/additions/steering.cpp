#include "platform/additions/steering.h"

#include <algorithm>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/dinput.h"
#include "platform/additions/pause.h"
#include "platform/soft/input/mouse_device.h"
#include "platform/soft/window/window_system.h"

namespace {

// Pixels a second: a held direction starts at StartSpeed and gains Acceleration each second up
// to TopSpeed, so that it covers 800 pixels in its first second.
constexpr int64_t StartSpeed = 200;
constexpr int64_t Acceleration = 1200;
constexpr int64_t TopSpeed = 1600;
constexpr int32_t StickDeadZone = 8000;
constexpr int32_t StickFull = 32767;
// A flip comes at least 10 times a second while the game runs; a longer gap is a stall.
constexpr uint32_t LongestStep = 100;

// One direction of travel on one axis: what holds it from the keys and from the d-pad.
enum Holder : uint8_t { ByKey = 1, ByOtherKey = 2, ByPad = 4 };

struct Axis {
    uint8_t negative = 0;  // holders of left or up
    uint8_t positive = 0;
    int32_t stick = 0;
    int64_t heldMs = 0;     // how long the keys' direction has been held
    int32_t direction = 0;  // of the keys, last step
    int64_t carried = 0;    // motion not yet a whole pixel, in pixel-milliseconds
};

struct Steering {
    Axis x;
    Axis y;
    uint8_t releasesOwed[3] = {};  // per button: stand-ins let go before the game read the press
    bool started = false;
    uint32_t lastMs = 0;
};

Steering& State() {
    static Steering steering;
    return steering;
}

void Hold(uint8_t* holders, uint8_t holder, bool down) {
    *holders = down ? (*holders | holder) : (*holders & ~holder);
}

// The stick's speed: none within the dead zone, then rising evenly to TopSpeed.
int64_t StickSpeed(int32_t value) {
    int32_t push = std::min(std::abs(value), StickFull);
    if (push <= StickDeadZone) return 0;
    int64_t speed = TopSpeed * (push - StickDeadZone) / (StickFull - StickDeadZone);
    return value < 0 ? -speed : speed;
}

// The pixels that the axis moves in elapsedMs.
int32_t Step(Axis& axis, int64_t elapsedMs) {
    int32_t direction = (axis.positive ? 1 : 0) - (axis.negative ? 1 : 0);
    if (direction != axis.direction) axis.heldMs = 0;
    axis.direction = direction;
    int64_t keySpeed = 0;
    if (direction != 0) {
        keySpeed = direction * std::min(StartSpeed + Acceleration * axis.heldMs / 1000, TopSpeed);
        axis.heldMs += elapsedMs;
    }
    int64_t speed = std::clamp(keySpeed + StickSpeed(axis.stick), -TopSpeed, TopSpeed);
    if (speed == 0) {
        axis.carried = 0;
        return 0;
    }
    axis.carried += speed * elapsedMs;
    int64_t pixels = axis.carried / 1000;
    axis.carried -= pixels * 1000;
    return static_cast<int32_t>(pixels);
}

// A stand-in holds or lets go of a button. A press that the game has not read yet keeps the
// button down until it has, so that a tap shorter than a frame still counts as a click.
void HoldButton(int32_t button, bool down, ButtonHolder holder) {
    uint8_t& owed = State().releasesOwed[button - 1];
    if (!down && MouseButtonEventWaiting(button)) {
        owed |= holder;
        return;
    }
    owed &= ~holder;
    DeliverMouseButton(button, down, holder);
}

void PayOwedReleases() {
    for (int32_t button = 1; button <= 3; ++button) {
        uint8_t& owed = State().releasesOwed[button - 1];
        if (owed == 0 || MouseButtonEventWaiting(button)) continue;
        for (ButtonHolder holder : {HeldByKey, HeldByPad, HeldByLeftTrigger, HeldByRightTrigger})
            if (owed & holder) DeliverMouseButton(button, false, holder);
        owed = 0;
    }
}

}  // namespace

void SteeringKey(uint8_t scanCode, bool down) {
    Steering& s = State();
    switch (scanCode) {
    case DIK_LEFT: Hold(&s.x.negative, ByKey, down); break;
    case DIK_A: Hold(&s.x.negative, ByOtherKey, down); break;
    case DIK_RIGHT: Hold(&s.x.positive, ByKey, down); break;
    case DIK_D: Hold(&s.x.positive, ByOtherKey, down); break;
    case DIK_UP: Hold(&s.y.negative, ByKey, down); break;
    case DIK_W: Hold(&s.y.negative, ByOtherKey, down); break;
    case DIK_DOWN: Hold(&s.y.positive, ByKey, down); break;
    case DIK_S: Hold(&s.y.positive, ByOtherKey, down); break;
    case DIK_LCONTROL: HoldButton(1, down, HeldByKey); break;
    case DIK_LSHIFT: HoldButton(2, down, HeldByKey); break;
    case DIK_P:
    case DIK_PAUSE:
        if (down) TogglePause();
        break;
    default: break;
    }
}

void PadControlChanged(PadControl control, bool down) {
    Steering& s = State();
    switch (control) {
    case PadControl::A: HoldButton(1, down, HeldByPad); break;
    case PadControl::B: HoldButton(2, down, HeldByPad); break;
    case PadControl::X: HoldButton(3, down, HeldByPad); break;
    case PadControl::DpadLeft: Hold(&s.x.negative, ByPad, down); break;
    case PadControl::DpadRight: Hold(&s.x.positive, ByPad, down); break;
    case PadControl::DpadUp: Hold(&s.y.negative, ByPad, down); break;
    case PadControl::DpadDown: Hold(&s.y.positive, ByPad, down); break;
    case PadControl::Start:
        if (down) TogglePause();
        break;
    case PadControl::Back: DeliverKey(DIK_ESCAPE, down); break;
    }
}

void PadTriggerHeld(bool right, bool held) {
    HoldButton(3, held, right ? HeldByRightTrigger : HeldByLeftTrigger);
}

void PadStickMoved(bool vertical, int32_t value) {
    (vertical ? State().y : State().x).stick = value;
}

void PadReleased() {
    Steering& s = State();
    for (Axis* axis : {&s.x, &s.y}) {
        Hold(&axis->negative, ByPad, false);
        Hold(&axis->positive, ByPad, false);
        axis->stick = 0;
    }
    for (int32_t button = 1; button <= 3; ++button)
        for (ButtonHolder holder : {HeldByPad, HeldByLeftTrigger, HeldByRightTrigger})
            HoldButton(button, false, holder);
}

void SteerPointer() {
    PayOwedReleases();
    Steering& s = State();
    uint32_t now = GetTickCount();
    int64_t elapsed = s.started ? std::min(now - s.lastMs, LongestStep) : 0;
    s.started = true;
    s.lastMs = now;
    int32_t dx = Step(s.x, elapsed);
    int32_t dy = Step(s.y, elapsed);
    if (dx != 0 || dy != 0) DeliverMouseMotion(dx, dy);
}

void ResetSteering() { State() = Steering(); }

// The devices' hooks (platform/soft/hooks.h), answered by the steering and the pause.
#include "platform/soft/hooks.h"

#include "platform/additions/pause.h"
#include "platform/additions/steering.h"

void FramePresented(const PresentedFrame& frame) {
    SteerPointer();
    HoldWhilePaused(frame);
}

void KeyChanged(uint8_t scanCode, bool down) { SteeringKey(scanCode, down); }

bool MouseMotionHeld() { return Paused(); }

void WindowSystemReset() {
    ResetSteering();
    ResetPause();
}

// The mouse's objects: the x axis, the y axis and buttons 0 to 2, in the order the standard
// mouse format asks for them.
#include "platform/soft/input/mouse_device.h"

#include "platform/backend.h"

namespace {

// Keeps one mouse state for all mouse devices and decides when the backend captures the mouse.
// Motion and button changes go out through ReportToDevices, named by object numbers from this
// enum, which are also positions in Objects. Acquisition changes and the lifting of the
// confinement both end in UpdateCapture, which calls the backend only when the answer differs from
// the last one.
enum : int { XAxis, YAxis, Button0, ButtonCount = 3 };

constexpr DeviceObject Objects[] = {
    {&GUID_XAxis, DIDFT_RELAXIS, 0}, {&GUID_YAxis, DIDFT_RELAXIS, 1},
    {nullptr, DIDFT_PSHBUTTON, 0},   {nullptr, DIDFT_PSHBUTTON, 1},
    {nullptr, DIDFT_PSHBUTTON, 2},
};

bool ButtonsDown[ButtonCount] = {};
// Holds the capture off even while a device is acquired exclusively; the next exclusive
// acquisition clears it.
bool ConfinementLifted = false;
bool Captured = false;

bool IsButtonObjectDown(int object) { return ButtonsDown[object - Button0]; }
void AcquisitionChanged(const InputDevice& device);

constexpr DeviceProfile Mouse = {Objects, 5, IsButtonObjectDown, AcquisitionChanged, true};

void UpdateCapture() {
    bool captured = false;
    // One exclusively acquired mouse is enough. The list may hold other kinds of device, so the
    // address of the profile tells which are mice.
    for (InputDevice* device : InputDevices())
        if (&device->profile() == &Mouse && device->acquired() && device->exclusive())
            captured = true;
    captured = captured && !ConfinementLifted;
    if (captured != Captured) {
        Captured = captured;
        BackendCaptureMouse(captured);
    }
}

void AcquisitionChanged(const InputDevice& device) {
    // Must come before UpdateCapture, which would otherwise still see the lifted confinement and
    // refuse the capture.
    if (device.acquired() && device.exclusive()) ConfinementLifted = false;
    UpdateCapture();
}

}  // namespace

InputDevice* CreateMouseDevice() { return CreateInputDevice(Mouse); }

void MouseMotion(int32_t dx, int32_t dy) {
    DWORD sequence = 0;
    // The x report's sequence number is handed to the y report; when x did not move, y starts from
    // 0.
    if (dx != 0) sequence = ReportToDevices(Mouse, XAxis, static_cast<DWORD>(dx), sequence);
    if (dy != 0) ReportToDevices(Mouse, YAxis, static_cast<DWORD>(dy), sequence);
}

bool MouseButtonChanged(int32_t button, bool down) {
    // The range is tested before the index is used. Buttons count from 1: button 3 is
    // ButtonsDown[2] and object 2 + 3 - 1 = 4.
    if (button < 1 || button > ButtonCount || ButtonsDown[button - 1] == down) return false;
    ButtonsDown[button - 1] = down;
    ReportToDevices(Mouse, Button0 + button - 1, down ? 0x80 : 0, 0);
    return true;
}

bool MouseButtonEventWaiting(int32_t button) {
    if (button < 1 || button > ButtonCount) return false;
    for (InputDevice* device : InputDevices())
        if (&device->profile() == &Mouse && device->buffers(Button0 + button - 1)) return true;
    return false;
}

bool MouseButtonDown(int32_t button) {
    return button >= 1 && button <= ButtonCount && ButtonsDown[button - 1];
}

bool MouseCaptured() { return Captured; }

void MouseConfinementLifted() {
    ConfinementLifted = true;
    UpdateCapture();
}

void MouseBufferedMotion(int32_t* dx, int32_t* dy) {
    *dx = *dy = 0;
    // Only the first mouse device is read; with none, both results stay 0.
    for (InputDevice* device : InputDevices()) {
        if (&device->profile() != &Mouse) continue;
        *dx = device->bufferedMotion(XAxis);
        *dy = device->bufferedMotion(YAxis);
        return;
    }
}

void ResetMouse() {
    for (bool& down : ButtonsDown) down = false;
    ConfinementLifted = false;
    Captured = false;
}

// The mouse device and the pointer built from its buffered events. One GetDeviceData per poll
// into a fixed buffer; nothing is allocated.
#include "input/mouse.h"

#include "core/display_state.h"
#include "input/keyboard.h"
#include "platform/dinput.h"
#include "platform/window.h"

namespace {

enum : int32_t { MouseNotCreated, MouseNeedsSetUp, MouseReady };

constexpr DWORD EventRoom = 24;
constexpr DWORD MouseLevel = DISCL_EXCLUSIVE | DISCL_FOREGROUND;

// The standard mouse state: x, y and wheel, then four button bytes.
const DIOBJECTDATAFORMAT MouseObjects[] = {
    {&GUID_XAxis, DIMOFS_X, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
    {&GUID_YAxis, DIMOFS_Y, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
    {&GUID_ZAxis, DIMOFS_Z, DIDFT_AXIS | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},
    {nullptr, DIMOFS_BUTTON0, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, DIMOFS_BUTTON1, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, DIMOFS_BUTTON2, DIDFT_BUTTON | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},
    {nullptr, DIMOFS_BUTTON3, DIDFT_BUTTON | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},
};
const DIDATAFORMAT MouseFormat = {24, 16, DIDF_RELAXIS, sizeof(DIMOUSESTATE), 7, MouseObjects};

struct MouseStateRecord {
    int32_t X;
    int32_t Y;
    // The motion of the current poll. Wide, so that 24 events of any size add up without
    // wrapping round to the wrong edge.
    int64_t Dx;
    int64_t Dy;
    int32_t Button[3];  // buttons 1 to 3
};

MouseStateRecord MouseState = {};
IDirectInputDevice7* MouseDevice = nullptr;
int32_t MouseSetUp = MouseNotCreated;
bool MouseInitialised = false;
DIDEVICEOBJECTDATA Events[EventRoom];

// Exclusive foreground use, the event buffer, acquisition: the first step that fails ends the
// set-up for this poll, and the next poll starts again from the first.
void SetUpMouse() {
    if (FAILED(MouseDevice->SetCooperativeLevel(MainWindow, MouseLevel))) return;
    DIPROPDWORD bufferSize = {{20, 16, 0, DIPH_DEVICE}, EventRoom};
    if (FAILED(MouseDevice->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph))) return;
    if (FAILED(MouseDevice->Acquire())) return;
    MouseSetUp = MouseReady;
}

int32_t ClampToScreen(int64_t value, int32_t size) {
    if (value < 0) return 0;
    if (value >= size) return size - 1;
    return static_cast<int32_t>(value);
}

void ApplyEvents(DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        const DIDEVICEOBJECTDATA& event = Events[i];
        switch (event.dwOfs) {
        case DIMOFS_X: MouseState.Dx += static_cast<int32_t>(event.dwData); break;
        case DIMOFS_Y: MouseState.Dy += static_cast<int32_t>(event.dwData); break;
        case DIMOFS_BUTTON0:
        case DIMOFS_BUTTON1:
        case DIMOFS_BUTTON2:
            MouseState.Button[event.dwOfs - DIMOFS_BUTTON0] = (event.dwData & 0x80) ? 1 : 0;
            break;
        default: break;  // the wheel, a fourth button
        }
    }
    MouseState.X = ClampToScreen(MouseState.X + MouseState.Dx, ScreenState.ScreenWidth);
    MouseState.Y = ClampToScreen(MouseState.Y + MouseState.Dy, ScreenState.ScreenHeight);
}

}  // namespace

int32_t InitMouse() {
    IDirectInput7* input = AcquireDirectInput();
    MouseInitialised = true;
    if (!input) return 0;
    void* device = nullptr;
    if (FAILED(input->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, &device, nullptr)) ||
        !device)
        return 0;
    MouseDevice = static_cast<IDirectInputDevice7*>(device);
    if (FAILED(MouseDevice->SetDataFormat(&MouseFormat))) return 0;
    MouseSetUp = MouseNeedsSetUp;
    return 1;
}

int32_t PollMouse() {
    MouseState.Dx = MouseState.Dy = 0;
    if (!IsScreenActive()) {
        SuspendMouse();
        return 0;
    }
    if (MouseSetUp == MouseNotCreated) return 0;
    if (MouseSetUp == MouseNeedsSetUp) SetUpMouse();
    DWORD count = EventRoom;
    HRESULT result = MouseDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), Events, &count, 0);
    if (result == DI_OK) {
        ApplyEvents(count);
        return 1;
    }
    if (result == DI_BUFFEROVERFLOW) {
        // The lost events may hold releases: buttons 1 and 2 are let go, button 3 keeps its state.
        MouseState.Button[0] = MouseState.Button[1] = 0;
        return 0;
    }
    if ((result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) && IsScreenActive() &&
        MouseSetUp == MouseReady) {
        // Not before the set-up is complete: acquired at the default level, the device would
        // refuse the exclusive level and the buffer size from then on.
        MouseDevice->Acquire();
    }
    return 0;
}

int32_t MouseX() { return MouseState.X; }

int32_t MouseY() { return MouseState.Y; }

int32_t MouseButton(int32_t n) { return n >= 1 && n <= 3 ? MouseState.Button[n - 1] : 0; }

void SuspendMouse() {
    if (MouseDevice) MouseDevice->Unacquire();
}

void ReleaseMouse() {
    if (!MouseInitialised) return;
    ClipCursor(nullptr);
    if (MouseDevice) {
        MouseDevice->Release();
        MouseDevice = nullptr;
    }
    MouseSetUp = MouseNotCreated;
    MouseState = {};  // a mouse made afterwards starts at the top-left again
    ReleaseDirectInput();
}

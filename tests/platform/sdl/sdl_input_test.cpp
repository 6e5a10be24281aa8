// SDL's input events on the dummy drivers through the window system into the input devices:
// keys by scan code, Alt-Tab and the focus, the mouse's motion and buttons, and a gamepad (SDL's
// virtual one) standing in for the mouse.
#include <utility>
#include <vector>

#include "platform/additions/pause.h"
#include "tests/platform/sdl/sdl_fixture.h"

namespace sdl_test {
namespace {

// Buffered events of the mouse as (offset, value), in the order read.
using Events = std::vector<std::pair<DWORD, DWORD>>;

Events Taken(const std::vector<DIDEVICEOBJECTDATA>& data) {
    Events taken;
    for (const DIDEVICEOBJECTDATA& event : data) taken.push_back({event.dwOfs, event.dwData});
    return taken;
}

TEST_F(SdlBackend, KeysArriveByScanCode) {
    OpenWindow();
    OpenInput();
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    struct Key {
        uint32_t sdlScancode;
        uint8_t scanCode;
    };
    const Key keys[] = {
        {41, DIK_ESCAPE}, {44, DIK_SPACE},        {4, DIK_A},        {29, DIK_Z},
        {39, DIK_0},      {58, DIK_F1},           {225, DIK_LSHIFT}, {226, DIK_LMENU},
        {230, DIK_RMENU}, {88, DIK_NUMPADENTER},  {79, DIK_RIGHT},   {82, DIK_UP},
        {100, DIK_OEM_102}, {224, DIK_LCONTROL},
    };
    uint8_t state[256];
    for (const Key& key : keys) {
        SdlPushKey(key.sdlScancode, true);
        ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(state[code], code == key.scanCode ? 0x80 : 0)
                << "SDL scancode " << key.sdlScancode << ", scan code " << code;
        SdlPushKey(key.sdlScancode, false);
        ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
        EXPECT_EQ(state[key.scanCode], 0) << key.sdlScancode;
    }
}

// Alt-Tab as the desktop delivers it: the keys are released, then the window loses focus.
TEST_F(SdlBackend, SwitchingAwayReleasesTabAndAltThenDeactivates) {
    OpenWindow();
    OpenInput();
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    IDirectInputDevice7* mouse = ReadyMouse();
    SdlPushKey(226, true);  // left Alt
    SdlPushKey(43, true);   // Tab
    SdlPushKey(43, false);
    SdlPushKey(226, false);
    SdlPushFocus(false);
    PumpMessages();
    EXPECT_EQ(Messages, (std::vector<Received>{{WM_SYSKEYUP, 0x09},
                                               {WM_SYSKEYUP, 0x12},
                                               {WM_ACTIVATE, WA_INACTIVE}}));
    uint8_t state[256];
    EXPECT_NE(keyboard->GetDeviceState(256, state), DI_OK);
    std::vector<DIDEVICEOBJECTDATA> data;
    EXPECT_EQ(Read(mouse, &data, 4), DIERR_INPUTLOST);

    Messages.clear();
    SdlPushFocus(true);
    PumpMessages();
    EXPECT_EQ(Messages, (std::vector<Received>{{WM_ACTIVATE, WA_ACTIVE}}));
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(256, state), DI_OK);

    Messages.clear();
    SdlPushCloseRequest();
    PumpMessages();
    EXPECT_EQ(Messages, (std::vector<Received>{{WM_CLOSE, 0}}));
    EXPECT_TRUE(IsLiveWindow(window)) << "the close request is the game's to ignore";
}

// Motion in the mouse's own units, unscaled; SDL's right and middle buttons are the device's
// second and third.
TEST_F(SdlBackend, MouseMotionAndButtonsReachTheDeviceInOrder) {
    OpenScreen(32);
    OpenInput();
    IDirectInputDevice7* mouse = ReadyMouse();
    SdlPushMouseMotion(3, -4);
    SdlPushMouseButton(1, true);
    SdlPushMouseButton(3, true);
    SdlPushMouseButton(2, true);
    SdlPushMouseMotion(-700, 0);
    SdlPushMouseButton(1, false);
    SdlPushMouseButton(8, true);  // a side button: not one of the mouse's three
    std::vector<DIDEVICEOBJECTDATA> data;
    ASSERT_EQ(Read(mouse, &data, 16), DI_OK);
    EXPECT_EQ(Taken(data), (Events{{DIMOFS_X, 3},
                                   {DIMOFS_Y, static_cast<DWORD>(-4)},
                                   {DIMOFS_BUTTON0, 0x80},
                                   {DIMOFS_BUTTON1, 0x80},
                                   {DIMOFS_BUTTON2, 0x80},
                                   {DIMOFS_X, static_cast<DWORD>(-700)},
                                   {DIMOFS_BUTTON0, 0}}));
}

// Motion still queued when the mouse is acquired again happened while nobody held it.
TEST_F(SdlBackend, MotionFromBeforeAnAcquisitionIsDropped) {
    OpenScreen(32);
    OpenInput();
    IDirectInputDevice7* mouse = ReadyMouse();
    ASSERT_EQ(mouse->Unacquire(), DI_OK);
    SdlPushMouseMotion(50, 50);
    SdlPushMouseButton(1, true);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    SdlPushMouseMotion(2, 0);
    std::vector<DIDEVICEOBJECTDATA> data;
    ASSERT_EQ(Read(mouse, &data, 16), DI_OK);
    EXPECT_EQ(Taken(data), (Events{{DIMOFS_BUTTON0, 0x80}, {DIMOFS_X, 2}}));
}

// The middle button (the device's third) held when the program is switched away and let go
// there: the device acquired again after the return reports its release, and the next click
// comes as ever.
TEST_F(SdlBackend, AButtonLetGoWhileAwayIsReleasedAtTheReturn) {
    OpenWindow();
    OpenInput();
    IDirectInputDevice7* mouse = ReadyMouse();
    std::vector<DIDEVICEOBJECTDATA> data;
    SdlPushMouseButton(2, true);
    ASSERT_EQ(Read(mouse, &data, 16), DI_OK);
    EXPECT_EQ(Taken(data), (Events{{DIMOFS_BUTTON2, 0x80}}));
    SdlPushFocus(false);
    PumpMessages();
    EXPECT_EQ(Read(mouse, &data, 16), DIERR_INPUTLOST);
    mouse->Unacquire();  // as the game's window does at its deactivation
    SdlPushMouseButton(2, false);
    SdlPushFocus(true);
    PumpMessages();
    EXPECT_EQ(Read(mouse, &data, 16), DIERR_NOTACQUIRED);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    ASSERT_EQ(Read(mouse, &data, 16), DI_OK);
    EXPECT_EQ(Taken(data), (Events{{DIMOFS_BUTTON2, 0}}));
    SdlPushMouseButton(2, true);
    SdlPushMouseButton(2, false);
    ASSERT_EQ(Read(mouse, &data, 16), DI_OK);
    EXPECT_EQ(Taken(data), (Events{{DIMOFS_BUTTON2, 0x80}, {DIMOFS_BUTTON2, 0}}));
}

// Left Ctrl down and up between two reads: the device still sees button 1 go down, and up only
// after the flip that follows the read.
TEST_F(SdlBackend, ATapOfLeftCtrlShorterThanAFrameIsStillAClick) {
    OpenScreen(32);
    OpenInput();
    IDirectInputDevice7* mouse = ReadyMouse();
    std::vector<DIDEVICEOBJECTDATA> data;
    SdlPushKey(224, true);  // left Ctrl
    SdlPushKey(224, false);
    ASSERT_EQ(Read(mouse, &data, 16), DI_OK);
    EXPECT_EQ(Taken(data), (Events{{DIMOFS_BUTTON0, 0x80}}));
    ASSERT_EQ(Read(mouse, &data, 16), DI_OK);
    EXPECT_EQ(Taken(data), Events{}) << "held until a flip";
    Flip();
    ASSERT_EQ(Read(mouse, &data, 16), DI_OK);
    EXPECT_EQ(Taken(data), (Events{{DIMOFS_BUTTON0, 0}}));
}

// A gamepad as SDL's virtual one, plugged in while the game runs: it holds the mouse's buttons,
// steers the pointer with its stick, pauses with Start and is Escape with Back, and lets go of
// everything when it is pulled out.
TEST_F(SdlBackend, AGamepadPluggedInStandsInForTheMouse) {
    OpenScreen(32);
    OpenInput();
    IDirectInputDevice7* mouse = ReadyMouse();
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    int32_t pad = SdlPlugVirtualPad();
    ASSERT_GE(pad, 0);
    auto events = [&] {
        std::vector<DIDEVICEOBJECTDATA> data;
        EXPECT_EQ(Read(mouse, &data, 16), DI_OK);
        return Taken(data);
    };
    events();  // the pad is opened as it is announced
    // SDL tells a pad's axes before its buttons: one change a read keeps the order.
    SdlSetVirtualPadButton(pad, "a", true);
    EXPECT_EQ(events(), (Events{{DIMOFS_BUTTON0, 0x80}}));
    SdlSetVirtualPadButton(pad, "b", true);
    EXPECT_EQ(events(), (Events{{DIMOFS_BUTTON1, 0x80}}));
    SdlSetVirtualPadAxis(pad, "righttrigger", 32767);
    EXPECT_EQ(events(), (Events{{DIMOFS_BUTTON2, 0x80}}));
    // X holds button 3 as well: letting go of the trigger leaves it down.
    SdlSetVirtualPadButton(pad, "x", true);
    EXPECT_EQ(events(), Events{});
    SdlSetVirtualPadAxis(pad, "righttrigger", 0);
    SdlSetVirtualPadButton(pad, "b", false);
    EXPECT_EQ(events(), (Events{{DIMOFS_BUTTON1, 0}}));

    // The stick pushed right: each flip moves the pointer on, and not up or down.
    SdlSetVirtualPadAxis(pad, "leftx", 32767);
    events();
    int32_t right = 0, down = 0;
    for (int flip = 0; flip < 5; ++flip) {
        Flip();
        for (auto [offset, value] : events()) {
            if (offset == DIMOFS_X) right += static_cast<int32_t>(value);
            if (offset == DIMOFS_Y) down += static_cast<int32_t>(value);
        }
    }
    EXPECT_GT(right, 0);
    EXPECT_EQ(down, 0);
    SdlSetVirtualPadAxis(pad, "leftx", 0);

    uint8_t keys[256];
    SdlSetVirtualPadButton(pad, "back", true);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    SdlSetVirtualPadButton(pad, "back", false);
    SdlSetVirtualPadButton(pad, "start", true);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0);
    EXPECT_TRUE(Paused());
    SdlSetVirtualPadButton(pad, "start", false);
    ResetPause();

    // Pulled out with A and X held: the buttons go up.
    SdlUnplugVirtualPad(pad);
    EXPECT_EQ(events(), (Events{{DIMOFS_BUTTON0, 0}, {DIMOFS_BUTTON2, 0}}));
}

}  // namespace
}  // namespace sdl_test

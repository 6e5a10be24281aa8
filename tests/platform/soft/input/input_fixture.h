// A shown 800 x 600 window in the foreground, the input object, and the data formats the game
// registers: the keyboard's 256 keys by scan code and the standard mouse state. InputDevices is
// the devices' part alone, for a fixture on another backend.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/dinput.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "platform/window.h"

struct KeyboardFormat {
    DIOBJECTDATAFORMAT objects[256];
    DIDATAFORMAT format;
    KeyboardFormat() {
        for (DWORD i = 0; i < 256; ++i) objects[i] = {&GUID_Key, i, 0x8000000C + i * 256, 0};
        format = {24, 16, DIDF_RELAXIS, 256, 256, objects};
    }
};

inline const DIOBJECTDATAFORMAT MouseObjects[] = {
    {&GUID_XAxis, 0, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
    {&GUID_YAxis, 4, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
    {&GUID_ZAxis, 8, DIDFT_AXIS | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},
    {nullptr, 12, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, 13, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, 14, DIDFT_BUTTON | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},
    {nullptr, 15, DIDFT_BUTTON | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},
};
inline const DIDATAFORMAT MouseFormat = {24, 16, DIDF_RELAXIS, 16, 7, MouseObjects};

inline DIPROPDWORD BufferSize(DWORD events) { return {{20, 16, 0, DIPH_DEVICE}, events}; }

// The devices as the game sets them up, made from input for window, which the fixture provides;
// ReleaseDevices releases what is left in devices, then the input object.
class InputDevices {
protected:
    void ReleaseDevices() {
        for (IDirectInputDevice7* device : devices) device->Release();
        devices.clear();
        if (input) input->Release();
        input = nullptr;
    }

    IDirectInputDevice7* MakeDevice(REFGUID kind) {
        void* device = nullptr;
        EXPECT_EQ(input->CreateDeviceEx(kind, IID_IDirectInputDevice7A, &device, nullptr), DI_OK);
        if (device) devices.push_back(static_cast<IDirectInputDevice7*>(device));
        return static_cast<IDirectInputDevice7*>(device);
    }

    // The keyboard as the game sets it up: its format, shared foreground use, acquired.
    IDirectInputDevice7* ReadyKeyboard() {
        IDirectInputDevice7* keyboard = MakeDevice(GUID_SysKeyboard);
        EXPECT_EQ(keyboard->SetDataFormat(&keyboardFormat.format), DI_OK);
        EXPECT_EQ(keyboard->SetCooperativeLevel(window, 0x16), DI_OK);
        EXPECT_EQ(keyboard->Acquire(), DI_OK);
        return keyboard;
    }

    // The mouse as the game sets it up: the standard format, exclusive foreground use, a
    // buffer of the given size, acquired.
    IDirectInputDevice7* ReadyMouse(DWORD bufferSize = 24) {
        IDirectInputDevice7* mouse = MakeDevice(GUID_SysMouse);
        EXPECT_EQ(mouse->SetDataFormat(&MouseFormat), DI_OK);
        EXPECT_EQ(mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        DIPROPDWORD size = BufferSize(bufferSize);
        EXPECT_EQ(mouse->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
        EXPECT_EQ(mouse->Acquire(), DI_OK);
        return mouse;
    }

    // Takes up to 64 buffered events.
    HRESULT Read(IDirectInputDevice7* device, std::vector<DIDEVICEOBJECTDATA>* events,
                 DWORD room = 64) {
        events->assign(room, {});
        DWORD count = room;
        HRESULT result = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events->data(), &count, 0);
        events->resize(count);
        return result;
    }

    KeyboardFormat keyboardFormat;
    HWND window = nullptr;
    IDirectInput7* input = nullptr;
    std::vector<IDirectInputDevice7*> devices;
};

class InputTest : public ::testing::Test, public InputDevices {
protected:
    void SetUp() override {
        HeadlessReset();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "Input Test";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        window = CreateWindowExA(0, "Input Test", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                 nullptr, nullptr);
        ShowWindow(window, SW_SHOWMAXIMIZED);
        void* object = nullptr;
        ASSERT_EQ(DirectInputCreateEx(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION,
                                      IID_IDirectInput7A, &object, nullptr),
                  DI_OK);
        input = static_cast<IDirectInput7*>(object);
    }

    void TearDown() override {
        ReleaseDevices();
        HeadlessReset();
    }
};

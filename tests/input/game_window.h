// The game's window as the keyboard and mouse see it: an 800 x 600 window in the foreground as
// MainWindow, an open and active screen of that size, and a window procedure that does on
// activation and deactivation what the game's does for input. A fresh AppHeap for each test.
#pragma once

#include <gtest/gtest.h>

#include "core/display_state.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "tests/support/app_heap.h"

class GameWindowTest : public AppHeapTest {
protected:
    void SetUp() override {
        AppHeapTest::SetUp();
        HeadlessReset();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "Input Test Window";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        window = CreateWindowExA(0, "Input Test Window", "", WS_POPUP, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWMAXIMIZED);
        MainWindow = window;
        ScreenState = {};
        ScreenState.ScreenWidth = 800;
        ScreenState.ScreenHeight = 600;
        ScreenState.ScreenActive = 1;
        Dispatch();
    }

    void TearDown() override {
        if (mouseStarted) ReleaseMouse();
        if (keyboardStarted) ReleaseKeyboard();
        MainWindow = nullptr;
        ScreenState = {};
        HeadlessReset();
        AppHeapTest::TearDown();
    }

    // InitKeyboard and InitMouse, given back when the test ends.
    int32_t StartKeyboard() {
        keyboardStarted = true;
        return InitKeyboard();
    }
    int32_t StartMouse() {
        mouseStarted = true;
        return InitMouse();
    }

    // The messages waiting for the window, handed to its procedure as a frame's flip does.
    static void Dispatch() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }

    static void SwitchAway() {
        HeadlessSwitchAway();
        Dispatch();
    }
    static void SwitchBack() {
        HeadlessSwitchBack();
        Dispatch();
    }

    HWND window = nullptr;

private:
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_ACTIVATE) return DefWindowProcA(hwnd, message, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE) {
            ScreenState.ScreenActive = 1;
        } else {
            ScreenState.ScreenActive = 0;
            SuspendMouse();
        }
        return 0;
    }

    bool keyboardStarted = false;
    bool mouseStarted = false;
};

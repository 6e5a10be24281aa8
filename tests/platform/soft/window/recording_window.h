// A window class whose procedure records every message and answers as the game's window does
// for close (ignored) and passes everything else to the default handling.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/window.h"

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received&) const = default;
};

inline std::vector<Received> Messages;

inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Messages.push_back({window, message, wParam, lParam});
    if (message == WM_CLOSE) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Dispatches every message waiting, as the game's frame does.
inline void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

inline ATOM RegisterTestClass(const char* name, UINT style = CS_DBLCLKS,
                              HBRUSH background = reinterpret_cast<HBRUSH>(1),
                              WNDPROC procedure = RecordingProc) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass);
}

inline HWND MakeWindow(const char* className, int32_t width = 800, int32_t height = 600) {
    return CreateWindowExA(0, className, "", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        Messages.clear();
        ASSERT_NE(RegisterTestClass("Test Class"), 0);
    }
    void TearDown() override { HeadlessReset(); }

    // A shown, active window with its activation and first paint already handled.
    HWND ShownWindow(const char* className = "Test Class") {
        HWND window = MakeWindow(className);
        ShowWindow(window, SW_SHOWMAXIMIZED);
        PumpMessages();
        Messages.clear();
        return window;
    }
};

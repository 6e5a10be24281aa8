#include <gtest/gtest.h>

#include "core/message_box.h"
#include "platform/heap.h"
#include "tests/platform/soft/window/recording_window.h"

namespace {

// Three windows of this thread: one hidden, one disabled before, and the foreground window,
// shown last; the fourth, shown first, is the one that a box makes inert.
class ThreadWindows : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CreateNodeHeap();
        usable = MakeWindow("Test Class");
        ShowWindow(usable, SW_SHOW);
        hidden = MakeWindow("Test Class");
        disabled = MakeWindow("Test Class");
        ShowWindow(disabled, SW_SHOW);
        EnableWindow(disabled, FALSE);
        foreground = ShownWindow();
        ASSERT_EQ(GetForegroundWindow(), foreground);
    }
    void TearDown() override {
        DisabledWindowList = nullptr;
        DestroyNodeHeap();
        WindowTest::TearDown();
    }
    HWND usable = nullptr, hidden = nullptr, disabled = nullptr, foreground = nullptr;
};

TEST_F(ThreadWindows, OnlyTheUsableOnesAreDisabledAndEnabledAgain) {
    DisableThreadWindows();
    EXPECT_FALSE(IsWindowEnabled(usable));
    EXPECT_TRUE(IsWindowEnabled(hidden));
    EXPECT_TRUE(IsWindowEnabled(foreground));
    ASSERT_NE(DisabledWindowList, nullptr);
    EXPECT_EQ(DisabledWindowList->Next, nullptr) << "one window recorded";
    ReenableThreadWindows();
    EXPECT_TRUE(IsWindowEnabled(usable));
    EXPECT_FALSE(IsWindowEnabled(disabled)) << "not ours to enable";
    EXPECT_EQ(DisabledWindowList, nullptr);

    EXPECT_EQ(FindOwnerWindow(), foreground);
    EXPECT_EQ(ShowMessageBox("Frage", "Ja?", MB_YESNO), IDYES);
    EXPECT_TRUE(IsWindowEnabled(usable));
    EXPECT_EQ(DisabledWindowList, nullptr);
}

// Without a node to remember it, a window disabled for the box would stay disabled for good.
TEST_F(ThreadWindows, AWindowThatCannotBeRecordedStaysEnabled) {
    HANDLE unlimited = NodeHeap;
    NodeHeap = HeapCreate(0, 0, 1);
    DisableThreadWindows();
    EXPECT_TRUE(IsWindowEnabled(usable));
    EXPECT_EQ(DisabledWindowList, nullptr);
    EXPECT_EQ(ShowMessageBox("Fehler", "Text", MB_OK), IDOK);
    EXPECT_TRUE(IsWindowEnabled(usable));
    HeapDestroy(NodeHeap);
    NodeHeap = unlimited;
}

}  // namespace

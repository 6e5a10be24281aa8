/*
 * Exercises the main window's creation, its message handling and hooks, and the counted DirectDraw
 * object with the object table and sprite system built on it. Most message tests call
 * MainWindowProc directly; the close request goes through the message queue instead. Window, hooks
 * and display object are globals, so a test that installs a hook also takes it out again.
 */
#include "platform/soft/window/window_system.h"
#include "tests/display/display_fixture.h"

namespace {

using MainWindowTest = DisplayTest;
using DisplayLibrary = DisplayTest;

// A plain counter because the hooks are bare function pointers without an argument; each test that
// uses it sets it to zero first.
int32_t HookRuns = 0;
void CountingHook() { ++HookRuns; }

TEST_F(MainWindowTest, IsMadeOnceHiddenAndOneByOne) {
    ASSERT_EQ(CreateMainWindow(), 1);
    HWND first = MainWindow;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CreateMainWindow(), 1);
    EXPECT_EQ(MainWindow, first);
    int32_t windows = 0;
    // A lambda passed as a callback cannot capture, so the counter's address travels in the
    // LPARAM. Returning TRUE keeps the enumeration going, so a second window would be counted too.
    EnumWindows([](HWND, LPARAM count) {
        ++*reinterpret_cast<int32_t*>(count);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&windows));
    EXPECT_EQ(windows, 1);
    EXPECT_FALSE(IsWindowVisible(MainWindow));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(GetWindowSize(MainWindow, &width, &height));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(HeadlessWindowTitle(), "");
}

TEST_F(MainWindowTest, FailsWhileItsClassNameIsTaken) {
    WNDCLASSEXA other = {};
    other.cbSize = sizeof other;
    other.lpfnWndProc = DefWindowProcA;
    other.lpszClassName = MainWindowClassName;
    // A class name can be registered once per module, so holding it here makes the registration in
    // CreateMainWindow fail. MainWindow must then stay null.
    ASSERT_NE(RegisterClassExA(&other), 0);
    EXPECT_EQ(CreateMainWindow(), 0);
    EXPECT_EQ(MainWindow, nullptr);
}

TEST_F(MainWindowTest, MessagesAndTheirResults) {
    ASSERT_EQ(CreateMainWindow(), 1);
    struct Case {
        UINT message;
        WPARAM wParam;
        LRESULT result;
    };
    // The results matter to the system: nonzero for WM_ERASEBKGND says the background is dealt
    // with, and WM_CLOSE must not reach the default procedure, which would destroy the window.
    const Case cases[] = {
        {WM_PAINT, 0, 1},       {WM_ERASEBKGND, 0, 1},  {WM_CLOSE, 0, 0},
        {WM_LBUTTONDOWN, 0, 0}, {WM_LBUTTONUP, 0, 0},   {WM_RBUTTONDOWN, 0, 0},
        {WM_RBUTTONUP, 0, 0},   {WM_KEYUP, 'A', 0},     {WM_SYSKEYUP, VK_TAB, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainWindowProc(MainWindow, c.message, c.wParam, 0), c.result) << c.message;
    EXPECT_TRUE(IsLiveWindow(MainWindow)) << "the close command does not close it";
}

// The desktop's close request ends the program through the hook that the start-up installs;
// the window stays until the exit path closes it.
TEST_F(MainWindowTest, TheCloseRequestRunsTheCloseHook) {
    ASSERT_EQ(CreateMainWindow(), 1);
    HookRuns = 0;
    CloseRequestHook = CountingHook;
    HeadlessRequestClose();
    // Takes messages for any window of the thread until the queue is empty, so the request arrives
    // by normal dispatch.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    CloseRequestHook = nullptr;
    EXPECT_EQ(HookRuns, 1) << "delivered to the hidden window too";
    EXPECT_TRUE(IsLiveWindow(MainWindow));
}

TEST_F(MainWindowTest, HookRunsOncePerLossOfTheScreen) {
    ASSERT_EQ(CreateMainWindow(), 1);
    HookRuns = 0;
    // Before OpenScreen there is no hook: deactivation clears the flag and gives up the mouse.
    ScreenState.ScreenActive = 1;
    ShowWindow(MainWindow, SW_SHOW);  // the mouse is used in the foreground only
    ASSERT_EQ(InitMouse(), 1);
    PollMouse();
    ASSERT_TRUE(HeadlessMouseCaptured());
    MainWindowProc(MainWindow, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(ScreenState.ScreenActive, 0);
    EXPECT_FALSE(HeadlessMouseCaptured());

    // Installed only after the deactivation above, which therefore had to work with no hook set.
    DeactivationHook = CountingHook;
    struct Step {
        UINT message;
        WPARAM wParam;
        int32_t hookRuns;
        int32_t active;
    };
    // An activation arms the hook, and the first Alt release, Tab release or deactivation after it
    // uses it up. So the count goes to 1 on Alt and stays there through both deactivations, goes
    // to 2 on the first Tab only, and to 3 on the last deactivation. Key releases leave
    // ScreenActive alone; only WM_ACTIVATE changes it.
    const Step steps[] = {
        {WM_ACTIVATE, WA_ACTIVE, 0, 1},
        {WM_KEYUP, 'A', 0, 1},           // other keys do nothing
        {WM_SYSKEYUP, VK_MENU, 1, 1},    // Alt released: saved, still active
        {WM_ACTIVATE, WA_INACTIVE, 1, 0},
        {WM_ACTIVATE, WA_INACTIVE, 1, 0},  // no second save without an activation between
        {WM_ACTIVATE, WA_ACTIVE, 1, 1},
        {WM_KEYUP, VK_TAB, 2, 1},
        {WM_KEYUP, VK_TAB, 2, 1},
        {WM_ACTIVATE, WA_ACTIVE, 2, 1},
        {WM_ACTIVATE, WA_INACTIVE, 3, 0},
    };
    int index = 0;
    for (const Step& s : steps) {
        MainWindowProc(MainWindow, s.message, s.wParam, 0);
        EXPECT_EQ(HookRuns, s.hookRuns) << "step " << index;
        EXPECT_EQ(ScreenState.ScreenActive, s.active) << "step " << index;
        ++index;
    }
    EXPECT_FALSE(HeadlessMouseCaptured());
    ReleaseMouse();
    DeactivationHook = nullptr;
}

// Two acquisitions share one object, so the first release must leave the pointer set and the
// second clear it.
TEST_F(DisplayLibrary, SharedDisplayObjectIsCounted) {
    IDirectDraw7* first = AcquireDirectDraw();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AcquireDirectDraw(), first);
    ReleaseDirectDraw();
    EXPECT_EQ(SharedDirectDraw, first);
    ReleaseDirectDraw();
    EXPECT_EQ(SharedDirectDraw, nullptr);

    HeadlessSetServiceFailing("display", true);
    EXPECT_EQ(AcquireDirectDraw(), nullptr);
    EXPECT_EQ(InitDirectDrawObjects(), nullptr);
    HeadlessSetServiceFailing("display", false);
    // This one release has to balance the failed calls above; a use left over would keep
    // SharedDirectDraw set after the last release below.
    ReleaseDirectDraw();  // the failed use was counted
    EXPECT_NE(AcquireDirectDraw(), nullptr);
    ReleaseDirectDraw();
    EXPECT_EQ(SharedDirectDraw, nullptr) << "back to no use";
}

// A counted object that notes its releases.
struct CountedObject : IUnknown {
    // Starts at the one reference that the table takes over, so a count of 0 means released
    // exactly once. Release never deletes, which lets the test keep these objects on the stack and
    // read the count afterwards.
    ULONG count = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }
};

TEST_F(DisplayLibrary, ObjectTableReleasesItsObjectsAtTheEnd) {
    ASSERT_NE(InitSpriteSystem(), nullptr);
    ASSERT_NE(InitDirectDrawObjects(), nullptr);
    CountedObject a, b, c;
    *static_cast<IUnknown**>(ObtainObject(DirectDrawObjectTable, 3)) = &a;
    *static_cast<IUnknown**>(ObtainObject(DirectDrawObjectTable, 20)) = &b;
    *static_cast<IUnknown**>(ObtainObject(DirectDrawObjectTable, 3)) = &c;  // releases a first
    EXPECT_EQ(a.count, 0u);
    // Must run before the locals go out of scope, since the table still points to b and c.
    FreeDirectDrawObjects();
    EXPECT_EQ(b.count, 0u);
    EXPECT_EQ(c.count, 0u);
    EXPECT_EQ(FindObject(DirectDrawObjectTable, 3), nullptr);
    EXPECT_EQ(FindObject(DirectDrawObjectTable, 20), nullptr);
}

TEST_F(DisplayLibrary, SpriteSystemNeedsWindowKeyboardAndDisplay) {
    HeadlessSetServiceFailing("input", true);  // no input library: no keyboard
    EXPECT_EQ(InitSpriteSystem(), nullptr);
    EXPECT_EQ(ScreenState.SpriteSystemStarted, 0);
    HeadlessSetServiceFailing("input", false);
    HeadlessSetServiceFailing("display", true);
    EXPECT_EQ(InitSpriteSystem(), nullptr);
    // Unlike the keyboard failure, a display failure comes after the system is marked as started,
    // so a null result does not mean that nothing was set up. EndSpriteSystem is called before the
    // next attempt for that reason.
    EXPECT_EQ(ScreenState.SpriteSystemStarted, 1);
    HeadlessSetServiceFailing("display", false);
    EndSpriteSystem();
    EXPECT_NE(InitSpriteSystem(), nullptr);
    EXPECT_NE(SharedDirectDraw, nullptr);
}

}  // namespace

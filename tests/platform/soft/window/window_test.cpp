/*
 * Drives the window system through its Win32-style calls while the headless backend plays the
 * desktop, keyboard, mouse and clock. Simulated events wait as messages until PumpMessages takes
 * and dispatches them; RecordingProc then stores them in the shared Messages list, which the tests
 * compare with what they expect. WindowTest resets the backend and registers "Test Class" before
 * each test. ShownWindow pumps and clears the list, so that start-up messages do not mix with
 * those under test. Tests that loop over cases start each one from a fresh window or a full reset.
 */
#include "tests/platform/soft/window/recording_window.h"

#include <algorithm>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/ddraw.h"
#include "platform/dinput.h"

#include "platform/soft/window/window_system.h"
#include "platform/system.h"

namespace {

using WindowClasses = WindowTest;
using Windows = WindowTest;
using MessageQueue = WindowTest;
using DefaultHandling = WindowTest;
using Activation = WindowTest;
using KeyMessages = WindowTest;
using MouseMessages = WindowTest;
using Cursor = WindowTest;

// Each case starts from a class that is complete and spoils one field, so a refusal can only come
// from that field. "TEST CLASS" is refused because the fixture has already registered "Test Class"
// and names are compared without regard to case.
TEST_F(WindowClasses, RegistrationRefusesIncompleteOrTakenClasses) {
    struct Case {
        const char* what;
        void (*spoil)(WNDCLASSEXA&);
    };
    const Case cases[] = {
        {"name taken, in other letters", [](WNDCLASSEXA& c) { c.lpszClassName = "TEST CLASS"; }},
        {"no name", [](WNDCLASSEXA& c) { c.lpszClassName = nullptr; }},
        {"empty name", [](WNDCLASSEXA& c) { c.lpszClassName = ""; }},
        {"wrong size", [](WNDCLASSEXA& c) { c.cbSize = 48; }},
        {"no procedure", [](WNDCLASSEXA& c) { c.lpfnWndProc = nullptr; }},
        {"class bytes", [](WNDCLASSEXA& c) { c.cbClsExtra = 4; }},
        {"window bytes", [](WNDCLASSEXA& c) { c.cbWndExtra = 4; }},
    };
    for (const Case& c : cases) {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "Other Class";
        c.spoil(windowClass);
        EXPECT_EQ(RegisterClassExA(&windowClass), 0) << c.what;
    }
    EXPECT_EQ(RegisterClassExA(nullptr), 0);

    EXPECT_EQ(MakeWindow("No Such Class"), nullptr);
    // The parent is a live window, so the creation below fails for having a parent at all and not
    // for having a bad one.
    HWND parent = MakeWindow("Test Class");
    EXPECT_EQ(CreateWindowExA(0, "Test Class", "", WS_POPUP, 0, 0, 1, 1, parent, nullptr,
                              nullptr, nullptr),
              nullptr)
        << "only top-level windows";
    // The atom that registration returns stands in for the name when a window is made, and the
    // name itself is found again in lower case.
    ATOM atom = RegisterTestClass("Second Class");
    ASSERT_NE(atom, 0);
    EXPECT_NE(MakeWindow(MAKEINTRESOURCEA(atom)), nullptr) << "a class by its atom";
    EXPECT_NE(MakeWindow("second class"), nullptr);
}

TEST_F(Windows, StartHiddenAndAreShownMovedRetitledAndDestroyed) {
    HWND window = CreateWindowExA(0, "Test Class", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindowEnabled(window));
    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(window, &process), GetCurrentThreadId());
    EXPECT_EQ(process, GetCurrentProcessId());
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_FALSE(HeadlessWindowShown());

    // Title and size are set while the window is still hidden. The backend must pick the title up
    // when the window is shown, which is checked after ShowWindow.
    EXPECT_TRUE(SetWindowTextA(window, "NoName"));
    EXPECT_TRUE(MoveWindow(window, 0, 0, 800, 600, TRUE));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(GetWindowSize(window, &width, &height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // ShowWindow returns whether the window was visible before the call, not whether the call
    // worked: FALSE for the first showing, TRUE for the second and for the hiding. EnableWindow
    // likewise tells whether the window was disabled before.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWMAXIMIZED)) << "was hidden";
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_TRUE(HeadlessWindowShown());
    EXPECT_EQ(HeadlessWindowTitle(), "NoName");
    EXPECT_TRUE(ShowWindow(window, SW_SHOWMAXIMIZED)) << "was visible";
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_FALSE(HeadlessWindowShown());

    EXPECT_FALSE(EnableWindow(window, FALSE)) << "was enabled";
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_TRUE(EnableWindow(window, TRUE)) << "was disabled";

    // The default answer to a close request destroys the window. From here on the handle is dead,
    // and calls on it must fail quietly with FALSE, zero or null. A window made later gets another
    // handle, so a stale one cannot come to mean a new window.
    DefWindowProcA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsLiveWindow(window));
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), 0u);
    EXPECT_FALSE(ShowWindow(window, SW_SHOWMAXIMIZED));
    EXPECT_FALSE(MoveWindow(window, 0, 0, 1, 1, FALSE));
    EXPECT_FALSE(SetWindowTextA(window, "gone"));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_FALSE(EnableWindow(window, TRUE));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_NE(MakeWindow("Test Class"), window) << "handles are not used again";
}

// The order is that of creation: showing the second window makes it active but does not move it to
// the front.
TEST_F(Windows, EnumerationVisitsEveryWindowInOrderUntilStopped) {
    HWND first = MakeWindow("Test Class");
    HWND second = MakeWindow("Test Class");
    HWND third = MakeWindow("Test Class");
    ShowWindow(second, SW_SHOW);
    struct Walk {
        std::vector<HWND> seen;
        size_t stopAfter;
    };
    auto visit = [](HWND window, LPARAM lParam) -> BOOL {
        Walk* walk = reinterpret_cast<Walk*>(lParam);
        walk->seen.push_back(window);
        // Returning FALSE ends the walk. With a limit of 2 the second visit gives 2 < 2, so the
        // third window is not reached and EnumWindows itself returns FALSE; a limit of 99 is out
        // of reach for three windows.
        return walk->seen.size() < walk->stopAfter;
    };
    Walk all{{}, 99};
    EXPECT_TRUE(EnumWindows(visit, reinterpret_cast<LPARAM>(&all)));
    EXPECT_EQ(all.seen, (std::vector<HWND>{first, second, third})) << "hidden ones too";
    Walk stopped{{}, 2};
    EXPECT_FALSE(EnumWindows(visit, reinterpret_cast<LPARAM>(&stopped)));
    EXPECT_EQ(stopped.seen, (std::vector<HWND>{first, second}));
}

// All events happen before the first message is taken, so the order seen is the queue's own. The
// paint request dates from the showing, yet comes after all input, and the erase follows it
// because the default paint handling sends it straight to the procedure.
TEST_F(MessageQueue, DeliversEventsInTheOrderTheyHappenedAndPaintsLast) {
    HWND window = MakeWindow("Test Class");
    ShowWindow(window, SW_SHOWMAXIMIZED);
    HeadlessKey(DIK_TAB, true);
    HeadlessKey(DIK_TAB, false);
    HeadlessMouseButton(1, true);
    HeadlessMouseButton(1, false);
    HeadlessMouseButton(2, true);
    HeadlessMouseButton(2, false);
    HeadlessRequestClose();
    HeadlessSwitchAway();
    HeadlessSwitchBack();
    PumpMessages();

    std::vector<UINT> order;
    for (const Received& r : Messages) {
        EXPECT_EQ(r.window, window);
        order.push_back(r.message);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_ACTIVATE, WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN,
                                        WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CLOSE,
                                        WM_ACTIVATE, WM_ACTIVATE, WM_PAINT, WM_ERASEBKGND}));
    // Entry 0 is the activation from the showing, 1 to 7 are input and the close request, and 8
    // and 9 are the switch away and the return. The low word of wParam tells coming from going.
    EXPECT_EQ(LOWORD(Messages[0].wParam), WA_ACTIVE);
    EXPECT_EQ(LOWORD(Messages[8].wParam), WA_INACTIVE);
    EXPECT_EQ(LOWORD(Messages[9].wParam), WA_ACTIVE);
    EXPECT_TRUE(IsLiveWindow(window)) << "the close request was ignored";
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, PeekingFiltersByWindowAndNumberAndCanLeaveTheMessage) {
    HWND first = ShownWindow();
    HWND second = ShownWindow();
    PumpMessages();
    HeadlessRequestClose();  // to the active window, the second
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, first, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&message, second, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
    // The two times can be compared exactly because the headless clock stands still until a test
    // advances it.
    EXPECT_EQ(message.time, GetTickCount());
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "still there";
    EXPECT_EQ(message.message, WM_CLOSE);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));

    // A paint request stays until the window is painted, whatever the remove flag.
    MoveWindow(first, 0, 0, 640, 480, TRUE);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, WM_PAINT);
        EXPECT_EQ(message.hwnd, first);
    }
    // BeginPaint is what ends the paint request. Its rectangle covers the whole window at its new
    // size, here 640 by 480.
    PAINTSTRUCT paint;
    BeginPaint(first, &paint);
    EndPaint(first, &paint);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(paint.rcPaint.right, 640);
    EXPECT_EQ(paint.rcPaint.bottom, 480);
    MoveWindow(first, 0, 0, 1, 1, FALSE);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "moved without repaint";
}

// A message belongs to the thread that made the window, whichever thread causes it. The second
// window is made on another thread but shown from this one, so this thread sees its own window
// lose activation and nothing of the other's gain.
TEST_F(MessageQueue, KeepsOtherThreadsWindowsMessagesToThemselves) {
    HWND mine = ShownWindow();
    HWND theirs = nullptr;
    DWORD theirThread = 0;
    std::thread other([&] {
        theirs = MakeWindow("Test Class");
        theirThread = GetCurrentThreadId();
    });
    // The join comes before the handle and the id are read, as the other thread writes both. The
    // window stays alive after its thread has ended.
    other.join();
    EXPECT_NE(theirThread, GetCurrentThreadId());
    EXPECT_EQ(GetWindowThreadProcessId(theirs, nullptr), theirThread);
    ShowWindow(theirs, SW_SHOW);  // its activation goes to their thread's messages
    MSG message;
    std::vector<HWND> seen;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        seen.push_back(message.hwnd);
        // A paint request is not removed by taking it, so without this dispatch a single one would
        // keep the loop going for ever.
        if (message.message == WM_PAINT) DispatchMessageA(&message);
    }
    EXPECT_EQ(seen, (std::vector<HWND>{mine})) << "only the deactivation of this thread's window";
}

// A flood of input in one frame (a script can bring any number of events) is taken whole and
// in order, also when messages are taken by number from its front, middle and end first, and
// when more arrive while it is being taken.
TEST_F(MessageQueue, AFloodIsTakenInTheOrderItCame) {
    HWND window = ShownWindow();
    constexpr int32_t Presses = 160000;  // a key down and up each: 320 000 messages
    // Close requests go in after 3, 80000 and 159997 presses, close to the front, in the middle
    // and close to the end of the queue.
    const int32_t closesBefore[] = {3, Presses / 2, Presses - 3};
    const DWORD start = GetTickCount();
    auto press = [](int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            HeadlessKey(DIK_A, true);
            HeadlessKey(DIK_A, false);
            // One millisecond passes after each press, so press number i carries the time start +
            // i in both of its messages.
            HeadlessAdvanceClock(HeadlessDefaultFrequency / 1000);  // the time tells them apart
        }
    };
    int32_t pressed = 0;
    for (int32_t before : closesBefore) {
        // Only the presses still missing are added: 3, then 79997, then 79997 again, with the last
        // 3 after the loop. The close request is therefore stamped start + before, the same time
        // as the press that follows it.
        press(before - pressed);
        pressed = before;
        HeadlessRequestClose();
    }
    press(Presses - pressed);

    MSG message;
    // Taking the close requests by number first leaves gaps in the queue. The presses around them
    // must still come out complete and in order afterwards.
    for (int32_t before : closesBefore) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
        EXPECT_EQ(message.time, start + DWORD(before)) << before;
    }
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    // Takes presses first .. last-1 and checks each is the key down, then up, of its time.
    auto take = [&](int32_t first, int32_t last) {
        // A failed ASSERT returns from this lambda only, which is enough to stop after the first
        // wrong message instead of reporting thousands. The times are unsigned, so the sum wraps
        // just as the tick count does.
        for (int32_t i = first; i < last; ++i)
            for (UINT expected : {UINT{WM_KEYDOWN}, UINT{WM_KEYUP}}) {
                ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << i;
                ASSERT_EQ(message.message, expected) << i;
                ASSERT_EQ(message.time, start + DWORD(i)) << i;
                ASSERT_EQ(message.hwnd, window) << i;
            }
    };
    take(0, Presses / 4);
    // Presses 0 to 39999 are gone by now, so the message at the front is the key down of press
    // 40000. Looking without removing must leave it there for the next take.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.time, start + DWORD(Presses / 4)) << "left where it was";
    // These arrive while 120000 presses are still waiting and get the times start + 160000 to
    // start + 160999, so the second take runs on to 161000 without a break.
    press(1000);
    take(Presses / 4, Presses + 1000);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(DefaultHandling, ClosesPaintsErasesAndAnswersZeroToTheRest) {
    // This class has neither a background brush nor double clicks. The missing brush is what makes
    // the default erase answer 0.
    ASSERT_NE(RegisterTestClass("Bare Class", 0, nullptr), 0);
    HWND window = ShownWindow();
    HWND bare = ShownWindow("Bare Class");
    EXPECT_EQ(DefWindowProcA(window, WM_ERASEBKGND, 0, 0), 1) << "a background brush";
    EXPECT_EQ(DefWindowProcA(bare, WM_ERASEBKGND, 0, 0), 0) << "no background brush";

    // Painting asks the procedure to erase first; the default answer tells whether it did.
    for (HWND w : {window, bare}) {
        MoveWindow(w, 0, 0, 800, 600, TRUE);
        Messages.clear();
        EXPECT_EQ(DefWindowProcA(w, WM_PAINT, 0, 0), 0);
        // The paint message was handed directly to the default handling, so the procedure did not
        // record it; what it did record is the erase that painting sends.
        EXPECT_EQ(Messages, (std::vector<Received>{{w, WM_ERASEBKGND, 0, 0}}));
        MSG message;
        EXPECT_FALSE(PeekMessageA(&message, w, 0, 0, PM_REMOVE)) << "painted";
    }
    PAINTSTRUCT paint;
    MoveWindow(bare, 0, 0, 800, 600, TRUE);
    BeginPaint(bare, &paint);
    // fErase is the reverse of the answer to the erase message: 0 from the class without a brush
    // leaves the erasing to the painter, 1 from the other means it is done.
    EXPECT_TRUE(paint.fErase) << "the background was not erased";
    MoveWindow(window, 0, 0, 800, 600, TRUE);
    BeginPaint(window, &paint);
    EXPECT_FALSE(paint.fErase);

    for (UINT message : {WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_KEYUP, WM_SYSKEYUP, WM_ACTIVATE})
        EXPECT_EQ(DefWindowProcA(window, message, VK_TAB, 0), 0) << message;
    EXPECT_TRUE(IsLiveWindow(window));
    EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsLiveWindow(window)) << "the default closes the window";
    // The window without a brush was shown last and is the active one, so closing the other leaves
    // the foreground as it is. Closing the active one leaves no foreground window, although a new
    // one could still be made.
    EXPECT_EQ(GetForegroundWindow(), bare);
    DefWindowProcA(bare, WM_CLOSE, 0, 0);
    EXPECT_EQ(GetForegroundWindow(), nullptr) << "it was the active one";
    EXPECT_EQ(DefWindowProcA(bare, WM_ERASEBKGND, 0, 0), 0);
}

// Activation messages carry the other window in lParam when the change is between two windows of
// the program, and 0 when it is a switch to or from another program or a hiding.
TEST_F(Activation, FollowsTheProgramInAndOutOfTheForeground) {
    HWND window = ShownWindow();
    EXPECT_EQ(GetForegroundWindow(), window);

    HeadlessSwitchAway();
    HeadlessSwitchAway();  // already away: nothing more
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    // The deactivation names the window that was active when the program went away, while the
    // activation goes to the one that is active on return. The second switch away must not add
    // another deactivation.
    HWND later = MakeWindow("Test Class");
    ShowWindow(later, SW_SHOW);  // becomes the active one, but says so only on return
    HeadlessSwitchBack();
    EXPECT_EQ(GetForegroundWindow(), later);
    PumpMessages();
    std::vector<Received> expected = {{window, WM_ACTIVATE, WA_INACTIVE, 0},
                                      {later, WM_ACTIVATE, WA_ACTIVE, 0}};
    // Showing the later window also brings painting messages, which are dropped here so that the
    // activations can be compared alone.
    Messages.erase(std::remove_if(Messages.begin(), Messages.end(),
                                  [](const Received& r) { return r.message != WM_ACTIVATE; }),
                   Messages.end());
    EXPECT_EQ(Messages, expected);

    Messages.clear();
    ShowWindow(window, SW_SHOW);
    // Hiding the active window does not hand activation back to the other one, though that is
    // still visible: the last message is a deactivation with lParam 0 and no activation follows.
    ShowWindow(window, SW_HIDE);
    PumpMessages();
    expected = {{later, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window)},
                {window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(later)},
                {window, WM_ACTIVATE, WA_INACTIVE, 0}};
    EXPECT_EQ(Messages, expected);
    EXPECT_EQ(GetForegroundWindow(), nullptr) << "the hidden window was the active one";
}

// What a window of the program sees of its display memory as it hears of a switch: a surface
// in display memory is watched at each WM_ACTIVATE and at the steps of each case.
IDirectDrawSurface7* Watched = nullptr;
// Collects the labels with the state of the surface at each moment, such as "away(kept) back(lost)
// ", so one comparison covers both the order of the steps and the memory at each.
std::string Seen;

// Reads the surface at the moment of the call, so where a call stands among the steps is part of
// the test. Watched must point to a live surface by then, which is why the surface is made before
// any watching window is shown.
void Note(const char* what) {
    Seen += what;
    Seen += Watched->IsLost() == DDERR_SURFACELOST ? "(lost) " : "(kept) ";
}

// The note is taken before the default handling, while the program would be reacting to the
// switch. Messages that are only taken and not dispatched do not get here and leave no label.
LRESULT WatchingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE) Note(LOWORD(wParam) == WA_INACTIVE ? "away" : "back");
    return DefWindowProcA(window, message, wParam, lParam);
}

// Display memory goes with the return, but never before the deactivation of the switch away
// has been handled, however the events came batched: the deactivation is where the program
// saves what it needs.
TEST_F(Activation, DisplayMemoryGoesOnlyOnceTheDeactivationIsHandled) {
    struct Case {
        const char* what;
        void (*steps)(HWND window);
        const char* seen;
    };
    const Case cases[] = {
        {"away and back in one pump",
         [](HWND) {
             // Both switches are queued before the pump. The memory outlasts the handling of
             // "away" and is gone by the time "back" is handled.
             HeadlessSwitchAway();
             HeadlessSwitchBack();
             Note("queued");
             PumpMessages();
         },
         "queued(kept) away(kept) back(lost) "},
        {"back in a later pump",
         [](HWND) {
             // With the deactivation already handled there is nothing to wait for, so the return
             // takes the memory at once, before its own message is pumped.
             HeadlessSwitchAway();
             PumpMessages();
             HeadlessSwitchBack();
             Note("returned");
             PumpMessages();
         },
         "away(kept) returned(lost) back(lost) "},
        {"the deactivation taken but not dispatched",
         [](HWND) {
             HeadlessSwitchAway();
             HeadlessSwitchBack();
             MSG message;
             // Removing the message does not yet count as handling it, since the program may be
             // about to dispatch it. The memory goes once the pump moves on, and no "away" is
             // noted because the message is thrown away.
             PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
             Note("taken");
             PumpMessages();
         },
         "taken(kept) back(lost) "},
        {"the deactivation dropped with its window",
         [](HWND window) {
             HeadlessSwitchAway();
             HeadlessSwitchBack();
             Note("queued");
             // Closing the window drops its waiting messages, the deactivation among them. The
             // loss must then happen at once, as no later message could set it off.
             DefWindowProcA(window, WM_CLOSE, 0, 0);
             Note("closed");
         },
         "queued(kept) closed(lost) "},
        {"away again before the return reached the display",
         [](HWND) {
             // The second switch away cancels a return that has not yet taken effect, so all three
             // messages find the memory kept. The next return, with everything handled, takes it
             // immediately.
             HeadlessSwitchAway();
             HeadlessSwitchBack();
             HeadlessSwitchAway();
             PumpMessages();
             Note("pumped");
             HeadlessSwitchBack();
             Note("returned");
         },
         "away(kept) back(kept) away(kept) pumped(kept) returned(lost) "},
        {"no active window to deactivate",
         [](HWND window) {
             // The "away" label comes from the hiding. The switch that follows has no window to
             // notify, so the return need not wait for any message.
             ShowWindow(window, SW_HIDE);  // its own deactivation, not a switch's
             PumpMessages();
             HeadlessSwitchAway();
             HeadlessSwitchBack();
             Note("returned");
         },
         "away(kept) returned(lost) "},
    };
    IDirectDraw7* display = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&display), IID_IDirectDraw7,
                                 nullptr),
              DD_OK);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = desc.dwHeight = 4;
    ASSERT_EQ(display->CreateSurface(&desc, &Watched, nullptr), DD_OK);
    for (const Case& c : cases) {
        // The reset also drops the registered classes, so the watching class is registered anew
        // for each case. The surface is made once and used across the resets.
        HeadlessReset();
        ASSERT_NE(RegisterTestClass("Watching Class", 0, nullptr, WatchingProc), 0);
        HWND window = MakeWindow("Watching Class");
        ShowWindow(window, SW_SHOWMAXIMIZED);
        // The case before leaves the surface lost, so it is restored to start each case as kept.
        ASSERT_EQ(Watched->Restore(), DD_OK);
        PumpMessages();
        // Pumping has just handled the start-up activation, which left a "back" label that is not
        // part of the case.
        Seen.clear();
        c.steps(window);
        EXPECT_EQ(Seen, c.seen) << c.what;
    }
    Watched->Release();
    Watched = nullptr;
    display->Release();
}

// Alt turns the key messages into their system forms, for the Alt key itself as well as for a key
// pressed while it is held.
TEST_F(KeyMessages, CarryTheVirtualKeyAndBecomeSystemKeysWithAlt) {
    struct Press {
        uint8_t scanCode;
        bool down;
    };
    struct Expected {
        UINT message;
        WPARAM key;
        // Built from the repeat count in the low word, the scan code in the next byte and flags
        // above. Tab released with Alt held gives 0xE00F0001: count 1, scan code 0x0F, and the
        // bits for Alt, for previously down and for release. Right Alt adds the extended bit,
        // hence 0x21380001. The type is unsigned so that widening it to a 64-bit LPARAM does not
        // spread the top bit.
        uint32_t lParam;
    };
    struct Case {
        const char* what;
        std::vector<Press> presses;
        std::vector<Expected> messages;
    };
    const Case cases[] = {
        {"Tab alone", {{DIK_TAB, true}, {DIK_TAB, false}},
         {{WM_KEYDOWN, VK_TAB, 0x000F0001}, {WM_KEYUP, VK_TAB, 0xC00F0001}}},
        {"Alt and Tab",
         {{DIK_LMENU, true}, {DIK_TAB, true}, {DIK_TAB, false}, {DIK_LMENU, false}},
         {{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
          {WM_SYSKEYDOWN, VK_TAB, 0x200F0001},
          {WM_SYSKEYUP, VK_TAB, 0xE00F0001},
          {WM_SYSKEYUP, VK_MENU, 0xE0380001}}},
        {"right Alt is an extended key", {{DIK_RMENU, true}, {DIK_RMENU, false}},
         {{WM_SYSKEYDOWN, VK_MENU, 0x21380001}, {WM_SYSKEYUP, VK_MENU, 0xE1380001}}},
        {"a held key is not pressed again", {{DIK_ESCAPE, true}, {DIK_ESCAPE, true}},
         {{WM_KEYDOWN, 0x1B, 0x00010001}}},
        {"letters and digits are their own keys", {{DIK_A, true}, {DIK_0, true}},
         {{WM_KEYDOWN, 'A', 0x001E0001}, {WM_KEYDOWN, '0', 0x000B0001}}},
        {"keys without a virtual key send nothing", {{DIK_LWIN, true}, {DIK_LWIN, false}}, {}},
        {"releasing a key that is up sends nothing", {{DIK_SPACE, false}}, {}},
    };
    for (const Case& c : cases) {
        HeadlessReset();
        ASSERT_NE(RegisterTestClass("Test Class"), 0);
        HWND window = ShownWindow();
        for (const Press& press : c.presses) HeadlessKey(press.scanCode, press.down);
        PumpMessages();
        std::vector<Received> expected;
        for (const Expected& e : c.messages)
            expected.push_back({window, e.message, e.key, static_cast<LPARAM>(e.lParam)});
        EXPECT_EQ(Messages, expected) << c.what;
    }
}

// Input that cannot be delivered is dropped, not saved up: after the return only the activation
// arrives, without the key and button events from the time away.
TEST_F(KeyMessages, GoNowhereInTheBackgroundOrToADisabledWindow) {
    HWND window = ShownWindow();
    HeadlessSwitchAway();
    PumpMessages();
    Messages.clear();
    HeadlessKey(DIK_TAB, true);
    HeadlessKey(DIK_TAB, false);
    HeadlessMouseButton(1, true);
    HeadlessSwitchBack();
    PumpMessages();
    EXPECT_EQ(Messages, (std::vector<Received>{{window, WM_ACTIVATE, WA_ACTIVE, 0}}));

    Messages.clear();
    // Disabling does not take activation from the window, so the silence that follows is due to
    // the disabled state alone.
    EnableWindow(window, FALSE);
    HeadlessKey(DIK_TAB, true);
    HeadlessMouseButton(1, false);
    PumpMessages();
    EXPECT_TRUE(Messages.empty());
}

TEST_F(MouseMessages, CarryButtonsHeldAndPositionAndPairDoubleClicks) {
    ASSERT_NE(RegisterTestClass("Single Click Class", 0), 0);
    HWND window = ShownWindow();
    HeadlessMouseMotion(10, 20);
    HeadlessMouseButton(1, true);
    HeadlessMouseButton(3, true);
    HeadlessMouseButton(1, false);
    HeadlessMouseButton(3, false);
    HeadlessMouseMotion(5000, -100);  // the cursor stays on the window
    HeadlessMouseButton(2, true);
    PumpMessages();
    // The position has y in the high word and x in the low one. Motion is relative and held to the
    // 800 by 600 window, so 5000 right and 100 up from (10, 20) ends at (799, 0).
    const LPARAM at10x20 = (20 << 16) | 10, at799x0 = 799;
    ASSERT_EQ(Messages.size(), 5u);
    EXPECT_EQ(Messages[0], (Received{window, WM_LBUTTONDOWN, MK_LBUTTON, at10x20}));
    EXPECT_EQ(Messages[1], (Received{window, WM_MBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, at10x20}));
    // wParam lists the buttons held after the event: releasing the left one leaves just the middle
    // one, and releasing that leaves 0.
    EXPECT_EQ(Messages[2], (Received{window, WM_LBUTTONUP, MK_MBUTTON, at10x20}));
    EXPECT_EQ(Messages[3], (Received{window, WM_MBUTTONUP, 0, at10x20}));
    EXPECT_EQ(Messages[4], (Received{window, WM_RBUTTONDOWN, MK_RBUTTON, at799x0}));

    // A second press soon enough and close enough is a double click, if the class wants them.
    // After a pair, the next press starts a new one; a press that did not pair can start one.
    struct Case {
        const char* className;
        int64_t millisecondsBetween;
        int32_t moveBetween;
        UINT second;
        UINT third;
    };
    // The limits are inclusive at 500 ms and 2 pixels; 501 ms or 3 pixels is too much. The third
    // press comes at the same time and place as the second, so it pairs exactly when the second
    // did not, provided the class takes double clicks.
    const Case cases[] = {
        {"Test Class", 500, 2, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
        {"Test Class", 501, 0, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
        {"Test Class", 0, 3, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
        {"Single Click Class", 0, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        // A new window for each case also keeps pairs apart: the last press of the first case is
        // unpaired and at the same time and place as the first press of the next, which must still
        // be a single click.
        HWND w = ShownWindow(c.className);
        HeadlessMouseButton(1, true);
        HeadlessMouseButton(1, false);
        HeadlessAdvanceClock(c.millisecondsBetween * (HeadlessDefaultFrequency / 1000));
        // The move goes left because the cursor begins at the right edge, x = 799, where a move to
        // the right would be held back and the distance would stay 0.
        HeadlessMouseMotion(-c.moveBetween, 0);
        HeadlessMouseButton(1, true);
        HeadlessMouseButton(1, false);
        HeadlessMouseButton(1, true);
        PumpMessages();
        std::vector<UINT> order;
        for (const Received& r : Messages) {
            EXPECT_EQ(r.window, w);
            order.push_back(r.message);
        }
        EXPECT_EQ(order, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.second, WM_LBUTTONUP,
                                            c.third}))
            << c.className << " " << c.millisecondsBetween << " ms, " << c.moveBetween << " px";
        // The third press left the button down; it is released so that the next case begins with a
        // real press.
        HeadlessMouseButton(1, false);
        PumpMessages();
        Messages.clear();
    }
}

// The cursor is visible while the count is 0 or more. Two hides take it from 0 to -2, so one show,
// giving -1, is not enough and the second brings it back.
TEST_F(Cursor, ShowsByCountAndConfinementHoldsIt) {
    EXPECT_TRUE(HeadlessCursorVisible());
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(HeadlessCursorVisible());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(HeadlessCursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(HeadlessCursorVisible());

    HWND window = ShownWindow();
    RECT box = {100, 100, 110, 120};
    // Confining moves the cursor at once: the first press reports (100, 100) although no motion
    // came before it.
    EXPECT_TRUE(ClipCursor(&box));
    HeadlessMouseButton(1, true);
    // From (100, 100) this would lead to (50, 600). The box holds it at (100, 119), as its right
    // and bottom edges lie just outside the allowed area.
    HeadlessMouseMotion(-50, 500);
    HeadlessMouseButton(2, true);
    EXPECT_TRUE(ClipCursor(nullptr));
    HeadlessMouseMotion(-500, -500);
    HeadlessMouseButton(3, true);
    PumpMessages();
    ASSERT_EQ(Messages.size(), 3u);
    EXPECT_EQ(Messages[0].lParam, (100 << 16) | 100) << "pulled into the box";
    EXPECT_EQ(Messages[1].lParam, (119 << 16) | 100);
    EXPECT_EQ(Messages[2].lParam, 0) << "free again, held by the window";
    EXPECT_EQ(Messages[2].window, window);
}

}  // namespace

#include "tests/platform/soft/input/input_fixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "platform/headless/backend.h"

namespace {

using InputScript = InputTest;

// The game's reading of the mouse: once per poll, the motion of the events summed, added to
// the position and clamped to the 800 x 600 screen; button 1 follows its last event. A poll
// that reports an overflow changes nothing here.
struct Reader {
    int32_t x = 0, y = 0;
    bool button1 = false;
    HRESULT Poll(IDirectInputDevice7* mouse) {
        DIDEVICEOBJECTDATA events[24];
        DWORD count = 24;
        HRESULT result = mouse->GetDeviceData(sizeof events[0], events, &count, 0);
        if (result != DI_OK) return result;
        int64_t dx = 0, dy = 0;
        for (DWORD i = 0; i < count; ++i) {
            if (events[i].dwOfs == DIMOFS_X) dx += static_cast<int32_t>(events[i].dwData);
            if (events[i].dwOfs == DIMOFS_Y) dy += static_cast<int32_t>(events[i].dwData);
            if (events[i].dwOfs == DIMOFS_BUTTON0) button1 = events[i].dwData & 0x80;
        }
        x = static_cast<int32_t>(std::clamp<int64_t>(x + dx, 0, 799));
        y = static_cast<int32_t>(std::clamp<int64_t>(y + dy, 0, 599));
        return result;
    }
    // "moveto" aims from this reader's pointer while it lives.
    Reader() {
        Current = this;
        HeadlessSetPointerSource([](int32_t* px, int32_t* py) {
            *px = Current->x;
            *py = Current->y;
        });
    }
    ~Reader() { HeadlessSetPointerSource(nullptr); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    static inline Reader* Current = nullptr;
};

TEST_F(InputScript, IsCheckedLineByLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"0 move 1 1", "line 1: the frame must be a whole number from 1 on, not \"0\""},
        {"# fine\n\nx move 1 1", "line 3: the frame must be a whole number from 1 on, not \"x\""},
        {"1", "line 1: a command must follow the frame"},
        {"1 jump", "line 1: unknown command \"jump\""},
        {"1 move 1", "line 1: move takes DX DY"},
        {"1 move 1 2 3", "line 1: move takes DX DY"},
        {"1 moveto 1 y", "line 1: moveto takes X Y"},
        {"1 move 2147483648 0", "line 1: move takes DX DY"},
        {"1 press 4", "line 1: press takes a button 1, 2 or 3"},
        {"1 release 0", "line 1: release takes a button 1, 2 or 3"},
        {"1 keydown 256", "line 1: keydown takes a scan code 0..255"},
        {"1 keyup 0x1G", "line 1: keyup takes a scan code 0..255"},
        {"1 focus away", "line 1: focus takes \"lost\" or \"gained\""},
    };
    ASSERT_TRUE(HeadlessSetInputScript("5 keydown 1", nullptr));
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(HeadlessSetInputScript(c.script, &error)) << c.script;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(HeadlessPendingInputEvents(), 1) << "the earlier script stays";
    }
    std::string error;
    EXPECT_TRUE(HeadlessSetInputScript("# a comment\n"
                                       "  1 move -3 +4   # trailing comment\n"
                                       "\n"
                                       "2 moveto 0 0\n3 press 1\n3 release 3\n"
                                       "4 keydown 0x39\n4 keyup 57\n"
                                       "9 focus lost\n10 focus gained\n",
                                       &error))
        << error;
    EXPECT_EQ(HeadlessPendingInputEvents(), 8);
}

// Read as a C string, a script would end at a NUL byte without a word; so a NUL is a malformed
// line wherever it stands, a comment and the end of the text included.
TEST_F(InputScript, ANulByteIsAMalformedLine) {
    using namespace std::string_literals;
    const std::pair<std::string, const char*> cases[] = {
        {"1 keydown 1\n2 keydown 2\0\n3 keydown 3\n"s, "line 2: a NUL byte in the line"},
        {"1 keydown 1\0 4 keydown 2"s, "line 1: a NUL byte in the line"},
        {"1 keydown 1   # a \0 in a comment\n"s, "line 1: a NUL byte in the line"},
        {"1 keydown 1\n\n# fine\n\0"s, "line 4: a NUL byte in the line"},
    };
    ASSERT_TRUE(HeadlessSetInputScript("5 keydown 1", nullptr));
    for (const auto& [script, expected] : cases) {
        std::string error;
        EXPECT_FALSE(HeadlessSetInputScript(script, &error)) << expected;
        EXPECT_EQ(error, expected);
        error.clear();
        EXPECT_FALSE(HeadlessAddInputEvents(script, &error)) << expected;
        EXPECT_EQ(error, expected);
        EXPECT_EQ(HeadlessPendingInputEvents(), 1) << "the earlier script stays";
    }
}

TEST_F(InputScript, EventsOfAFrameArriveOnceThePreviousFrameWasPresented) {
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    ASSERT_TRUE(HeadlessSetInputScript("3 keydown 57\n"
                                       "1 keydown 1\n"
                                       "2 keyup 1\n"
                                       "2 keydown 0x0F\n",
                                       nullptr));
    std::array<uint8_t, 256> keys;
    struct Step {
        bool escape, space;
    };
    const Step steps[] = {{true, false}, {false, false}, {false, true}};
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_EQ(keyboard->GetDeviceState(256, keys.data()), DI_OK);
        EXPECT_EQ(keys[DIK_ESCAPE] != 0, steps[frame - 1].escape) << "frame " << frame;
        EXPECT_EQ(keys[DIK_SPACE] != 0, steps[frame - 1].space) << "frame " << frame;
        CountPresentedFrame();
    }
    EXPECT_EQ(HeadlessPendingInputEvents(), 0);

    // The window heard the same keys, in the order of the frames.
    std::vector<UINT> seen;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE))
        seen.push_back(static_cast<UINT>(message.wParam << 16 | message.message));
    EXPECT_EQ(seen, (std::vector<UINT>{0x1B << 16 | WM_KEYDOWN, 0x1B << 16 | WM_KEYUP,
                                       0x09 << 16 | WM_KEYDOWN, 0x20 << 16 | WM_KEYDOWN}));
}

TEST_F(InputScript, MoveToReachesThePlaceAsTheGameReadsTheMouse) {
    IDirectInputDevice7* mouse = ReadyMouse();
    ASSERT_TRUE(HeadlessSetInputScript("1 moveto 100 50\n"
                                       "2 move 1000 0\n"
                                       "2 moveto 30 0\n"  // in the same poll as the move
                                       "3 moveto -5 700\n"
                                       "4 move -20 0\n"
                                       "5 moveto 790 300\n"
                                       "5 move 50 0\n",  // after it, in the same poll
                                       nullptr));
    Reader reader;
    struct Place {
        int32_t x, y;
    };
    const Place places[] = {{100, 50}, {30, 0}, {0, 599}, {0, 599}, {799, 300}};
    for (const Place& place : places) {
        ASSERT_EQ(reader.Poll(mouse), DI_OK);
        EXPECT_EQ(reader.x, place.x);
        EXPECT_EQ(reader.y, place.y);
        CountPresentedFrame();
    }
}

TEST_F(InputScript, BurstsOverflowTheMouseBufferAndTheGameKeepsItsPlace) {
    IDirectInputDevice7* mouse = ReadyMouse();
    std::string script = "1 moveto 400 300\n2 press 1\n";
    for (int i = 0; i < 30; ++i) script += "2 move 1 0\n";
    script += "3 moveto 10 10\n";
    ASSERT_TRUE(HeadlessSetInputScript(script.c_str(), nullptr));
    Reader reader;
    ASSERT_EQ(reader.Poll(mouse), DI_OK);
    CountPresentedFrame();
    EXPECT_EQ(reader.Poll(mouse), DI_BUFFEROVERFLOW);
    EXPECT_EQ(reader.x, 400) << "the overflowing poll moves nothing";
    CountPresentedFrame();
    ASSERT_EQ(reader.Poll(mouse), DI_OK);
    EXPECT_EQ(reader.x, 10);
    EXPECT_EQ(reader.y, 10);
}

TEST_F(InputScript, FocusLinesSwitchTheProgramAwayAndBack) {
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    ASSERT_TRUE(HeadlessSetInputScript("2 focus lost\n3 focus gained\n", nullptr));
    std::array<uint8_t, 256> keys;
    EXPECT_EQ(keyboard->GetDeviceState(256, keys.data()), DI_OK);
    CountPresentedFrame();
    EXPECT_EQ(keyboard->GetDeviceState(256, keys.data()), DIERR_INPUTLOST);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    CountPresentedFrame();
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the program looks for messages
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
}

// A pass ends with its presented frame, or, when its message loop found the queue empty and
// nothing was presented, at the next look for messages or input; a frame presented without a
// message loop is a pass of its own. Scripts are keyed by pass, so they keep their time while the
// program is away and presents nothing.
std::vector<std::string> PassesSeen;

TEST_F(InputScript, PassesEndUnpresentedAtTheNextLookAndKeepTheScriptsTimeWhileAway) {
    PassesSeen.clear();
    HeadlessSetPassHooks(
        {[](int32_t pass) { PassesSeen.push_back("drained " + std::to_string(pass)); },
         [](int32_t pass, bool presented) {
             PassesSeen.push_back((presented ? "shown " : "not shown ") + std::to_string(pass));
         }});
    ASSERT_TRUE(HeadlessSetInputScript("2 focus lost\n5 focus gained\n", nullptr));
    auto messageLoop = [] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    };
    messageLoop();
    CountPresentedFrame();
    for (int pass = 2; pass <= 4; ++pass) {
        messageLoop();  // away: nothing is presented
        EXPECT_EQ(GetForegroundWindow(), nullptr) << "pass " << pass;
    }
    messageLoop();
    EXPECT_EQ(GetForegroundWindow(), window) << "back in pass 5";
    CountPresentedFrame();
    CountPresentedFrame();
    EXPECT_EQ(HeadlessPasses(), 6);
    EXPECT_EQ(HeadlessPresentedFrames(), 3);
    EXPECT_EQ(PassesSeen, (std::vector<std::string>{
                              "drained 1", "shown 1", "drained 2", "not shown 2", "drained 3",
                              "not shown 3", "drained 4", "not shown 4", "drained 5", "shown 5",
                              "shown 6"}));
}

// Lines added while the script plays, each frame's after the frame before was presented (as the
// runner's autopilot adds them), arrive as they would from the whole script given at the start,
// behind the pending lines of their frame; a malformed text adds nothing.
TEST_F(InputScript, LinesAddedWhileItPlaysArriveAsFromTheWholeScript) {
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    ASSERT_TRUE(HeadlessSetInputScript("2 keydown 0x0F\n", nullptr));
    const char* added[] = {"1 keydown 57\n", "2 keyup 57\n2 keydown 1\n",
                           "3 keyup 1\n3 keyup 15\n"};
    struct Step {
        bool space, escape, tab;
    };
    const Step steps[] = {{true, false, false}, {false, true, true}, {false, false, false}};
    std::array<uint8_t, 256> keys;
    for (int frame = 1; frame <= 3; ++frame) {
        std::string error;
        ASSERT_TRUE(HeadlessAddInputEvents(added[frame - 1], &error)) << error;
        EXPECT_FALSE(HeadlessAddInputEvents("4 keydown 300\n5 keydown 1\n", &error));
        EXPECT_EQ(error, "line 1: keydown takes a scan code 0..255");
        ASSERT_EQ(keyboard->GetDeviceState(256, keys.data()), DI_OK);
        const Step& step = steps[frame - 1];
        EXPECT_EQ(keys[DIK_SPACE] != 0, step.space) << "frame " << frame;
        EXPECT_EQ(keys[DIK_ESCAPE] != 0, step.escape) << "frame " << frame;
        EXPECT_EQ(keys[DIK_TAB] != 0, step.tab) << "frame " << frame;
        EXPECT_EQ(HeadlessPendingInputEvents(), frame == 1 ? 1 : 0) << "frame " << frame;
        CountPresentedFrame();
    }
    // A line for a frame whose turn has passed arrives at the next look.
    ASSERT_TRUE(HeadlessAddInputEvents("1 keydown 57\n", nullptr));
    ASSERT_EQ(keyboard->GetDeviceState(256, keys.data()), DI_OK);
    EXPECT_NE(keys[DIK_SPACE], 0);

    // The window heard the keys in the order of the frames, the script's Tab before the Escape
    // added for the same frame.
    std::vector<UINT> seen;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE))
        seen.push_back(static_cast<UINT>(message.wParam << 16 | message.message));
    EXPECT_EQ(seen, (std::vector<UINT>{0x20 << 16 | WM_KEYDOWN, 0x09 << 16 | WM_KEYDOWN,
                                       0x20 << 16 | WM_KEYUP, 0x1B << 16 | WM_KEYDOWN,
                                       0x1B << 16 | WM_KEYUP, 0x09 << 16 | WM_KEYUP,
                                       0x20 << 16 | WM_KEYDOWN}));
}

TEST_F(InputScript, LoadsFromAFile) {
    std::string path = ::testing::TempDir() + "input_script_test.txt";
    {
        std::ofstream file(path);
        file << "1 keydown 57\n2 keyup 57\n";
    }
    std::string error;
    EXPECT_TRUE(HeadlessLoadInputScript(path.c_str(), &error)) << error;
    EXPECT_EQ(HeadlessPendingInputEvents(), 2);
    std::remove(path.c_str());
    EXPECT_FALSE(HeadlessLoadInputScript(path.c_str(), &error));
    EXPECT_EQ(error, "cannot read " + path + ": No such file or directory");
    // A folder opens like a file but cannot be read: an error too, not an empty script.
    EXPECT_FALSE(HeadlessLoadInputScript(::testing::TempDir().c_str(), &error));
    EXPECT_EQ(error, "cannot read " + ::testing::TempDir() + ": Is a directory");
    EXPECT_EQ(HeadlessPendingInputEvents(), 2);
}

}  // namespace

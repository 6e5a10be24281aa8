// The keyboard's polls and key states through switches away and back, its deferred set-up,
// and the counted input object that it shares with the mouse.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/soft/input/input_device.h"
#include "tests/input/game_window.h"

namespace {

enum class Do { KeyDown, KeyUp, SwitchAway, SwitchBack };

struct Action {
    Do what;
    // Unused by the two switch actions.
    uint8_t code = 0;
};

// Lies outside the results 0 and 1 that the steps expect from a poll.
constexpr int32_t NoPoll = -1;

// The actions run first, then the poll unless it is left out, and then the state of every key is
// checked.
struct Step {
    std::vector<Action> before;
    int32_t polled;  // PollKeyboard's result, or NoPoll
    std::vector<int32_t> down;  // the keys IsKeyDown reports afterwards; all others read 0
};

struct KeyboardCase {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters,
    // digits or underscores.
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const KeyboardCase& c, std::ostream* out) { *out << c.name; }

class KeyboardPolls : public GameWindowTest, public ::testing::WithParamInterface<KeyboardCase> {};

TEST_P(KeyboardPolls, FollowTheKeysAndTheForeground) {
    ASSERT_NE(StartKeyboard(), 0);
    int stepNumber = 0;
    for (const Step& step : GetParam().steps) {
        ++stepNumber;
        for (const Action& action : step.before) {
            switch (action.what) {
            case Do::KeyDown: HeadlessKey(action.code, true); break;
            case Do::KeyUp: HeadlessKey(action.code, false); break;
            // Also dispatches the waiting window messages, so the activation change has been
            // handled before the poll below.
            case Do::SwitchAway: SwitchAway(); break;
            case Do::SwitchBack: SwitchBack(); break;
            }
        }
        if (step.polled != NoPoll) {
            EXPECT_EQ(PollKeyboard(), step.polled) << "step " << stepNumber;
        }
        // Runs one past each end of the codes 0 to 255; -1 and 256 must read as up.
        for (int32_t code = -1; code <= 256; ++code) {
            bool down = std::find(step.down.begin(), step.down.end(), code) != step.down.end();
            EXPECT_EQ(IsKeyDown(code), down ? 128 : 0)
                << "step " << stepNumber << ", code " << code;
        }
    }
}

// Each step lists its actions, the poll's result and the keys then down. Polls made while away use
// up the loss of the device, so the first poll after the return reads at once, including Space
// held throughout and Escape pressed meanwhile. With no poll between leaving and returning, the
// next poll meets the loss instead: it returns 0 with all keys up, and the one after it reads
// again.
const KeyboardCase KeyboardCases[] = {
    {"EveryKeyReadsUpBeforeTheFirstPollWhichSetsUpAndReads",
     {{{{Do::KeyDown, DIK_ESCAPE}}, NoPoll, {}}, {{}, 1, {DIK_ESCAPE}}}},
    {"AKeyReadsUpOnceReleasedAndPolled",
     {{{{Do::KeyDown, DIK_ESCAPE}}, 1, {DIK_ESCAPE}},
      {{{Do::KeyUp, DIK_ESCAPE}}, NoPoll, {DIK_ESCAPE}},
      {{}, 1, {}}}},
    {"KeysAtBothEndsOfTheScanCodes",
     {{{{Do::KeyDown, 0x00}, {Do::KeyDown, DIK_SPACE}, {Do::KeyDown, 0xFF}},
       1,
       {0x00, DIK_SPACE, 0xFF}}}},
    {"EveryPollFailsInTheBackgroundAndTheFirstOneBackReads",
     {{{{Do::KeyDown, DIK_SPACE}}, 1, {DIK_SPACE}},
      {{{Do::SwitchAway}}, 0, {}},
      {{{Do::KeyDown, DIK_ESCAPE}}, 0, {}},
      {{}, 0, {}},
      {{{Do::SwitchBack}}, 1, {DIK_ESCAPE, DIK_SPACE}}}},
    {"ASwitchBetweenTwoPollsCostsOnePoll",
     {{{{Do::KeyDown, DIK_ESCAPE}}, 1, {DIK_ESCAPE}},
      {{{Do::SwitchAway}, {Do::SwitchBack}}, 0, {}},
      {{}, 1, {DIK_ESCAPE}}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardPolls, ::testing::ValuesIn(KeyboardCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

using KeyboardSetUp = GameWindowTest;

TEST_F(KeyboardSetUp, MadeBeforeTheWindowIsSetUpForItAtTheFirstPoll) {
    // Starting without a window still succeeds; the set-up that needs one waits for the poll, by
    // which time MainWindow is set again.
    MainWindow = nullptr;
    ASSERT_NE(StartKeyboard(), 0);
    MainWindow = window;
    HeadlessKey(DIK_SPACE, true);
    EXPECT_EQ(PollKeyboard(), 1);
    EXPECT_EQ(IsKeyDown(DIK_SPACE), 128);
    // Bound to the foreground of that window: lost when the program is switched away.
    SwitchAway();
    EXPECT_EQ(PollKeyboard(), 0);
    EXPECT_EQ(IsKeyDown(DIK_SPACE), 0);
}

TEST_F(KeyboardSetUp, ASecondInitMakesNoSecondDevice) {
    size_t devices = InputDevices().size();
    ASSERT_NE(StartKeyboard(), 0);
    EXPECT_EQ(InitKeyboard(), 1);
    EXPECT_EQ(InputDevices().size(), devices + 1);
    // TearDown calls ReleaseKeyboard just once, which covers one of the two uses, so the other is
    // given back by hand.
    ReleaseDirectInput();  // the second InitKeyboard's use
}

TEST_F(KeyboardSetUp, FailsToStartWithoutRoomForItsFormat) {
    UseAppHeap(1024);
    // StartKeyboard sets its flag before the attempt, so TearDown releases after a failed start as
    // well.
    EXPECT_EQ(StartKeyboard(), 0);
    HeadlessKey(DIK_ESCAPE, true);
    EXPECT_EQ(PollKeyboard(), 0);
    EXPECT_EQ(IsKeyDown(DIK_ESCAPE), 0);
}

TEST_F(KeyboardSetUp, ReadsNothingOnceReleased) {
    // Called directly instead of through StartKeyboard, since this test does the release itself
    // and TearDown must not repeat it.
    ASSERT_NE(InitKeyboard(), 0);
    HeadlessKey(DIK_ESCAPE, true);
    ASSERT_EQ(PollKeyboard(), 1);
    ReleaseKeyboard();
    EXPECT_EQ(IsKeyDown(DIK_ESCAPE), 0);
    EXPECT_EQ(PollKeyboard(), 0);
}

using SharedInputObject = GameWindowTest;

TEST_F(SharedInputObject, IsOneObjectReleasedWithItsLastUse) {
    IDirectInput7* object = AcquireDirectInput();
    ASSERT_NE(object, nullptr);
    // The test's own reference keeps the object valid, so its count can still be read after the
    // last use ends.
    object->AddRef();
    EXPECT_EQ(AcquireDirectInput(), object);
    ReleaseDirectInput();
    // The three are the test's two references and a single one for all the uses together:
    // acquiring twice did not add a second.
    EXPECT_EQ(object->AddRef(), 3u) << "still held after one of two uses ended";
    object->Release();
    ReleaseDirectInput();
    EXPECT_EQ(object->Release(), 0u) << "let go once after the last use";
}

TEST_F(SharedInputObject, StaysAfterTheGamesCallsUntilTheProcessEnds) {
    ASSERT_NE(InitKeyboard(), 0);
    IDirectInput7* object = AcquireDirectInput();
    // The extra use taken to get the pointer is given back, leaving the keyboard's one use and the
    // test's reference.
    object->AddRef();
    ReleaseDirectInput();
    // The game: the sprite system's InitKeyboard above, its own, the mouse, then the shutdown.
    ASSERT_NE(InitKeyboard(), 0);
    // Uses now stand at three: two from InitKeyboard and one from InitMouse. The two releases
    // below leave one, so the next acquire finds the same object and raises it to two, which the
    // pair of ReleaseDirectInput calls ends.
    ASSERT_EQ(InitMouse(), 1);
    ReleaseKeyboard();
    ReleaseMouse();
    EXPECT_EQ(AcquireDirectInput(), object);
    ReleaseDirectInput();
    ReleaseDirectInput();
    EXPECT_EQ(object->Release(), 0u);
}

TEST_F(SharedInputObject, FailedStartsCountTheirUseToo) {
    struct Case {
        const char* service;
        int32_t keyboard;  // InitKeyboard's result
    };
    // With "input" failing neither device starts; with "mouse" failing the keyboard still does.
    for (Case c : {Case{"input", 0}, Case{"mouse", 1}}) {
        HeadlessSetServiceFailing(c.service, true);
        EXPECT_EQ(InitKeyboard() != 0, c.keyboard != 0) << c.service;
        EXPECT_EQ(InitMouse(), 0) << c.service;
        EXPECT_EQ(PollMouse(), 0) << c.service;
        // Both releases are made even after failed starts, because a failed start has counted a
        // use as well.
        ReleaseKeyboard();
        ReleaseMouse();
        HeadlessSetServiceFailing(c.service, false);
        // Every use has been given back: the next one makes the object and is its only use.
        IDirectInput7* object = AcquireDirectInput();
        ASSERT_NE(object, nullptr) << c.service;
        object->AddRef();
        ReleaseDirectInput();
        // A use left over from the failed starts would keep the shared reference alive, and this
        // would return 1.
        EXPECT_EQ(object->Release(), 0u) << c.service;
    }
}

}  // namespace

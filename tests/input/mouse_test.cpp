// The pointer and buttons that the mouse builds from buffered events: clamping, the last event
// of a button, overflow, the screen going inactive and coming back, and the deferred set-up.
#include <climits>
#include <string>
#include <vector>

#include "tests/input/game_window.h"

namespace {

enum class Do { Move, Press, Release, Flood, SwitchAway, SwitchBack };

// What the two numbers mean depends on the action; the switches ignore both, so they can be
// written with the kind alone.
struct Action {
    Do what;
    int32_t first = 0;  // motion in x, a button, or the number of one-pixel moves of a flood
    int32_t second = 0;  // motion in y
};

// Actions, then a poll, then what the mouse reports.
struct Step {
    // The steps of a case share one mouse, so expected positions and buttons build on those of the
    // step before.
    std::vector<Action> before;
    int32_t polled;  // PollMouse's result
    int32_t x, y, button1, button2, button3;
};

struct MouseCase {
    const char* name;
    std::vector<Step> steps;
};

// Lets GoogleTest name the case in its output instead of dumping the struct's bytes.
void PrintTo(const MouseCase& c, std::ostream* out) { *out << c.name; }

class MousePolls : public GameWindowTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MousePolls, BuildThePointerAndButtons) {
    ASSERT_EQ(StartMouse(), 1);
    // The first poll sets the device up: it acquires the mouse, so events start from here.
    ASSERT_EQ(PollMouse(), 1);
    int stepNumber = 0;
    for (const Step& step : GetParam().steps) {
        ++stepNumber;
        for (const Action& action : step.before) {
            switch (action.what) {
            case Do::Move: HeadlessMouseMotion(action.first, action.second); break;
            case Do::Press: HeadlessMouseButton(action.first, true); break;
            case Do::Release: HeadlessMouseButton(action.first, false); break;
            // Moving in x alone makes a move count as one buffered event. One press and 23 moves
            // make the 24 events that still fit, while 25 moves overflow.
            case Do::Flood:
                for (int32_t i = 0; i < action.first; ++i) HeadlessMouseMotion(1, 0);
                break;
            case Do::SwitchAway: SwitchAway(); break;
            case Do::SwitchBack: SwitchBack(); break;
            }
        }
        // After an overflow the poll returns 0 and the queued motion is dropped: the pointer stays
        // at 10, 10 through 25 moves, and a later move by 5 takes it to 15, not 40.
        EXPECT_EQ(PollMouse(), step.polled) << "step " << stepNumber;
        // Motion is summed over a poll and clamped once. From 100, moves of 1000 and -300 in one
        // poll give 800, clamped to 799; with a poll between them, 1100 is clamped to 799 first
        // and the result is 499. Sums of INT_MAX must also end at the edge, so the sum may not
        // wrap at 32 bits.
        EXPECT_EQ(MouseX(), step.x) << "step " << stepNumber;
        EXPECT_EQ(MouseY(), step.y) << "step " << stepNumber;
        // Button states are built from events, so what happens while the screen is inactive is not
        // seen. Button 1, pressed before the switch and released during it, still reads down after
        // the return, and button 3, pressed just before the switch, never shows. The motion of 50,
        // 50 is lost too: 10, 20 goes to 11, 21.
        EXPECT_EQ(MouseButton(1), step.button1) << "step " << stepNumber;
        EXPECT_EQ(MouseButton(2), step.button2) << "step " << stepNumber;
        EXPECT_EQ(MouseButton(3), step.button3) << "step " << stepNumber;
    }
}

const Action Press1 = {Do::Press, 1}, Press2 = {Do::Press, 2}, Press3 = {Do::Press, 3};
const Action Release1 = {Do::Release, 1}, Release2 = {Do::Release, 2};
const Action Away = {Do::SwitchAway}, Back = {Do::SwitchBack};

Action Move(int32_t dx, int32_t dy) { return {Do::Move, dx, dy}; }

// The screen is 800 x 600.
const MouseCase MouseCases[] = {
    {"ClampsTheSummedMotionOncePerPoll",
     {{{Move(100, 0)}, 1, 100, 0, 0, 0, 0}, {{Move(1000, 0), Move(-300, 0)}, 1, 799, 0, 0, 0, 0}}},
    {"ClampsEachPollOnItsOwn",
     {{{Move(100, 0)}, 1, 100, 0, 0, 0, 0},
      {{Move(1000, 0)}, 1, 799, 0, 0, 0, 0},
      {{Move(-300, 0)}, 1, 499, 0, 0, 0, 0}}},
    {"PinsAtTheTopLeftEdgeWithoutOvershoot",
     {{{Move(-50, -70)}, 1, 0, 0, 0, 0, 0}, {{Move(10, 5)}, 1, 10, 5, 0, 0, 0}}},
    {"PinsAtTheBottomRightEdgeWithoutOvershoot",
     {{{Move(5000, 5000)}, 1, 799, 599, 0, 0, 0}, {{Move(-1, -1)}, 1, 798, 598, 0, 0, 0}}},
    {"HugeMotionsDoNotWrapRound",
     {{{Move(INT_MAX, INT_MAX), Move(INT_MAX, INT_MAX)}, 1, 799, 599, 0, 0, 0},
      {{Move(INT_MIN, INT_MIN), Move(INT_MIN, INT_MIN)}, 1, 0, 0, 0, 0, 0}}},
    {"ButtonsFollowTheDevicesButtons",
     {{{Press1}, 1, 0, 0, 1, 0, 0},
      {{}, 1, 0, 0, 1, 0, 0},
      {{Press3, Release1}, 1, 0, 0, 0, 0, 1},
      {{Press2}, 1, 0, 0, 0, 1, 1}}},
    {"TheLastEventOfAButtonWins",
     {{{Press1, Release1, Press2}, 1, 0, 0, 0, 1, 0},
      {{Release2, Press2, Release2, Press3}, 1, 0, 0, 0, 0, 1}}},
    {"TwentyFourEventsFitOnePoll",
     {{{Press1, {Do::Flood, 23}}, 1, 23, 0, 1, 0, 0}}},
    {"AnOverflowLetsGoOfButtonsOneAndTwoButNotThree",
     {{{Move(10, 10), Press1, Press2, Press3}, 1, 10, 10, 1, 1, 1},
      {{{Do::Flood, 25}}, 0, 10, 10, 0, 0, 1},
      {{Move(5, 0)}, 1, 15, 10, 0, 0, 1}}},
    {"NothingChangesWhileInactiveAndTheFirstPollBackOnlyAcquires",
     {{{Move(10, 20), Press1}, 1, 10, 20, 1, 0, 0},
      {{Press3, Away}, 0, 10, 20, 1, 0, 0},
      {{Move(50, 50), Release1}, 0, 10, 20, 1, 0, 0},
      {{Back}, 0, 10, 20, 1, 0, 0},
      // Button 1, let go while away, comes up with the first poll that delivers again.
      {{Move(1, 1), Press2}, 1, 11, 21, 0, 1, 0}}},
    {"ASwitchBetweenTwoPollsCostsOnePoll",
     {{{Move(10, 0)}, 1, 10, 0, 0, 0, 0},
      {{Away, Back, Move(5, 0)}, 0, 10, 0, 0, 0, 0},
      {{Move(1, 0)}, 1, 11, 0, 0, 0, 0}}},
};

// GoogleTest needs these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, MousePolls, ::testing::ValuesIn(MouseCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

using MouseDevice = GameWindowTest;

TEST_F(MouseDevice, StartsAtTheTopLeftWithEveryButtonUp) {
    ASSERT_EQ(StartMouse(), 1);
    // The press comes before the first poll has acquired the mouse, so it must not show up even
    // after that poll.
    HeadlessMouseButton(1, true);
    for (bool polled : {false, true}) {
        if (polled) {
            EXPECT_EQ(PollMouse(), 1);
        }
        EXPECT_EQ(MouseX(), 0);
        EXPECT_EQ(MouseY(), 0);
        // Numbers 0 and 4 lie just outside the three buttons and must read as up.
        for (int32_t n = 0; n <= 4; ++n) EXPECT_EQ(MouseButton(n), 0) << n;
    }
}

// InitMouse succeeds without a window, and polls return 0 until there is one. The three motions of
// 5, 5 made meanwhile are not saved up: the pointer ends at 3, 4 and not at 18, 19.
TEST_F(MouseDevice, SetUpIsRetriedUntilTheWindowExists) {
    MainWindow = nullptr;
    ASSERT_EQ(StartMouse(), 1);
    for (int poll = 0; poll < 3; ++poll) {
        HeadlessMouseMotion(5, 5);
        EXPECT_EQ(PollMouse(), 0) << poll;
    }
    MainWindow = window;
    EXPECT_EQ(PollMouse(), 1) << "set up and read in the same poll";
    EXPECT_TRUE(HeadlessMouseCaptured());
    HeadlessMouseMotion(3, 4);
    EXPECT_EQ(PollMouse(), 1);
    EXPECT_EQ(MouseX(), 3);
    EXPECT_EQ(MouseY(), 4);
}

TEST_F(MouseDevice, IsHeldWhileAcquiredAndGivenBackWhileTheScreenIsInactive) {
    // Uses InitMouse directly, since the test ends with its own ReleaseMouse and TearDown must not
    // add another.
    ASSERT_EQ(InitMouse(), 1);
    EXPECT_FALSE(HeadlessMouseCaptured()) << "set up at the first poll";
    ASSERT_EQ(PollMouse(), 1);
    EXPECT_TRUE(HeadlessMouseCaptured());
    ScreenState.ScreenActive = 0;
    // It is the poll that notices the inactive screen and lets the mouse go; setting the flag
    // alone does nothing to the device.
    EXPECT_EQ(PollMouse(), 0);
    EXPECT_FALSE(HeadlessMouseCaptured());
    ScreenState.ScreenActive = 1;
    EXPECT_EQ(PollMouse(), 0) << "acquires again";
    EXPECT_TRUE(HeadlessMouseCaptured());
    EXPECT_EQ(PollMouse(), 1);
    // SuspendMouse lets go at once, without waiting for a poll. As after an inactive screen, the
    // next poll only acquires and returns 0, and the one after it reads.
    SuspendMouse();
    EXPECT_FALSE(HeadlessMouseCaptured());
    EXPECT_EQ(PollMouse(), 0);
    EXPECT_EQ(PollMouse(), 1);
    ReleaseMouse();
    EXPECT_FALSE(HeadlessMouseCaptured());
}

// The headless runner's "moveto" aims from the pointer as this module keeps it (the runner
// names MouseX and MouseY as its source), wherever earlier motion and the clamp left it.
TEST_F(MouseDevice, TheHeadlessRunnersMoveToReachesThePlaceAsThisModuleReadsIt) {
    HeadlessSetPointerSource([](int32_t* x, int32_t* y) {
        *x = MouseX();
        *y = MouseY();
    });
    ASSERT_EQ(StartMouse(), 1);
    ASSERT_EQ(PollMouse(), 1);
    const int32_t motions[][4] = {
        {30, 40, 700, 20}, {-100, 900, 0, 599}, {2000, -5, 799, 0}, {-1, 1, 400, 300}};
    for (const auto& motion : motions) {
        HeadlessMouseMotion(motion[0], motion[1]);
        ASSERT_EQ(PollMouse(), 1);
        HeadlessMouseMotion(5, 5);  // waiting in the buffer when the aim is taken
        HeadlessMouseMoveTo(motion[2], motion[3]);
        ASSERT_EQ(PollMouse(), 1);
        EXPECT_EQ(MouseX(), motion[2]) << motion[0] << " " << motion[1];
        EXPECT_EQ(MouseY(), motion[3]) << motion[0] << " " << motion[1];
    }
    HeadlessSetPointerSource(nullptr);
}

}  // namespace

// The pause on the headless backend: the picture is presented once and the passes go on
// unpresented while the program waits; the mouse is let go for the pause and held again after.
#include <string>
#include <vector>

#include "platform/additions/pause.h"
#include "platform/backend.h"
#include "tests/platform/soft/input/input_fixture.h"

namespace {

struct PassSeen {
    bool presented;
    bool captured;
    bool operator==(const PassSeen&) const = default;
};

std::vector<PassSeen> Seen;

void PassEnded(int32_t, bool presented) { Seen.push_back({presented, HeadlessMouseCaptured()}); }

using PauseHold = InputTest;

struct Event {
    int pass;  // counted from the pause's first
    const char* command;
};

// Holds the program in a pause asked for now, over a small frame, until the events end it.
void HoldPaused(const std::vector<Event>& events) {
    std::string script, error;
    for (const Event& event : events)
        script += std::to_string(HeadlessPasses() + event.pass) + " " + event.command + "\n";
    ASSERT_TRUE(HeadlessSetInputScript(script, &error)) << error;
    Seen.clear();
    HeadlessSetPassHooks({nullptr, &PassEnded});
    std::vector<uint32_t> pixels(16 * 8, 0x00808080);
    PresentedFrame frame = {reinterpret_cast<const uint8_t*>(pixels.data()), 16 * 4, 16, 8, 32,
                            0x00FF0000, 0x0000FF00, 0x000000FF, nullptr};
    TogglePause();
    HoldWhilePaused(frame);
    HeadlessSetPassHooks({});
    EXPECT_FALSE(Paused());
}

TEST_F(PauseHold, PresentsThePictureOnceThenWaitsWithTheMouseLetGo) {
    IDirectInputDevice7* mouse = ReadyMouse();
    ASSERT_TRUE(HeadlessMouseCaptured());
    // P at pass 5: passes 1 to 4 are the pause.
    HoldPaused({{5, "keydown 25"}, {5, "keyup 25"}});
    EXPECT_EQ(Seen, (std::vector<PassSeen>{{true, false}, {false, false}, {false, false},
                                           {false, false}}));
    EXPECT_EQ(HeadlessPresentedFrames(), 1);
    EXPECT_TRUE(HeadlessMouseCaptured()) << "held again on resume";

    // Switched away and back while paused: the device was lost, and the game acquires it again.
    HoldPaused({{2, "focus lost"}, {3, "focus gained"}, {4, "keydown 25"}, {4, "keyup 25"}});
    EXPECT_EQ(Seen.size(), 3u);
    EXPECT_FALSE(HeadlessMouseCaptured());
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_TRUE(HeadlessMouseCaptured());

    // A mouse the program does not hold is not captured by the pause.
    mouse->Unacquire();
    HoldPaused({{3, "keydown 25"}, {3, "keyup 25"}});
    EXPECT_EQ(Seen, (std::vector<PassSeen>{{true, false}, {false, false}}));
    EXPECT_FALSE(HeadlessMouseCaptured());
}

}  // namespace

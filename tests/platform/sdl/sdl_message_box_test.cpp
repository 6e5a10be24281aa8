// The message boxes that the game draws in its window on SDL's dummy drivers: each picture a box
// shows, compared with the soft screen's, as the player answers it with keys and clicks; Alt+Return
// at a box; a box over the game's last picture; the pointer and the held keys around a box; and
// no other thread nor a child while a box is up.
#include <dirent.h>
#include <pthread.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/additions/message_box_screen.h"
#include "platform/additions/presentation.h"
#include "tests/platform/sdl/sdl_fixture.h"

namespace sdl_test {
namespace {

// What the player does at a message box: one step for each new picture the box shows, taken
// once that picture is shown (from within the box's loop); the pictures are kept. A picture
// drawn again unchanged (the window was exposed) is no new one. A new picture after the last
// step closes the box, so that a box that does not answer as it should ends the test with a
// wrong answer rather than waiting for good.
struct BoxPlayer {
    std::vector<std::function<void()>> steps;
    std::vector<std::vector<uint32_t>> pictures;
    int32_t width = 0;
    int32_t height = 0;
    std::string title;  // of the window while the box is up
    bool shown = false;
};

BoxPlayer* Player = nullptr;

void TakeBoxStep() {
    BoxPlayer& player = *Player;
    std::vector<uint32_t> picture;
    if (!SdlLastShownFrame(&picture, &player.width, &player.height)) {
        ADD_FAILURE() << "the box showed no picture";
        SdlPushCloseRequest();
        return;
    }
    if (!player.pictures.empty() && picture == player.pictures.back()) return;
    player.pictures.push_back(picture);
    if (player.pictures.size() == 1) player.shown = SdlWindowShownFullScreen(&player.title);
    size_t step = player.pictures.size() - 1;
    if (step < player.steps.size())
        player.steps[step]();
    else
        SdlPushCloseRequest();
}

// Runs a box with the player's steps; the box's answer, and its line on standard error.
int32_t PlayBox(BoxPlayer& player, const char* caption, const char* text, UINT buttons,
                std::string* written = nullptr) {
    // What came before the box is the game's, as its last frame would have taken it.
    BackendPumpEvents();
    Player = &player;
    SdlKeepShownFrames(true);
    SdlWatchMessageBoxes(TakeBoxStep);
    testing::internal::CaptureStderr();
    int32_t answer = MessageBoxA(nullptr, text, caption, buttons);
    std::string log = testing::internal::GetCapturedStderr();
    if (written) *written = log;
    SdlWatchMessageBoxes(nullptr);
    Player = nullptr;
    return answer;
}

// The box as the soft screen draws it in a given look over the backdrop, in a window of the
// given size: what the window must show.
std::vector<uint32_t> ExpectedBox(const char* caption, const char* text, UINT buttons,
                                  BoxLook look, int32_t width, int32_t height,
                                  const PresentedFrame* frame = nullptr) {
    MessageBoxScreen box(caption, text, buttons);
    int32_t pictureWidth = frame ? frame->width : 800, pictureHeight = frame ? frame->height : 600;
    PictureRect fit = FitPicture(width, height, pictureWidth, pictureHeight);
    BoxRect picture = {fit.x, fit.y, fit.width, fit.height};
    box.Place(picture, pictureWidth, pictureHeight);
    auto middle = [&](int32_t button) {
        BoxRect at = box.Button(button);
        return std::make_pair(at.x + at.width / 2, at.y + at.height / 2);
    };
    for (int32_t i = 0; i < look.focus; ++i) box.KeyDown(BoxKey::Tab);
    if (look.pressed >= 0) box.ButtonDown(middle(look.pressed).first, middle(look.pressed).second);
    if (look.hover >= 0)
        box.PointerAt(middle(look.hover).first, middle(look.hover).second);
    else
        box.PointerLeft();
    EXPECT_EQ(box.Look(), look) << "the look to expect is one that a box can have";
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    DrawBoxBackdrop(frame, picture, pixels.data(), width, height, width);
    box.Draw(pixels.data(), width, height, width);
    return pixels;
}

// The middle of a button of the box in the window, as the soft screen lays it out.
std::pair<int32_t, int32_t> ButtonMiddle(UINT buttons, int32_t button, int32_t width,
                                         int32_t height) {
    MessageBoxScreen box("", "", buttons);
    PictureRect fit = FitPicture(width, height, 800, 600);
    box.Place({fit.x, fit.y, fit.width, fit.height}, 800, 600);
    BoxRect at = box.Button(button);
    return {at.x + at.width / 2, at.y + at.height / 2};
}

// SDL scancodes (USB HID usages).
constexpr uint32_t SdlReturn = 40, SdlEscape = 41, SdlTab = 43, SdlSpace = 44, SdlJ = 13,
                   SdlN = 17;

void Tap(uint32_t scancode) {
    SdlPushKey(scancode, true);
    SdlPushKey(scancode, false);
}

// The box shows in the game's window, drawn by the game, and answers keys and clicks; each
// picture it shows is the soft screen's in the look that the player's steps give it.
TEST_F(SdlBackend, MessageBoxesAnswerKeysAndClicksInTheGamesWindow) {
    // The dummy display's size, which the window takes.
    BoxPlayer probe;
    probe.steps = {[] { Tap(SdlReturn); }};
    ASSERT_EQ(PlayBox(probe, "Fehler", "Keine Maus gefunden", MB_OK), IDOK);
    const int32_t width = probe.width, height = probe.height;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    auto at = [&](UINT buttons, int32_t button) {
        return ButtonMiddle(buttons, button, width, height);
    };
    auto pointTo = [&](UINT buttons, int32_t button) {
        return [=] {
            auto [x, y] = at(buttons, button);
            SdlPushPointerAt(x, y);
        };
    };
    auto press = [&](UINT buttons, int32_t button, bool down, int32_t sdlButton = 1) {
        return [=] {
            auto [x, y] = at(buttons, button);
            SdlPushMouseButtonAt(sdlButton, down, x, y);
        };
    };
    auto key = [](uint32_t scancode) { return [=] { Tap(scancode); }; };

    struct Case {
        const char* what;
        UINT buttons;
        std::vector<std::function<void()>> steps;
        std::vector<BoxLook> looks;  // of the pictures shown, one a step
        int32_t answer;
    };
    const BoxLook start = {0, -1, -1};
    const Case cases[] = {
        {"Return: Ja", MB_YESNO, {key(SdlReturn)}, {start}, IDYES},
        {"J: Ja", MB_YESNO, {key(SdlJ)}, {start}, IDYES},
        {"Escape: Nein", MB_YESNO, {key(SdlEscape)}, {start}, IDNO},
        {"N: Nein", MB_YESNO, {key(SdlN)}, {start}, IDNO},
        {"Tab moves the focus to Nein, shown; Return presses it",
         MB_YESNO,
         {key(SdlTab), key(SdlReturn)},
         {start, {1, -1, -1}},
         IDNO},
        {"Tab twice, back on Ja; Space presses it",
         MB_YESNO,
         {key(SdlTab), key(SdlTab), key(SdlSpace)},
         {start, {1, -1, -1}, start},
         IDYES},
        {"a click on Ja: the pointer on it, down, up",
         MB_YESNO,
         {pointTo(MB_YESNO, 0), press(MB_YESNO, 0, true), press(MB_YESNO, 0, false)},
         {start, {0, 0, -1}, {0, 0, 0}},
         IDYES},
        {"a click on Nein",
         MB_YESNO,
         {pointTo(MB_YESNO, 1), press(MB_YESNO, 1, true), press(MB_YESNO, 1, false)},
         {start, {0, 1, -1}, {1, 1, 1}},
         IDNO},
        // Ja shows as let go while the pointer is off it, so the release shows nothing new.
        {"down on Ja and up on Nein answers nothing; then Return",
         MB_YESNO,
         {pointTo(MB_YESNO, 0), press(MB_YESNO, 0, true), pointTo(MB_YESNO, 1),
          [=] {
              press(MB_YESNO, 1, false)();
              Tap(SdlReturn);
          }},
         {start, {0, 0, -1}, {0, 0, 0}, {0, 1, 0}},
         IDYES},
        {"a right click on Ja answers nothing; then Escape",
         MB_YESNO,
         {[&] {
             auto [x, y] = at(MB_YESNO, 0);
             SdlPushMouseButtonAt(3, true, x, y);
             SdlPushMouseButtonAt(3, false, x, y);
             Tap(SdlEscape);
         }},
         {start},
         IDNO},
        {"the desktop's close request: Nein", MB_YESNO, {SdlPushCloseRequest}, {start}, IDNO},
        {"OK with Return", MB_OK, {key(SdlReturn)}, {start}, IDOK},
        {"OK with Escape", MB_OK, {key(SdlEscape)}, {start}, IDOK},
        {"OK with a click",
         MB_OK,
         {pointTo(MB_OK, 0), press(MB_OK, 0, true), press(MB_OK, 0, false)},
         {start, {0, 0, -1}, {0, 0, 0}},
         IDOK},
        {"OK at the desktop's close request", MB_OK, {SdlPushCloseRequest}, {start}, IDOK},
    };
    const char* caption = "Soundkarte gefunden";
    const char* text = "Sound aktivieren ?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxPlayer player;
        player.steps = c.steps;
        std::string written;
        EXPECT_EQ(PlayBox(player, caption, text, c.buttons, &written), c.answer);
        EXPECT_NE(written.find("message box: \"Soundkarte gefunden\" \"Sound aktivieren ?\" -> " +
                               std::to_string(c.answer)),
                  std::string::npos)
            << written;
        EXPECT_TRUE(player.shown) << "the window is shown for the box";
        EXPECT_EQ(player.title, caption);
        ASSERT_EQ(player.pictures.size(), c.looks.size());
        for (size_t i = 0; i < c.looks.size(); ++i)
            EXPECT_TRUE(player.pictures[i] ==
                        ExpectedBox(caption, text, c.buttons, c.looks[i], width, height))
                << "picture " << i;
        std::string title;
        EXPECT_FALSE(SdlWindowShownFullScreen(&title)) << "hidden again: the program hides it";
    }
}

// Alt+Return at a box switches the window, as at any other time, and is not the box's Return.
TEST_F(SdlBackend, AltReturnAtABoxSwitchesTheWindowAndAnswersNothing) {
    BoxPlayer player;
    player.steps = {[] {
        SdlPushKey(SdlReturn, true, true);
        SdlPushKey(SdlReturn, false, true);
    }, [] { Tap(SdlEscape); }};
    EXPECT_EQ(PlayBox(player, "Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO), IDNO);
    EXPECT_TRUE(SdlWindowed());
}

// Over the game: its last picture dimmed, and afterwards the window as the program had it.
TEST_F(SdlBackend, AMessageBoxShowsOverTheLastPictureDimmed) {
    OpenScreen(32);
    Fill(0x00C08040);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    BoxPlayer player;
    player.steps = {[] { Tap(SdlReturn); }};
    ASSERT_EQ(PlayBox(player, "Fehler", "Kann Grafikbildschirm nicht \xF6" "ffnen", MB_OK), IDOK);
    ASSERT_EQ(player.pictures.size(), 1u);
    EXPECT_EQ(player.title, "Fehler");
    std::vector<uint32_t> game(800 * 600, 0x00C08040);
    PresentedFrame frame = {reinterpret_cast<const uint8_t*>(game.data()), 800 * 4, 800, 600, 32,
                            0x00FF0000, 0x0000FF00, 0x000000FF, nullptr};
    std::vector<uint32_t> expected =
        ExpectedBox("Fehler", "Kann Grafikbildschirm nicht \xF6" "ffnen", MB_OK, {0, -1, -1},
                    player.width, player.height, &frame);
    EXPECT_TRUE(player.pictures[0] == expected);
    EXPECT_EQ(player.pictures[0][0] & 0xFFFFFF, 0x604020u) << "dimmed";

    std::string title;
    EXPECT_TRUE(SdlWindowShownFullScreen(&title)) << "the program shows its window: still shown";
    EXPECT_EQ(title, "Sternensturm");
    Fill(0x00C08040);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    std::vector<uint32_t> shown;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(SdlLastShownFrame(&shown, &width, &height));
    EXPECT_EQ(shown[size_t(height / 2) * size_t(width) + size_t(width / 2)] & 0xFFFFFF,
              0xC08040u)
        << "the game's frames show again";
}

// The box comes while the game holds the mouse (captured, cursor hidden): the box shows the
// pointer and frees it, and gives both back as they were.
TEST_F(SdlBackend, AMessageBoxShowsThePointerAndGivesTheMouseBack) {
    OpenScreen(32);
    OpenInput();
    ReadyMouse();
    ShowCursor(FALSE);
    bool captured = false, cursor = true;
    SdlMouseState(&captured, &cursor);
    ASSERT_TRUE(captured);
    ASSERT_FALSE(cursor);
    BoxPlayer player;
    bool capturedInBox = true, cursorInBox = false;
    player.steps = {[&] {
        SdlMouseState(&capturedInBox, &cursorInBox);
        Tap(SdlReturn);
    }};
    ASSERT_EQ(PlayBox(player, "Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO), IDYES);
    EXPECT_FALSE(capturedInBox);
    EXPECT_TRUE(cursorInBox);
    SdlMouseState(&captured, &cursor);
    EXPECT_TRUE(captured);
    EXPECT_FALSE(cursor);
}

// Keys and buttons that the game held when the box came and that were let go at the box are
// let go for the game too, after the box; what was pressed at the box stays the box's.
TEST_F(SdlBackend, WhatWasLetGoAtTheBoxIsLetGoForTheGameAfterIt) {
    OpenWindow();
    OpenInput();
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    IDirectInputDevice7* mouse = ReadyMouse();
    SdlPushKey(SdlSpace, true);
    SdlPushMouseButton(1, true);
    uint8_t state[256];
    ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
    ASSERT_EQ(state[DIK_SPACE], 0x80);
    std::vector<DIDEVICEOBJECTDATA> data;
    ASSERT_EQ(Read(mouse, &data, 8), DI_OK);
    PumpMessages();
    Messages.clear();

    BoxPlayer player;
    player.steps = {[] {
        SdlPushKey(SdlSpace, false);
        SdlPushMouseButton(1, false);
        Tap(SdlTab);
    },
                    [] { Tap(SdlReturn); }};
    ASSERT_EQ(PlayBox(player, "Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO), IDNO);
    EXPECT_TRUE(Messages.empty()) << "nothing reached the game during the box";
    ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
    EXPECT_EQ(state[DIK_SPACE], 0);
    PumpMessages();
    EXPECT_EQ(Messages, (std::vector<Received>{{WM_KEYUP, 0x20}}))  // the space bar
        << "the release of Space, not the keys pressed at the box";
    ASSERT_EQ(Read(mouse, &data, 8), DI_OK);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].dwOfs, DWORD{DIMOFS_BUTTON0});
    EXPECT_EQ(data[0].dwData, 0u);
}

// No thread may hold a lock that the box needs, nor a child process run: while a box is up the
// audio output is closed (its thread with it), and it plays again afterwards.
int Forks = 0;

int ThreadCount() {
    int threads = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++threads;
        closedir(tasks);
    }
    return threads;
}

TEST_F(SdlBackend, NoOtherThreadAndNoChildRunWhileAMessageBoxIsUp) {
    static const int registered = pthread_atfork([] { ++Forks; }, nullptr, nullptr);
    ASSERT_EQ(registered, 0);
    ASSERT_GT(BackendOpenAudio(), 0);
    ASSERT_GE(ThreadCount(), 2) << "the audio output pulls on a thread of its own";
    int32_t openings = SdlAudioOpenings();
    Forks = 0;
    int threadsInBox = 0, rateInBox = -1;
    BoxPlayer player;
    player.steps = {[&] {
        threadsInBox = ThreadCount();
        rateInBox = SdlAudioRate();
        Tap(SdlReturn);
    }};
    ASSERT_EQ(PlayBox(player, "Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO), IDYES);
    EXPECT_EQ(threadsInBox, 1);
    EXPECT_EQ(rateInBox, 0);
    EXPECT_EQ(Forks, 0);
    EXPECT_EQ(SdlAudioOpenings(), openings + 1);
    EXPECT_GT(SdlAudioRate(), 0);

    BackendCloseAudio();
    player = BoxPlayer();
    player.steps = {[] { Tap(SdlReturn); }};
    PlayBox(player, "Keine Soundkarte gefunden", "Spiel startet ohne Sound", MB_OK);
    EXPECT_EQ(SdlAudioRate(), 0) << "an output the program closed stays closed";
}

}  // namespace
}  // namespace sdl_test

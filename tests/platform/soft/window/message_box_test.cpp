#include <gtest/gtest.h>

#include "platform/dinput.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "tests/platform/soft/window/recording_window.h"

namespace {

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
};

TEST_F(MessageBoxes, AnswerWithTheButtonOfTheSetAndTheChosenAnswer) {
    struct Case {
        UINT type;
        bool answerYes;
        int32_t expected;
    };
    const Case cases[] = {
        {MB_OK, true, IDOK},
        {MB_OK, false, IDOK},
        {MB_YESNO, true, IDYES},
        {MB_YESNO, false, IDNO},
        {MB_YESNO | 0x20, false, IDNO},  // an icon does not change the buttons
        {0x00000001, true, 0},           // OK and Cancel: not offered
        {0x00000003, true, 0},           // Yes, No and Cancel: not offered
    };
    for (const Case& c : cases) {
        HeadlessSetMessageBoxAnswer(c.answerYes);
        EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", c.type), c.expected)
            << "type " << c.type << ", answer " << (c.answerYes ? "yes" : "no");
    }
    // The boxes that could not be shown never reached the backend.
    ASSERT_EQ(HeadlessMessageBoxes().size(), 5u);
    EXPECT_EQ(HeadlessMessageBoxes()[3].buttons, MB_YESNO);
    EXPECT_EQ(HeadlessMessageBoxes()[3].answer, IDNO);
}

TEST_F(MessageBoxes, AreAnsweredYesUnlessToldOtherwise) {
    EXPECT_EQ(MessageBoxA(nullptr, "Sound aktivieren ?", "Soundkarte gefunden", MB_YESNO), IDYES);
}

TEST_F(MessageBoxes, GoToStandardErrorInUtf8WithTheirAnswer) {
    struct Case {
        const char* caption;
        const char* text;
        UINT type;
        const char* line;
    };
    const Case cases[] = {
        {"Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO,
         "message box: \"Soundkarte gefunden\" \"Sound aktivieren ?\" -> 6\n"},
        {"Fehler", "Kann Grafikbildschirm nicht \xF6" "ffnen", MB_OK,
         "message box: \"Fehler\" \"Kann Grafikbildschirm nicht \xC3\xB6" "ffnen\" -> 1\n"},
        {"\xC4\xD6\xDC\xE4\xFC\xDF \x80", "say \"hi\"\nback\\slash", MB_OK,
         "message box: \"\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xBC\xC3\x9F \xE2\x82\xAC\" "
         "\"say \\\"hi\\\"\\nback\\\\slash\" -> 1\n"},
        {nullptr, nullptr, 0x00000001, "message box: \"Error\" \"\" -> 0\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        MessageBoxA(nullptr, c.text, c.caption, c.type);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    }
    ASSERT_EQ(HeadlessMessageBoxes().size(), 3u);
    EXPECT_EQ(HeadlessMessageBoxes()[1].text, "Kann Grafikbildschirm nicht \xC3\xB6" "ffnen");
    EXPECT_EQ(HeadlessMessageBoxes()[1].caption, "Fehler");
}


// The desktop's close request while a box is up: it goes to the program's window even when
// that is hidden (as at start-up), and is handled as the box ends, before the caller goes on;
// messages of other kinds stay queued for the program's own loop.
TEST_F(MessageBoxes, ACloseRequestWhileTheBoxIsUpIsHandledAsItEnds) {
    Messages.clear();
    ASSERT_NE(RegisterTestClass("Test Class"), 0);
    HWND hidden = MakeWindow("Test Class");
    ASSERT_NE(hidden, nullptr);
    HeadlessSetMessageBoxClosed(true);
    EXPECT_EQ(MessageBoxA(nullptr, "Sound aktivieren ?", "Soundkarte gefunden", MB_YESNO), IDNO);
    EXPECT_EQ(Messages, (std::vector<Received>{{hidden, WM_CLOSE, 0, 0}}));
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "taken";

    Messages.clear();
    HeadlessSetMessageBoxClosed(false);
    HeadlessRequestClose();
    HeadlessKey(DIK_A, true);
    EXPECT_EQ(MessageBoxA(nullptr, "Keine Maus gefunden", "Fehler", MB_OK), IDOK);
    EXPECT_EQ(Messages, (std::vector<Received>{{hidden, WM_CLOSE, 0, 0}}))
        << "one that came before the box is handled too";
}

}  // namespace

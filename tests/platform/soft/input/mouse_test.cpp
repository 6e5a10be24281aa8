/*
 * Drives a DirectInput 7 mouse through the headless platform's hooks and checks what the
 * application gets back. A test takes a device from the fixture, injects motion, buttons, clock
 * steps or focus switches, then collects the result with the buffered Read or with GetDeviceState.
 * The cases cover the buffer and its overflow, the setup calls and their required order, and what
 * losing and regaining the device does to unread events, held buttons and the mouse capture.
 * Injected input persists between steps, so the order of calls within a test matters.
 */
#include "tests/platform/soft/input/input_fixture.h"

#include "platform/clock.h"

namespace {

using Mouse = InputTest;

// Only offset and data are kept, so a whole expected list can be compared at once; timestamps and
// sequence numbers vary from run to run and are checked separately where they matter.
struct Event {
    DWORD offset;
    DWORD data;
    bool operator==(const Event&) const = default;
};

std::vector<Event> Offsets(const std::vector<DIDEVICEOBJECTDATA>& events) {
    std::vector<Event> result;
    for (const DIDEVICEOBJECTDATA& e : events) result.push_back({e.dwOfs, e.dwData});
    return result;
}

TEST_F(Mouse, DeliversMotionAndButtonsInOrderWithTimeAndSequence) {
    IDirectInputDevice7* mouse = ReadyMouse();
    // Taken before any input: the first four events must carry exactly this time, so the test
    // relies on the clock standing still until it is advanced below.
    DWORD start = GetTickCount();
    HeadlessMouseMotion(3, -4);
    HeadlessMouseButton(1, true);
    HeadlessMouseMotion(0, 7);
    // One thousandth of the frequency is one millisecond of ticks, so this moves later timestamps
    // on by 10.
    HeadlessAdvanceClock(10 * (HeadlessDefaultFrequency / 1000));
    HeadlessMouseButton(1, false);
    HeadlessMouseButton(3, true);
    HeadlessMouseButton(3, true);  // no change, no event
    HeadlessMouseButton(2, true);

    std::vector<DIDEVICEOBJECTDATA> events;
    ASSERT_EQ(Read(mouse, &events), DI_OK);
    // A motion gives X before Y, and an axis that did not move gives no event: (3, -4) yields two,
    // (0, 7) only one. The hooks count buttons from 1 and the offsets from 0, so button 3 arrives
    // as DIMOFS_BUTTON2. Down is 0x80, up is 0.
    EXPECT_EQ(Offsets(events), (std::vector<Event>{{DIMOFS_X, 3},
                                                   {DIMOFS_Y, static_cast<DWORD>(-4)},
                                                   {DIMOFS_BUTTON0, 0x80},
                                                   {DIMOFS_Y, 7},
                                                   {DIMOFS_BUTTON0, 0},
                                                   {DIMOFS_BUTTON2, 0x80},
                                                   {DIMOFS_BUTTON1, 0x80}}));
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].dwSequence, events[1].dwSequence) << "one motion, one sequence number";
    // Starts at 2 because events 0 and 1 are the two halves of the first motion and share a
    // number; from there on each event is a change of its own.
    for (size_t i = 2; i < events.size(); ++i)
        EXPECT_GT(events[i].dwSequence, events[i - 1].dwSequence) << i;
    // Events 0 to 3 came before the clock step, 4 to 6 after it.
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].dwTimeStamp, i < 4 ? start : start + 10) << i;
    // Reading removes what it returns, so a second read succeeds with nothing.
    EXPECT_EQ(Read(mouse, &events), DI_OK);
    EXPECT_TRUE(events.empty());
}

TEST_F(Mouse, LeavesClampingToTheReader) {
    IDirectInputDevice7* mouse = ReadyMouse();
    HeadlessMouseMotion(-5000, 100000);
    // Motions are neither added up nor limited: this one stays separate from the -5000 before it,
    // and INT32_MIN comes through bit for bit as 0x80000000.
    HeadlessMouseMotion(INT32_MIN, INT32_MAX);
    std::vector<DIDEVICEOBJECTDATA> events;
    ASSERT_EQ(Read(mouse, &events), DI_OK);
    EXPECT_EQ(Offsets(events), (std::vector<Event>{{DIMOFS_X, static_cast<DWORD>(-5000)},
                                                   {DIMOFS_Y, 100000},
                                                   {DIMOFS_X, 0x80000000u},
                                                   {DIMOFS_Y, 0x7FFFFFFFu}}));
}

TEST_F(Mouse, PartialReadsPeeksAndDropsKeepTheOrder) {
    IDirectInputDevice7* mouse = ReadyMouse();
    for (int32_t i = 1; i <= 5; ++i) HeadlessMouseMotion(i, 0);
    std::vector<DIDEVICEOBJECTDATA> events;
    // Takes at most two of the five events; 3, 4 and 5 stay buffered.
    ASSERT_EQ(Read(mouse, &events, 2), DI_OK);
    EXPECT_EQ(Offsets(events), (std::vector<Event>{{DIMOFS_X, 1}, {DIMOFS_X, 2}}));

    DIDEVICEOBJECTDATA peeked[8];
    DWORD count = 8;
    // A peek copies the three remaining events but leaves them in the buffer, so the drop below
    // still starts at event 3.
    ASSERT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), peeked, &count, DIGDD_PEEK), DI_OK);
    EXPECT_EQ(count, 3u);
    count = 1;
    // Without a destination the call discards up to count events from the front. Here that is
    // event 3, which leaves 4 and 5.
    ASSERT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &count, 0), DI_OK);
    EXPECT_EQ(count, 1u) << "dropped without being copied";
    ASSERT_EQ(Read(mouse, &events), DI_OK);
    EXPECT_EQ(Offsets(events), (std::vector<Event>{{DIMOFS_X, 4}, {DIMOFS_X, 5}}));

    count = 8;
    // Three refusals, each for one wrong argument: a record size other than 16, no count, and an
    // unknown flag.
    EXPECT_EQ(mouse->GetDeviceData(16 + 8, peeked, &count, 0), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->GetDeviceData(16, peeked, nullptr, 0), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->GetDeviceData(16, peeked, &count, 0x10), DIERR_INVALIDPARAM);
    // The count went in as 8 and is 0 after the refusals, so a caller that ignores the result
    // walks no records.
    EXPECT_EQ(count, 0u);
}

TEST_F(Mouse, KeepsAtMostTheBufferSizeAndReportsAnOverflowOnce) {
    struct Case {
        DWORD bufferSize;
        int32_t events;
        HRESULT expected;
    };
    // A buffer filled exactly is no overflow, one event more is: 24 of 24 reads DI_OK, 25 reads
    // DI_BUFFEROVERFLOW.
    const Case cases[] = {{1, 1, DI_OK}, {1, 2, DI_BUFFEROVERFLOW}, {24, 24, DI_OK},
                          {24, 25, DI_BUFFEROVERFLOW}, {24, 40, DI_BUFFEROVERFLOW}};
    for (const Case& c : cases) {
        IDirectInputDevice7* mouse = ReadyMouse(c.bufferSize);
        for (int32_t i = 1; i <= c.events; ++i) HeadlessMouseMotion(i, 0);
        std::vector<DIDEVICEOBJECTDATA> events;
        EXPECT_EQ(Read(mouse, &events), c.expected) << c.bufferSize << " " << c.events;
        // The oldest events are kept.
        ASSERT_EQ(events.size(), c.bufferSize);
        // The motions are numbered from 1, so the data shows which ones survived: with size 24 and
        // 40 motions, 1 to 24 remain and 25 to 40 are lost.
        EXPECT_EQ(events.front().dwData, 1u);
        EXPECT_EQ(events.back().dwData, c.bufferSize);
        EXPECT_EQ(Read(mouse, &events), DI_OK) << "reported once";
        EXPECT_TRUE(events.empty());
        // Once drained, the buffer accepts events again; an overflow does not block later input.
        HeadlessMouseMotion(0, 9);
        EXPECT_EQ(Read(mouse, &events), DI_OK);
        EXPECT_EQ(Offsets(events), (std::vector<Event>{{DIMOFS_Y, 9}}));
        ASSERT_EQ(mouse->Unacquire(), DI_OK);
    }
}

TEST_F(Mouse, BufferSizeIsSetForTheWholeDeviceBeforeAcquiring) {
    IDirectInputDevice7* mouse = MakeDevice(GUID_SysMouse);
    ASSERT_EQ(mouse->SetDataFormat(&MouseFormat), DI_OK);
    struct Case {
        const char* what;
        DIPROPDWORD property;
        HRESULT expected;
    };
    // Each refused row differs from the accepted one in a single field, so the error can only come
    // from that field. The valid sizes are 20 for the whole property and 16 for its header.
    const Case cases[] = {
        {"record size", {{16, 16, 0, DIPH_DEVICE}, 24}, DIERR_INVALIDPARAM},
        {"header size", {{20, 20, 0, DIPH_DEVICE}, 24}, DIERR_INVALIDPARAM},
        {"one object", {{20, 16, DIMOFS_X, DIPH_BYOFFSET}, 24}, DIERR_INVALIDPARAM},
        {"object with the device", {{20, 16, 1, DIPH_DEVICE}, 24}, DIERR_INVALIDPARAM},
        {"the device", {{20, 16, 0, DIPH_DEVICE}, 24}, DI_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mouse->SetProperty(DIPROP_BUFFERSIZE, &c.property.diph), c.expected) << c.what;
    EXPECT_EQ(mouse->SetProperty(DIPROP_BUFFERSIZE, nullptr), DIERR_INVALIDPARAM);
    DIPROPDWORD size = BufferSize(8);
    // A valid property structure does not help when the identifier names an axis instead of a
    // property.
    EXPECT_EQ(mouse->SetProperty(GUID_XAxis, &size.diph), DIERR_UNSUPPORTED);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    // The same size is valid before Acquire; only the acquired state makes it fail.
    EXPECT_EQ(mouse->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DIERR_ACQUIRED);

    // A device whose buffer size was never set can be acquired, but buffered reads on it fail.
    IDirectInputDevice7* unbuffered = MakeDevice(GUID_SysMouse);
    ASSERT_EQ(unbuffered->SetDataFormat(&MouseFormat), DI_OK);
    ASSERT_EQ(unbuffered->Acquire(), DI_OK);
    std::vector<DIDEVICEOBJECTDATA> events;
    EXPECT_EQ(Read(unbuffered, &events), DIERR_NOTBUFFERED);
}

TEST_F(Mouse, TheStandardFormatNeedsOnlyTwoAxesAndTwoButtons) {
    IDirectInputDevice7* mouse = MakeDevice(GUID_SysMouse);
    // No DIDFT_OPTIONAL flag, so the wheel is demanded rather than merely accepted if present.
    const DIOBJECTDATAFORMAT wheel[] = {{&GUID_ZAxis, 0, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0}};
    const DIOBJECTDATAFORMAT fourButtons[] = {
        {nullptr, 0, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
        {nullptr, 1, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
        {nullptr, 2, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
        {nullptr, 3, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    };
    // An axis takes four bytes and must start at a multiple of four. The data size of 8 used with
    // it below leaves room for bytes 2 to 5, so only the alignment is wrong.
    const DIOBJECTDATAFORMAT unaligned[] = {{&GUID_XAxis, 2, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0}};
    const DIDATAFORMAT refused[] = {{24, 16, DIDF_RELAXIS, 4, 1, wheel},
                                    {24, 16, DIDF_RELAXIS, 4, 4, fourButtons},
                                    {24, 16, DIDF_RELAXIS, 8, 1, unaligned}};
    for (const DIDATAFORMAT& format : refused)
        EXPECT_EQ(mouse->SetDataFormat(&format), DIERR_INVALIDPARAM);
    ASSERT_EQ(mouse->SetDataFormat(&MouseFormat), DI_OK);

    // The state: motion since the last read, buttons held.
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    // The state adds motions up, unlike the buffer: X is 5 - 1 = 4 and Y is 6 + 0 = 6.
    HeadlessMouseMotion(5, 6);
    HeadlessMouseMotion(-1, 0);
    HeadlessMouseButton(2, true);
    DIMOUSESTATE state;
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 4);
    EXPECT_EQ(state.lY, 6);
    EXPECT_EQ(state.lZ, 0);
    EXPECT_EQ(state.rgbButtons[0], 0x00);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    EXPECT_EQ(state.rgbButtons[2], 0x00);
    // The first read used up the motion, so X starts again from 0, while the held button still
    // reads as down.
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
}

TEST_F(Mouse, SwitchingAwayLosesItAndStaleMotionIsDroppedOnReacquisition) {
    IDirectInputDevice7* mouse = ReadyMouse();
    HeadlessMouseMotion(50, 0);  // buffered, never read
    HeadlessSwitchAway();
    std::vector<DIDEVICEOBJECTDATA> events;
    EXPECT_EQ(Read(mouse, &events), DIERR_INPUTLOST);
    // Reading does not clear the loss; the error repeats until the device is unacquired or
    // acquired again.
    EXPECT_EQ(Read(mouse, &events), DIERR_INPUTLOST);
    HeadlessMouseMotion(7, 7);  // in the background
    EXPECT_EQ(mouse->Acquire(), DIERR_OTHERAPPHASPRIO);

    // What the game's window does at deactivation, then its polls after reactivation.
    EXPECT_EQ(mouse->Unacquire(), DI_NOEFFECT);
    // Unacquire had nothing to give up, yet it ends the lost state: reads now answer
    // DIERR_NOTACQUIRED instead of DIERR_INPUTLOST.
    EXPECT_EQ(Read(mouse, &events), DIERR_NOTACQUIRED);
    HeadlessSwitchBack();
    // Coming back to the foreground does not reacquire by itself.
    EXPECT_EQ(Read(mouse, &events), DIERR_NOTACQUIRED);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(Read(mouse, &events), DI_OK);
    EXPECT_TRUE(events.empty()) << "nothing from before the loss or from the background";
    HeadlessMouseMotion(1, 0);
    EXPECT_EQ(Read(mouse, &events), DI_OK);
    EXPECT_EQ(Offsets(events), (std::vector<Event>{{DIMOFS_X, 1}}));
}

// What the reader last saw down and is up at the return is released once; a button that went
// down while away, or is still held, reports nothing until it changes.
TEST_F(Mouse, AReacquisitionReleasesTheButtonsLetGoWhileAway) {
    IDirectInputDevice7* mouse = ReadyMouse();
    std::vector<DIDEVICEOBJECTDATA> events;
    HeadlessMouseButton(1, true);
    HeadlessMouseButton(3, true);
    // This read is what makes the reader know of both presses; only buttons it has seen down are
    // owed a release later.
    ASSERT_EQ(Read(mouse, &events), DI_OK);
    HeadlessMouseButton(3, false);  // never read: the switch throws it away
    HeadlessSwitchAway();
    HeadlessMouseButton(1, false);
    HeadlessMouseButton(2, true);
    mouse->Unacquire();
    HeadlessSwitchBack();
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    ASSERT_EQ(Read(mouse, &events), DI_OK);
    // Buttons 1 and 3 were seen down and are up now, so both are released. Button 2 went down
    // while away and is left out.
    EXPECT_EQ(Offsets(events), (std::vector<Event>{{DIMOFS_BUTTON0, 0}, {DIMOFS_BUTTON2, 0}}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dwSequence, events[1].dwSequence) << "one change, one sequence number";
    EXPECT_EQ(Read(mouse, &events), DI_OK);
    EXPECT_TRUE(events.empty()) << "released once";

    // Button 2 was never seen down: its release is reported as it happens, and nothing more.
    HeadlessMouseButton(2, false);
    HeadlessMouseButton(1, true);
    ASSERT_EQ(Read(mouse, &events), DI_OK);
    EXPECT_EQ(Offsets(events), (std::vector<Event>{{DIMOFS_BUTTON1, 0}, {DIMOFS_BUTTON0, 0x80}}));

    // A release that the reader has not taken yet when the device is lost again is owed again.
    HeadlessSwitchAway();
    HeadlessMouseButton(1, false);
    HeadlessSwitchBack();
    // Acquiring queues the release of button 1, and the next switch throws it away unread. The
    // read further down must still find it, and exactly once.
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    HeadlessSwitchAway();
    HeadlessSwitchBack();
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    ASSERT_EQ(Read(mouse, &events), DI_OK);
    EXPECT_EQ(Offsets(events), (std::vector<Event>{{DIMOFS_BUTTON0, 0}}));

    // A button held throughout reports nothing at the return.
    HeadlessMouseButton(3, true);
    ASSERT_EQ(Read(mouse, &events), DI_OK);
    HeadlessSwitchAway();
    HeadlessSwitchBack();
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(Read(mouse, &events), DI_OK);
    EXPECT_TRUE(events.empty());
}

TEST_F(Mouse, ExclusiveAcquisitionCapturesTheMouseUntilReleasedOrTheConfinementIsLifted) {
    IDirectInputDevice7* mouse = ReadyMouse();
    EXPECT_TRUE(HeadlessMouseCaptured());
    mouse->Unacquire();
    EXPECT_FALSE(HeadlessMouseCaptured());
    mouse->Acquire();
    EXPECT_TRUE(HeadlessMouseCaptured());
    // Lifts the cursor confinement while the device stays acquired, so capture and acquisition now
    // differ. Only a full Unacquire and Acquire brings the capture back.
    ClipCursor(nullptr);
    EXPECT_FALSE(HeadlessMouseCaptured());
    mouse->Acquire();
    EXPECT_FALSE(HeadlessMouseCaptured()) << "already acquired: no new acquisition";
    mouse->Unacquire();
    mouse->Acquire();
    EXPECT_TRUE(HeadlessMouseCaptured());
    HeadlessSwitchAway();
    EXPECT_FALSE(HeadlessMouseCaptured());
    HeadlessSwitchBack();
    mouse->Acquire();
    EXPECT_TRUE(HeadlessMouseCaptured());
    // The test drops the last reference itself, so the fixture's list must not keep a pointer to
    // the destroyed device.
    devices.clear();
    EXPECT_EQ(mouse->Release(), 0u);
    EXPECT_FALSE(HeadlessMouseCaptured()) << "released while acquired";

    IDirectInputDevice7* shared = MakeDevice(GUID_SysMouse);
    shared->SetDataFormat(&MouseFormat);
    shared->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    EXPECT_EQ(shared->Acquire(), DI_OK);
    EXPECT_FALSE(HeadlessMouseCaptured()) << "shared use captures nothing";
}

}  // namespace

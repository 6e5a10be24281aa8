/*
 * Takes keyboard devices through set-up, acquisition, reading and loss. HeadlessKey presses and
 * releases keys, and the tests read them back as a state block or as buffered events. Order
 * matters: the data format and cooperative level are set while the device is not acquired, then
 * comes Acquire, and only then do reads succeed. Devices come from MakeDevice, so the fixture
 * releases them in TearDown.
 */
#include "tests/platform/soft/input/input_fixture.h"

#include <array>

namespace {

using Keyboard = InputTest;

// Fills the block with 0xEE first, which is neither 0x00 (up) nor 0x80 (down), so a caller can
// tell bytes the device wrote from bytes it left alone. The keys come back even when the read
// fails.
std::array<uint8_t, 256> ReadKeys(IDirectInputDevice7* keyboard, HRESULT* result) {
    std::array<uint8_t, 256> keys;
    keys.fill(0xEE);
    *result = keyboard->GetDeviceState(256, keys.data());
    return keys;
}

TEST_F(Keyboard, ReportsEveryKeyByItsScanCode) {
    IDirectInputDevice7* keyboard = MakeDevice(GUID_SysKeyboard);
    std::array<uint8_t, 256> keys;
    EXPECT_EQ(keyboard->GetDeviceState(256, keys.data()), DIERR_NOTACQUIRED);
    ASSERT_EQ(keyboard->Acquire(), DIERR_INVALIDPARAM) << "no data format yet";
    ASSERT_EQ(keyboard->SetDataFormat(&keyboardFormat.format), DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(window, 0x16), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    // Acquiring twice is harmless and not counted: DI_NOEFFECT is a success code, and a single
    // Unacquire below ends the acquisition.
    EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);

    // Includes codes from the upper half of the range, such as DIK_RMENU and DIK_LEFT, and 0xFF,
    // the last byte of the block.
    const uint8_t held[] = {DIK_ESCAPE, DIK_SPACE,  DIK_A,    DIK_F12,  DIK_RMENU,
                            DIK_NUMPADENTER, DIK_LEFT, DIK_OEM_102, 0xFF};
    for (uint8_t code : held) HeadlessKey(code, true);
    HRESULT result;
    keys = ReadKeys(keyboard, &result);
    ASSERT_EQ(result, DI_OK);
    // keyboardFormat puts key i at offset i, so the index is the scan code. Comparing all 256
    // bytes also catches a key that sets a second byte and any 0xEE left unwritten.
    for (int code = 0; code < 256; ++code) {
        bool expected = std::find(std::begin(held), std::end(held), code) != std::end(held);
        EXPECT_EQ(keys[code], expected ? 0x80 : 0x00) << "scan code " << code;
    }
    HeadlessKey(DIK_ESCAPE, false);
    keys = ReadKeys(keyboard, &result);
    EXPECT_EQ(keys[DIK_ESCAPE], 0x00);
    EXPECT_EQ(keys[DIK_SPACE], 0x80);

    // The size must match the data size of the format, 256 here; one byte less is refused.
    EXPECT_EQ(keyboard->GetDeviceState(255, keys.data()), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->GetDeviceState(256, nullptr), DIERR_INVALIDPARAM);
    // An acquired device refuses a new format or cooperative level; it must be unacquired first.
    EXPECT_EQ(keyboard->SetDataFormat(&keyboardFormat.format), DIERR_ACQUIRED);
    EXPECT_EQ(keyboard->SetCooperativeLevel(window, 0x16), DIERR_ACQUIRED);
    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);
    EXPECT_EQ(keyboard->GetDeviceState(256, keys.data()), DIERR_NOTACQUIRED);
}

TEST_F(Keyboard, AllKeyboardsReadTheSameKeysWhenAcquired) {
    HeadlessKey(DIK_SPACE, true);  // held before any device existed
    IDirectInputDevice7* first = ReadyKeyboard();
    IDirectInputDevice7* second = ReadyKeyboard();
    // Pressed after both were acquired. The second keyboard still sees it after the first has
    // read, so reading the state uses nothing up.
    HeadlessKey(DIK_ESCAPE, true);
    for (IDirectInputDevice7* keyboard : {first, second}) {
        HRESULT result;
        std::array<uint8_t, 256> keys = ReadKeys(keyboard, &result);
        EXPECT_EQ(result, DI_OK);
        EXPECT_EQ(keys[DIK_SPACE], 0x80);
        EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    }
}

TEST_F(Keyboard, DataFormatsAreCheckedAndPlaceKeysWhereTheyAsk) {
    IDirectInputDevice7* keyboard = MakeDevice(GUID_SysKeyboard);
    // Places Escape at offset 2 and Space at offset 0, so the offset and not the order in the
    // array decides. Offsets 1 and 3 belong to no key.
    const DIOBJECTDATAFORMAT twoKeys[] = {
        {&GUID_Key, 2, DIDFT_BUTTON | DIDFT_MAKEINSTANCE(DIK_ESCAPE), 0},
        {nullptr, 0, DIDFT_BUTTON | DIDFT_MAKEINSTANCE(DIK_SPACE), 0},
        {&GUID_XAxis, 4, DIDFT_AXIS | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},  // none: ignored
    };
    const DIOBJECTDATAFORMAT needsAnAxis[] = {{&GUID_XAxis, 0, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0}};
    // With a data size of 4 the valid offsets are 0 to 3, so offset 4 is the first one outside.
    const DIOBJECTDATAFORMAT pastTheEnd[] = {{&GUID_Key, 4, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0}};
    const DIOBJECTDATAFORMAT sameKeyTwice[] = {
        {&GUID_Key, 0, DIDFT_BUTTON | DIDFT_MAKEINSTANCE(1), 0},
        {&GUID_Key, 1, DIDFT_BUTTON | DIDFT_MAKEINSTANCE(1), 0},
    };
    struct Case {
        const char* what;
        DIDATAFORMAT format;
        HRESULT expected;
    };
    // The values are record size, object record size, flags, data size, object count and objects.
    // The row with data size 3 takes only the first two objects, whose offsets 2 and 0 would fit,
    // so the size alone is at fault.
    const Case cases[] = {
        {"two keys and an optional axis", {24, 16, DIDF_RELAXIS, 4, 3, twoKeys}, DI_OK},
        {"record size", {28, 16, DIDF_RELAXIS, 4, 3, twoKeys}, DIERR_INVALIDPARAM},
        {"object record size", {24, 24, DIDF_RELAXIS, 4, 3, twoKeys}, DIERR_INVALIDPARAM},
        {"data size not a multiple of 4", {24, 16, DIDF_RELAXIS, 3, 2, twoKeys}, DIERR_INVALIDPARAM},
        {"axis mode", {24, 16, 0, 4, 3, twoKeys}, DIERR_INVALIDPARAM},
        {"objects missing", {24, 16, DIDF_RELAXIS, 256, 256, nullptr}, DIERR_INVALIDPARAM},
        {"a required axis", {24, 16, DIDF_RELAXIS, 4, 1, needsAnAxis}, DIERR_INVALIDPARAM},
        {"data past the end", {24, 16, DIDF_RELAXIS, 4, 1, pastTheEnd}, DIERR_INVALIDPARAM},
        {"one key twice", {24, 16, DIDF_RELAXIS, 4, 2, sameKeyTwice}, DIERR_INVALIDPARAM},
    };
    // The good format comes first and every later one is refused, which lets the reads below show
    // that a refused format leaves the earlier one in force.
    for (const Case& c : cases) EXPECT_EQ(keyboard->SetDataFormat(&c.format), c.expected) << c.what;
    EXPECT_EQ(keyboard->SetDataFormat(nullptr), DIERR_INVALIDPARAM);

    // The last good format stays.
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    HeadlessKey(DIK_ESCAPE, true);
    uint8_t state[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_EQ(keyboard->GetDeviceState(4, state), DI_OK);
    EXPECT_EQ(state[0], 0x00) << "space";
    EXPECT_EQ(state[2], 0x80) << "escape";
    // Bytes that no object claims are written as 0, not left at 0xEE.
    EXPECT_EQ(state[1], 0x00);
    EXPECT_EQ(state[3], 0x00);
}

TEST_F(Keyboard, CooperativeLevelsNeedAWindowWhereTheyDependOnOne) {
    IDirectInputDevice7* keyboard = MakeDevice(GUID_SysKeyboard);
    HWND gone = CreateWindowExA(0, "Input Test", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
    // The default handling of WM_CLOSE destroys the window, so gone is a non-null handle to a
    // window that no longer exists.
    DefWindowProcA(gone, WM_CLOSE, 0, 0);
    struct Case {
        HWND window;
        DWORD flags;
        HRESULT expected;
    };
    // A valid level names exactly one of exclusive and nonexclusive, exactly one of foreground and
    // background, and no unknown bit. Foreground use needs a living window, background use does
    // not. Exclusive background use is well formed but gets its own code, DIERR_UNSUPPORTED.
    const Case cases[] = {
        {window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY, DI_OK},
        {window, DISCL_EXCLUSIVE | DISCL_FOREGROUND, DI_OK},
        {nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, DI_OK},
        {nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {gone, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {window, DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {window, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND, DIERR_INVALIDPARAM},
        {window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | 0x100, DIERR_INVALIDPARAM},
        {window, DISCL_EXCLUSIVE | DISCL_BACKGROUND, DIERR_UNSUPPORTED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyboard->SetCooperativeLevel(c.window, c.flags), c.expected) << c.flags;

    // A foreground keyboard can be acquired only while its window is the foreground window.
    ASSERT_EQ(keyboard->SetDataFormat(&keyboardFormat.format), DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(window, 0x16), DI_OK);
    // A hidden window is not the foreground window, so Acquire fails until it is shown again.
    ShowWindow(window, SW_HIDE);
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    ShowWindow(window, SW_HIDE);
    std::array<uint8_t, 256> keys;
    EXPECT_EQ(keyboard->GetDeviceState(256, keys.data()), DIERR_INPUTLOST) << "hiding it loses it";
}

TEST_F(Keyboard, IsLostWhileInTheBackgroundAndReadsAtOnceWhenAcquiredAgain) {
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    IDirectInputDevice7* background = MakeDevice(GUID_SysKeyboard);
    ASSERT_EQ(background->SetDataFormat(&keyboardFormat.format), DI_OK);
    ASSERT_EQ(background->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
              DI_OK);
    ASSERT_EQ(background->Acquire(), DI_OK);

    // Both keyboards are acquired at this point; switching away takes only the foreground one.
    // Space then goes down while the program is away.
    HeadlessSwitchAway();
    HeadlessKey(DIK_SPACE, true);
    HRESULT result;
    // Polls twice because the loss must keep being reported, not just on the first read.
    for (int poll = 0; poll < 2; ++poll) {
        std::array<uint8_t, 256> keys = ReadKeys(keyboard, &result);
        EXPECT_EQ(result, DIERR_INPUTLOST) << "poll " << poll;
        EXPECT_EQ(keys[DIK_SPACE], 0xEE) << "nothing is written";
    }
    EXPECT_EQ(ReadKeys(background, &result)[DIK_SPACE], 0x80);
    EXPECT_EQ(result, DI_OK) << "a background keyboard keeps reading";
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    // Unlike an acquired device, which answers DIERR_ACQUIRED, a lost one accepts a new
    // cooperative level, but that does not bring it back.
    EXPECT_EQ(keyboard->SetCooperativeLevel(window, 0x16), DI_OK) << "set-up again is allowed";
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    ReadKeys(keyboard, &result);
    EXPECT_EQ(result, DIERR_INPUTLOST) << "still lost until acquired or unacquired";

    HeadlessSwitchBack();
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    // The state holds Space although it went down while this device was lost; no new press is
    // needed.
    std::array<uint8_t, 256> keys = ReadKeys(keyboard, &result);
    EXPECT_EQ(result, DI_OK);
    EXPECT_EQ(keys[DIK_SPACE], 0x80) << "the key held meanwhile";
}

TEST_F(Keyboard, BuffersKeyEventsWhenAskedTo) {
    IDirectInputDevice7* keyboard = MakeDevice(GUID_SysKeyboard);
    ASSERT_EQ(keyboard->SetDataFormat(&keyboardFormat.format), DI_OK);
    // Room for 8 events, set before Acquire; the three below fit without overflow.
    DIPROPDWORD size = BufferSize(8);
    ASSERT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
    // No cooperative level was set: the data format alone is enough to acquire.
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    HeadlessKey(DIK_ESCAPE, true);
    HeadlessKey(DIK_RMENU, true);
    HeadlessKey(DIK_ESCAPE, false);
    std::vector<DIDEVICEOBJECTDATA> events;
    ASSERT_EQ(Read(keyboard, &events), DI_OK);
    ASSERT_EQ(events.size(), 3u);
    // dwOfs is the key's offset in the data format, which keyboardFormat makes equal to its scan
    // code.
    EXPECT_EQ(events[0].dwOfs, DIK_ESCAPE);
    EXPECT_EQ(events[0].dwData, 0x80u);
    EXPECT_EQ(events[1].dwOfs, DIK_RMENU);
    EXPECT_EQ(events[2].dwOfs, DIK_ESCAPE);
    EXPECT_EQ(events[2].dwData, 0u);
    // Sequence numbers rise strictly from event to event, so they give the order in which the keys
    // changed.
    EXPECT_LT(events[0].dwSequence, events[1].dwSequence);
    EXPECT_LT(events[1].dwSequence, events[2].dwSequence);
}

}  // namespace

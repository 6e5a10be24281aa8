/*
 * Checks the conversions between key codes: USB HID usages to scan codes, browser key names to
 * usages and on to scan codes, and scan codes to the virtual keys of key messages. Each test is a
 * plain table of inputs and expected results, with no window or device. An input without a
 * counterpart ends as 0.
 */
#include <gtest/gtest.h>

#include "platform/dinput.h"
#include "platform/soft/input/key_codes.h"
#include "platform/window.h"

namespace {

TEST(KeyCodes, DesktopKeysBecomeScanCodes) {
    struct Case {
        uint32_t usage;
        uint8_t scanCode;
    };
    // The letter and digit rows test both ends of their runs: 0x1E is the 1 key and 0x27 the 0
    // key, as 0 comes last among the usages. The final row holds usages that must give 0, with
    // 0x10000 far beyond one byte.
    const Case cases[] = {
        {0x04, DIK_A},       {0x1D, DIK_Z},          {0x1E, DIK_1},         {0x27, DIK_0},
        {0x28, DIK_RETURN},  {0x29, DIK_ESCAPE},     {0x2B, DIK_TAB},       {0x2C, DIK_SPACE},
        {0x3A, DIK_F1},      {0x45, DIK_F12},        {0x4F, DIK_RIGHT},     {0x52, DIK_UP},
        {0x58, DIK_NUMPADENTER}, {0x62, DIK_NUMPAD0}, {0x64, DIK_OEM_102},  {0x32, DIK_BACKSLASH},
        {0xE0, DIK_LCONTROL}, {0xE2, DIK_LMENU},     {0xE6, DIK_RMENU},     {0xE7, DIK_RWIN},
        {0x00, 0},           {0x01, 0},              {0xFF, 0},             {0x10000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DikFromUsbHidUsage(c.usage), c.scanCode) << std::hex << c.usage;
}

// The browsers' names reach the same scan codes as the desktop's usages.
TEST(KeyCodes, BrowserKeyNamesBecomeScanCodes) {
    struct Case {
        const char* name;
        uint8_t scanCode;
    };
    // Names match exactly and by case: "enter" and "Keya" give 0. "Key" and "Digit" need exactly
    // one character after them, so "KeyAA" and "Digit10" give 0 as well.
    const Case cases[] = {
        {"KeyA", DIK_A},           {"KeyZ", DIK_Z},           {"KeyW", DIK_W},
        {"Digit1", DIK_1},         {"Digit9", DIK_9},         {"Digit0", DIK_0},
        {"Enter", DIK_RETURN},     {"NumpadEnter", DIK_NUMPADENTER}, {"Escape", DIK_ESCAPE},
        {"Space", DIK_SPACE},      {"Tab", DIK_TAB},          {"ArrowLeft", DIK_LEFT},
        {"ArrowRight", DIK_RIGHT}, {"ArrowUp", DIK_UP},       {"ArrowDown", DIK_DOWN},
        {"ControlLeft", DIK_LCONTROL}, {"ShiftLeft", DIK_LSHIFT}, {"AltLeft", DIK_LMENU},
        {"AltRight", DIK_RMENU},   {"MetaLeft", DIK_LWIN},    {"KeyP", DIK_P},
        {"Pause", DIK_PAUSE},      {"F11", DIK_F11},          {"F12", DIK_F12},
        {"IntlBackslash", DIK_OEM_102}, {"IntlHash", DIK_BACKSLASH}, {"Numpad0", DIK_NUMPAD0},
        {"", 0},                   {"Key", 0},                {"Keya", 0},
        {"KeyAA", 0},              {"Digit", 0},              {"Digit10", 0},
        {"Fn", 0},                 {"Unidentified", 0},       {"enter", 0},
    };
    // The two steps are chained, so an unknown name has to yield a usage that the second step
    // turns into 0.
    for (const Case& c : cases)
        EXPECT_EQ(DikFromUsbHidUsage(UsbHidUsageFromKeyName(c.name)), c.scanCode) << c.name;
}

TEST(KeyCodes, ScanCodesGiveTheVirtualKeysOfKeyMessages) {
    struct Case {
        uint8_t scanCode;
        uint32_t virtualKey;
    };
    // Both Alt keys give VK_MENU, so the side is lost and the mapping cannot be reversed. DIK_LWIN
    // is a real key, yet it has no virtual key here.
    const Case cases[] = {
        {DIK_TAB, VK_TAB}, {DIK_LMENU, VK_MENU}, {DIK_RMENU, VK_MENU}, {DIK_ESCAPE, 0x1B},
        {DIK_SPACE, 0x20}, {DIK_A, 'A'},         {DIK_M, 'M'},         {DIK_Z, 'Z'},
        {DIK_1, '1'},      {DIK_9, '9'},         {DIK_0, '0'},         {DIK_F12, 0x7B},
        {DIK_LEFT, 0x25},  {DIK_LWIN, 0},        {0x00, 0},            {0xFF, 0},
    };
    // The braces turn the code into an int, as a uint8_t would be printed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromDik(c.scanCode), c.virtualKey) << int{c.scanCode};
}

}  // namespace

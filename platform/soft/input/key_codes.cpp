// The tables cover the keys of a full PC keyboard with its number pad, the ISO and Japanese
// extra keys, the logo and menu keys, and mute and volume; anything else has no scan code.
#include "platform/soft/input/key_codes.h"

#include "platform/dinput.h"

#include <string_view>

namespace {

// Translates key identities by searching constant tables from the front; nothing is kept between
// calls. A key can pass through the three lookups in turn: browser name to USB HID usage, usage to
// scan code, scan code to virtual key. "Enter", for example, becomes 0x28, then DIK_RETURN, then
// 0x0D. Each lookup answers 0 when it finds nothing, and since no table holds 0 as a key, that 0
// stays 0 through the lookups that follow.
struct UsageKey {
    uint16_t usage;
    uint8_t scanCode;
};

// Each usage stands here once, but a scan code may stand twice (DIK_BACKSLASH), so the table
// cannot be turned round to give one usage per scan code. A key added here is reached from
// browsers only when NamedUsages has its name as well.
const UsageKey UsageKeys[] = {
    {0x04, DIK_A}, {0x05, DIK_B}, {0x06, DIK_C}, {0x07, DIK_D}, {0x08, DIK_E}, {0x09, DIK_F},
    {0x0A, DIK_G}, {0x0B, DIK_H}, {0x0C, DIK_I}, {0x0D, DIK_J}, {0x0E, DIK_K}, {0x0F, DIK_L},
    {0x10, DIK_M}, {0x11, DIK_N}, {0x12, DIK_O}, {0x13, DIK_P}, {0x14, DIK_Q}, {0x15, DIK_R},
    {0x16, DIK_S}, {0x17, DIK_T}, {0x18, DIK_U}, {0x19, DIK_V}, {0x1A, DIK_W}, {0x1B, DIK_X},
    {0x1C, DIK_Y}, {0x1D, DIK_Z},
    {0x1E, DIK_1}, {0x1F, DIK_2}, {0x20, DIK_3}, {0x21, DIK_4}, {0x22, DIK_5}, {0x23, DIK_6},
    {0x24, DIK_7}, {0x25, DIK_8}, {0x26, DIK_9}, {0x27, DIK_0},
    {0x28, DIK_RETURN}, {0x29, DIK_ESCAPE}, {0x2A, DIK_BACK}, {0x2B, DIK_TAB}, {0x2C, DIK_SPACE},
    {0x2D, DIK_MINUS}, {0x2E, DIK_EQUALS}, {0x2F, DIK_LBRACKET}, {0x30, DIK_RBRACKET},
    {0x31, DIK_BACKSLASH}, {0x32, DIK_BACKSLASH},  // the ISO key beside Return shares it
    {0x33, DIK_SEMICOLON}, {0x34, DIK_APOSTROPHE}, {0x35, DIK_GRAVE}, {0x36, DIK_COMMA},
    {0x37, DIK_PERIOD}, {0x38, DIK_SLASH}, {0x39, DIK_CAPITAL},
    {0x3A, DIK_F1}, {0x3B, DIK_F2}, {0x3C, DIK_F3}, {0x3D, DIK_F4}, {0x3E, DIK_F5}, {0x3F, DIK_F6},
    {0x40, DIK_F7}, {0x41, DIK_F8}, {0x42, DIK_F9}, {0x43, DIK_F10}, {0x44, DIK_F11},
    {0x45, DIK_F12},
    {0x46, DIK_SYSRQ}, {0x47, DIK_SCROLL}, {0x48, DIK_PAUSE}, {0x49, DIK_INSERT}, {0x4A, DIK_HOME},
    {0x4B, DIK_PRIOR}, {0x4C, DIK_DELETE}, {0x4D, DIK_END}, {0x4E, DIK_NEXT}, {0x4F, DIK_RIGHT},
    {0x50, DIK_LEFT}, {0x51, DIK_DOWN}, {0x52, DIK_UP},
    {0x53, DIK_NUMLOCK}, {0x54, DIK_DIVIDE}, {0x55, DIK_MULTIPLY}, {0x56, DIK_SUBTRACT},
    {0x57, DIK_ADD}, {0x58, DIK_NUMPADENTER}, {0x59, DIK_NUMPAD1}, {0x5A, DIK_NUMPAD2},
    {0x5B, DIK_NUMPAD3}, {0x5C, DIK_NUMPAD4}, {0x5D, DIK_NUMPAD5}, {0x5E, DIK_NUMPAD6},
    {0x5F, DIK_NUMPAD7}, {0x60, DIK_NUMPAD8}, {0x61, DIK_NUMPAD9}, {0x62, DIK_NUMPAD0},
    {0x63, DIK_DECIMAL}, {0x64, DIK_OEM_102}, {0x65, DIK_APPS}, {0x66, DIK_POWER},
    {0x67, DIK_NUMPADEQUALS}, {0x68, DIK_F13}, {0x69, DIK_F14}, {0x6A, DIK_F15},
    {0x7F, DIK_MUTE}, {0x80, DIK_VOLUMEUP}, {0x81, DIK_VOLUMEDOWN}, {0x85, DIK_NUMPADCOMMA},
    {0x87, DIK_ABNT_C1}, {0x88, DIK_KANA}, {0x89, DIK_YEN}, {0x8A, DIK_CONVERT},
    {0x8B, DIK_NOCONVERT},
    {0xE0, DIK_LCONTROL}, {0xE1, DIK_LSHIFT}, {0xE2, DIK_LMENU}, {0xE3, DIK_LWIN},
    {0xE4, DIK_RCONTROL}, {0xE5, DIK_RSHIFT}, {0xE6, DIK_RMENU}, {0xE7, DIK_RWIN},
};

struct NamedUsage {
    // Views of string literals, which last as long as the program. The comparison is of the whole
    // name and respects case, so "enter" is not found.
    std::string_view name;
    // Must also be a usage in UsageKeys, or the name would resolve here and then end as scan code
    // 0.
    uint16_t usage;
};

// The browsers' names of the keys that have a usage above; letters and digits are made from
// their names.
const NamedUsage NamedUsages[] = {
    {"Enter", 0x28}, {"Escape", 0x29}, {"Backspace", 0x2A}, {"Tab", 0x2B}, {"Space", 0x2C},
    {"Minus", 0x2D}, {"Equal", 0x2E}, {"BracketLeft", 0x2F}, {"BracketRight", 0x30},
    {"Backslash", 0x31}, {"IntlHash", 0x32}, {"Semicolon", 0x33}, {"Quote", 0x34},
    {"Backquote", 0x35}, {"Comma", 0x36}, {"Period", 0x37}, {"Slash", 0x38}, {"CapsLock", 0x39},
    {"F1", 0x3A}, {"F2", 0x3B}, {"F3", 0x3C}, {"F4", 0x3D}, {"F5", 0x3E}, {"F6", 0x3F},
    {"F7", 0x40}, {"F8", 0x41}, {"F9", 0x42}, {"F10", 0x43}, {"F11", 0x44}, {"F12", 0x45},
    {"PrintScreen", 0x46}, {"ScrollLock", 0x47}, {"Pause", 0x48}, {"Insert", 0x49},
    {"Home", 0x4A}, {"PageUp", 0x4B}, {"Delete", 0x4C}, {"End", 0x4D}, {"PageDown", 0x4E},
    {"ArrowRight", 0x4F}, {"ArrowLeft", 0x50}, {"ArrowDown", 0x51}, {"ArrowUp", 0x52},
    {"NumLock", 0x53}, {"NumpadDivide", 0x54}, {"NumpadMultiply", 0x55},
    {"NumpadSubtract", 0x56}, {"NumpadAdd", 0x57}, {"NumpadEnter", 0x58}, {"Numpad1", 0x59},
    {"Numpad2", 0x5A}, {"Numpad3", 0x5B}, {"Numpad4", 0x5C}, {"Numpad5", 0x5D},
    {"Numpad6", 0x5E}, {"Numpad7", 0x5F}, {"Numpad8", 0x60}, {"Numpad9", 0x61},
    {"Numpad0", 0x62}, {"NumpadDecimal", 0x63}, {"IntlBackslash", 0x64}, {"ContextMenu", 0x65},
    {"Power", 0x66}, {"NumpadEqual", 0x67}, {"F13", 0x68}, {"F14", 0x69}, {"F15", 0x6A},
    {"AudioVolumeMute", 0x7F}, {"AudioVolumeUp", 0x80}, {"AudioVolumeDown", 0x81},
    {"NumpadComma", 0x85}, {"IntlRo", 0x87}, {"KanaMode", 0x88}, {"IntlYen", 0x89},
    {"Convert", 0x8A}, {"NonConvert", 0x8B},
    {"ControlLeft", 0xE0}, {"ShiftLeft", 0xE1}, {"AltLeft", 0xE2}, {"MetaLeft", 0xE3},
    {"ControlRight", 0xE4}, {"ShiftRight", 0xE5}, {"AltRight", 0xE6}, {"MetaRight", 0xE7},
};

// Several scan codes may share a virtual key: both Shift keys give 0x10 and both Return keys 0x0D,
// so the virtual key alone does not tell left from right.
struct ScanVirtualKey {
    uint8_t scanCode;
    // Never 0 in the table, because VirtualKeyFromDik answers 0 for a key that sends no message.
    uint8_t virtualKey;
};

// Letters and digits are their own virtual keys; these are the rest that send key messages.
const ScanVirtualKey VirtualKeys[] = {
    {DIK_BACK, 0x08}, {DIK_TAB, 0x09}, {DIK_RETURN, 0x0D}, {DIK_NUMPADENTER, 0x0D},
    {DIK_LSHIFT, 0x10}, {DIK_RSHIFT, 0x10}, {DIK_LCONTROL, 0x11}, {DIK_RCONTROL, 0x11},
    {DIK_LMENU, 0x12}, {DIK_RMENU, 0x12}, {DIK_PAUSE, 0x13}, {DIK_CAPITAL, 0x14},
    {DIK_ESCAPE, 0x1B}, {DIK_SPACE, 0x20}, {DIK_PRIOR, 0x21}, {DIK_NEXT, 0x22}, {DIK_END, 0x23},
    {DIK_HOME, 0x24}, {DIK_LEFT, 0x25}, {DIK_UP, 0x26}, {DIK_RIGHT, 0x27}, {DIK_DOWN, 0x28},
    {DIK_INSERT, 0x2D}, {DIK_DELETE, 0x2E},
    {DIK_F1, 0x70}, {DIK_F2, 0x71}, {DIK_F3, 0x72}, {DIK_F4, 0x73}, {DIK_F5, 0x74},
    {DIK_F6, 0x75}, {DIK_F7, 0x76}, {DIK_F8, 0x77}, {DIK_F9, 0x78}, {DIK_F10, 0x79},
    {DIK_F11, 0x7A}, {DIK_F12, 0x7B},
};

// Scan codes follow the rows of the keyboard, not the alphabet, so letters need a table where
// digits need only arithmetic. The position is the letter, 0 for A to 25 for Z; the entries must
// stay in alphabetical order and number 26, the bound of the loop that reads them.
const uint8_t LetterRows[] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I,
                              DIK_J, DIK_K, DIK_L, DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R,
                              DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};

}  // namespace

uint8_t DikFromUsbHidUsage(uint32_t usage) {
    // The argument is wider than the table's field and is compared at full width, so a usage above
    // 0xFFFF matches nothing instead of being cut down to some other key.
    for (const UsageKey& key : UsageKeys)
        if (key.usage == usage) return key.scanCode;
    return 0;
}

// Tries the two name patterns first and then the table. The length is tested before a character is
// indexed, so a short name such as "Key" is never read past its end; it falls through to the table
// and gives 0. "KeyC" gives 0x04 + 2 = 0x06.
uint32_t UsbHidUsageFromKeyName(std::string_view name) {
    // "KeyA" to "KeyZ" are 0x04 to 0x1D; "Digit1" to "Digit9" and "Digit0" are 0x1E to 0x27.
    if (name.size() == 4 && name.starts_with("Key") && name[3] >= 'A' && name[3] <= 'Z')
        return 0x04 + static_cast<uint32_t>(name[3] - 'A');
    // The usages put 0 after 9, as the keyboard does, so 0 needs its own case: "Digit1" gives
    // 0x1E, "Digit9" 0x1E + 8 = 0x26 and "Digit0" 0x27.
    if (name.size() == 6 && name.starts_with("Digit") && name[5] >= '0' && name[5] <= '9')
        return name[5] == '0' ? 0x27 : 0x1E + static_cast<uint32_t>(name[5] - '1');
    for (const NamedUsage& key : NamedUsages)
        if (key.name == name) return key.usage;
    return 0;
}

uint32_t VirtualKeyFromDik(uint8_t scanCode) {
    // The scan codes of 1 to 9 are consecutive: DIK_3 gives '1' + 2 = '3'. DIK_0 comes right after
    // DIK_9, where the same sum would give ':', so it is tested by itself.
    if (scanCode >= DIK_1 && scanCode <= DIK_9) return '1' + (scanCode - DIK_1);
    if (scanCode == DIK_0) return '0';
    for (int i = 0; i < 26; ++i)
        if (LetterRows[i] == scanCode) return 'A' + i;
    for (const ScanVirtualKey& key : VirtualKeys)
        if (key.scanCode == scanCode) return key.virtualKey;
    // Keys outside the tables end here, among them the number pad's digits, Num Lock and F13 to
    // F15.
    return 0;
}

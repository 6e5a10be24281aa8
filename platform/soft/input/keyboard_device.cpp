// The keyboard's objects are its 256 keys, key i being instance i of type button, so that the
// standard keyboard format (one byte per scan code) reads them in scan-code order.
#include "platform/soft/input/keyboard_device.h"

#include <array>

namespace {

std::array<bool, 256> KeysDown = {};

constexpr std::array<DeviceObject, 256> MakeKeys() {
    std::array<DeviceObject, 256> keys{};
    for (DWORD i = 0; i < 256; ++i) keys[i] = {&GUID_Key, DIDFT_PSHBUTTON, i};
    return keys;
}

constexpr std::array<DeviceObject, 256> Keys = MakeKeys();

bool IsKeyObjectDown(int object) { return KeysDown[object]; }

constexpr DeviceProfile Keyboard = {Keys.data(), 256, IsKeyObjectDown, nullptr, false};

}  // namespace

InputDevice* CreateKeyboardDevice() { return CreateInputDevice(Keyboard); }

bool KeyboardKeyChanged(uint8_t scanCode, bool down) {
    if (KeysDown[scanCode] == down) return false;
    KeysDown[scanCode] = down;
    ReportToDevices(Keyboard, scanCode, down ? 0x80 : 0, 0);
    return true;
}

bool KeyboardKeyDown(uint8_t scanCode) { return KeysDown[scanCode]; }

void ResetKeyboard() { KeysDown.fill(false); }

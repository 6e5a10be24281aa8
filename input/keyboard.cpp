// The keyboard device and the shared input object. The key buffer holds the bytes exactly as
// the device delivers them: bit 7 set while a key is down.
#include "input/keyboard.h"

#include "core/app_handles.h"
#include "core/display_state.h"
#include "platform/heap.h"
#include "platform/library.h"

namespace {

using DirectInputCreateExFunction = HRESULT (*)(HINSTANCE, DWORD, REFIID, void**, IUnknown*);

HMODULE InputLibrary = nullptr;
IDirectInput7* DirectInput = nullptr;
int32_t DirectInputUsers = 0;

enum : int32_t { KeyboardNotCreated, KeyboardNeedsSetUp, KeyboardReady };

// Shared with other programs, read only in the foreground, Windows logo keys off meanwhile.
constexpr DWORD KeyboardLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY;
constexpr DWORD KeyCount = 256;

IDirectInputDevice7* KeyboardDevice = nullptr;
int32_t KeyboardSetUp = KeyboardNotCreated;
bool KeyboardInitialised = false;
uint8_t KeyBuffer[KeyCount] = {};
DIDATAFORMAT KeyboardFormat = {};

// The standard keyboard format: key i lands in byte i. Its records live in AppHeap until the
// end; without them the device refuses the format.
void BuildKeyboardFormat() {
    auto* objects = static_cast<DIOBJECTDATAFORMAT*>(
        HeapAlloc(AppHeap, 0, KeyCount * sizeof(DIOBJECTDATAFORMAT)));
    if (objects)
        for (DWORD i = 0; i < KeyCount; ++i)
            objects[i] = {&GUID_Key, i, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(i), 0};
    KeyboardFormat = {24, 16, DIDF_RELAXIS, KeyCount, KeyCount, objects};
}

}  // namespace

IDirectInput7* AcquireDirectInput() {
    if (!DirectInput) {
        if (!InputLibrary) InputLibrary = LoadLibraryA("DINPUT.DLL");
        if (InputLibrary) {
            auto create = reinterpret_cast<DirectInputCreateExFunction>(
                GetProcAddress(InputLibrary, "DirectInputCreateEx"));
            void* object = nullptr;
            if (create)
                create(AppInstance, DIRECTINPUT_VERSION, IID_IDirectInput7A, &object,
                       nullptr);
            DirectInput = static_cast<IDirectInput7*>(object);
        }
    }
    ++DirectInputUsers;
    return DirectInput;
}

void ReleaseDirectInput() {
    --DirectInputUsers;
    if (DirectInput && DirectInputUsers == 0) {
        DirectInput->Release();
        DirectInput = nullptr;
        FreeLibrary(InputLibrary);
        InputLibrary = nullptr;
    }
}

int32_t InitKeyboard() {
    IDirectInput7* input = AcquireDirectInput();
    KeyboardInitialised = true;
    if (!input) return 0;
    if (KeyboardSetUp != KeyboardNotCreated) return 1;
    BuildKeyboardFormat();
    void* device = nullptr;
    if (FAILED(input->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, &device,
                                     nullptr)) ||
        !device)
        return 0;
    KeyboardDevice = static_cast<IDirectInputDevice7*>(device);
    if (FAILED(KeyboardDevice->SetDataFormat(&KeyboardFormat))) return 0;
    KeyboardSetUp = KeyboardNeedsSetUp;
    return 1;
}

int32_t PollKeyboard() {
    if (KeyboardSetUp == KeyboardNotCreated) return 0;
    if (KeyboardSetUp == KeyboardNeedsSetUp) {
        // Either may fail in the background; the read below tells, and the next poll retries.
        KeyboardDevice->SetCooperativeLevel(MainWindow, KeyboardLevel);
        KeyboardDevice->Acquire();
        KeyboardSetUp = KeyboardReady;
    }
    if (FAILED(KeyboardDevice->GetDeviceState(KeyCount, KeyBuffer))) {
        KeyboardSetUp = KeyboardNeedsSetUp;
        return 0;
    }
    return 1;
}

int32_t IsKeyDown(int32_t code) {
    if (KeyboardSetUp != KeyboardReady || code < 0 || code >= static_cast<int32_t>(KeyCount))
        return 0;
    return KeyBuffer[code] & 0x80;
}

void ReleaseKeyboard() {
    if (!KeyboardInitialised) return;
    if (KeyboardDevice) {
        KeyboardDevice->Unacquire();
        KeyboardDevice->Release();
        KeyboardDevice = nullptr;
    }
    KeyboardSetUp = KeyboardNotCreated;
    ReleaseDirectInput();
}

// The input devices: the input object, a keyboard that reports 256 key states by scan code, and
// a mouse that delivers buffered relative motion and button events.
//
// A device is read through the data format the program registers: each entry of the format
// picks an object of the device (a key, an axis, a button) and the offset of its data. A
// device set to the foreground cooperative level can be acquired only while its window is the
// foreground window, and is lost when the program is switched away; it must then be acquired
// again. Buffered events keep at most the buffer size; what arrives beyond it is dropped and
// reported once as DI_BUFFEROVERFLOW. Used from the program's thread.
#pragma once

#include <cstdint>

#include "platform/com.h"
#include "platform/win_types.h"

constexpr DWORD DIRECTINPUT_VERSION = 0x0700;

using REFGUID = const GUID&;

// Identities of the interfaces, the devices, their objects and the properties.
inline constexpr GUID IID_IDirectInput7A = {0x53480701, 0x0001, 0x4449, {'I', 'N', 'P', 'U', 'T', 0, 0, 1}};
inline constexpr GUID IID_IDirectInputDevice7A = {0x53480701, 0x0002, 0x4449, {'I', 'N', 'P', 'U', 'T', 0, 0, 2}};
inline constexpr GUID GUID_SysKeyboard = {0x53480702, 0x0001, 0x4449, {'K', 'E', 'Y', 'B', 'O', 'A', 'R', 'D'}};
inline constexpr GUID GUID_SysMouse = {0x53480702, 0x0002, 0x4449, {'M', 'O', 'U', 'S', 'E', 0, 0, 0}};
inline constexpr GUID GUID_Key = {0x53480703, 0x0001, 0x4449, {'K', 'E', 'Y', 0, 0, 0, 0, 0}};
inline constexpr GUID GUID_XAxis = {0x53480703, 0x0002, 0x4449, {'A', 'X', 'I', 'S', 'X', 0, 0, 0}};
inline constexpr GUID GUID_YAxis = {0x53480703, 0x0003, 0x4449, {'A', 'X', 'I', 'S', 'Y', 0, 0, 0}};
inline constexpr GUID GUID_ZAxis = {0x53480703, 0x0004, 0x4449, {'A', 'X', 'I', 'S', 'Z', 0, 0, 0}};
inline constexpr GUID DIPROP_BUFFERSIZE = {0x53480704, 0x0001, 0x4449, {'B', 'U', 'F', 'F', 'E', 'R', 0, 0}};

// Results.
constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = 1;        // already acquired, or not acquired
constexpr HRESULT DI_BUFFEROVERFLOW = 1;  // events were dropped since the last read
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_NOTBUFFERED = static_cast<HRESULT>(0x80040207u);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DIERR_NOAGGREGATION = CLASS_E_NOAGGREGATION;
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;

// Cooperative levels: one of exclusive or non-exclusive, one of foreground or background.
constexpr DWORD DISCL_EXCLUSIVE = 0x01;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;
constexpr DWORD DISCL_NOWINKEY = 0x10;

// Data formats.
constexpr DWORD DIDF_ABSAXIS = 0x01;
constexpr DWORD DIDF_RELAXIS = 0x02;
constexpr DWORD DIDFT_RELAXIS = 0x01;
constexpr DWORD DIDFT_ABSAXIS = 0x02;
constexpr DWORD DIDFT_AXIS = 0x03;
constexpr DWORD DIDFT_PSHBUTTON = 0x04;
constexpr DWORD DIDFT_TGLBUTTON = 0x08;
constexpr DWORD DIDFT_BUTTON = 0x0C;
constexpr DWORD DIDFT_ANYINSTANCE = 0x00FFFF00;
constexpr DWORD DIDFT_INSTANCEMASK = DIDFT_ANYINSTANCE;
constexpr DWORD DIDFT_OPTIONAL = 0x80000000;
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n) { return (n & 0xFFFF) << 8; }
constexpr DWORD DIDFT_GETINSTANCE(DWORD type) { return (type >> 8) & 0xFFFF; }

// Property headers.
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;

// GetDeviceData: leave the events in the buffer.
constexpr DWORD DIGDD_PEEK = 0x01;

// Offsets of the mouse's objects in the standard mouse state.
constexpr DWORD DIMOFS_X = 0;
constexpr DWORD DIMOFS_Y = 4;
constexpr DWORD DIMOFS_Z = 8;
constexpr DWORD DIMOFS_BUTTON0 = 12;
constexpr DWORD DIMOFS_BUTTON1 = 13;
constexpr DWORD DIMOFS_BUTTON2 = 14;
constexpr DWORD DIMOFS_BUTTON3 = 15;

struct DIMOUSESTATE {
    int32_t lX;
    int32_t lY;
    int32_t lZ;
    uint8_t rgbButtons[4];
};

struct DIOBJECTDATAFORMAT {
    const GUID* pguid;  // null: any object of the type
    DWORD dwOfs;        // where the object's data goes
    DWORD dwType;       // DIDFT_AXIS or DIDFT_BUTTON, the instance or any, DIDFT_OPTIONAL
    DWORD dwFlags;
};

struct DIDATAFORMAT {
    DWORD dwSize;     // 24
    DWORD dwObjSize;  // 16
    DWORD dwFlags;    // DIDF_RELAXIS or DIDF_ABSAXIS
    DWORD dwDataSize;  // a multiple of 4
    DWORD dwNumObjs;
    const DIOBJECTDATAFORMAT* rgodf;
};

struct DIPROPHEADER {
    DWORD dwSize;        // 20 for a DIPROPDWORD
    DWORD dwHeaderSize;  // 16
    DWORD dwObj;
    DWORD dwHow;
};

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

// One buffered event: which object (its data-format offset), its new value or motion, when,
// and a sequence number that events reported together share.
struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
};

// Counted: the device goes with its last reference, unacquired first. It answers
// QueryInterface for IID_IDirectInputDevice7A.
class IDirectInputDevice7 : public IUnknown {
public:
    // Registers the data format. DIERR_INVALIDPARAM for a malformed format or one whose
    // required objects the device lacks; DIERR_ACQUIRED while acquired.
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    // DIERR_INVALIDPARAM for contradicting flags, or without a window where the level needs
    // one (foreground, exclusive); DIERR_ACQUIRED while acquired.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // DIPROP_BUFFERSIZE for the whole device (DIPH_DEVICE, object 0): the events kept.
    virtual HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) = 0;
    // Starts delivering input with an empty buffer. DIERR_INVALIDPARAM without a data format,
    // DIERR_OTHERAPPHASPRIO for a foreground device whose window is not in the foreground;
    // DI_NOEFFECT when already acquired.
    virtual HRESULT Acquire() = 0;
    // Stops delivering input; the buffer is emptied. DI_NOEFFECT when not acquired.
    virtual HRESULT Unacquire() = 0;
    // The current state in the data format (size must be its data size): keys and buttons 0x80
    // while down, relative axes the motion since the last call. DIERR_INPUTLOST after the
    // device was lost, DIERR_NOTACQUIRED while not acquired.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    // Takes up to *count buffered events in order (data null: drops them), *count receives how
    // many. DI_BUFFEROVERFLOW once after events were dropped, else DI_OK; DIERR_NOTBUFFERED
    // without a buffer size; DIERR_INPUTLOST, DIERR_NOTACQUIRED as GetDeviceState.
    virtual HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* count,
                                  DWORD flags) = 0;

protected:
    ~IDirectInputDevice7() = default;
};

// Counted; answers QueryInterface for IID_IDirectInput7A.
class IDirectInput7 : public IUnknown {
public:
    // A new device: GUID_SysKeyboard or GUID_SysMouse, interface IID_IDirectInputDevice7A.
    // DIERR_DEVICENOTREG for another device or a mouse the backend does not have.
    virtual HRESULT CreateDeviceEx(REFGUID device, REFIID interfaceId, void** result,
                                   IUnknown* outer) = 0;

protected:
    ~IDirectInput7() = default;
};

// The input object (interface IID_IDirectInput7A) for programs written for version 0x0700 or
// earlier. DIERR_OLDDIRECTINPUTVERSION for a later version, DIERR_NOINTERFACE for another
// interface, DIERR_INVALIDPARAM without a place for the result.
HRESULT DirectInputCreateEx(HINSTANCE instance, DWORD version, REFIID interfaceId, void** result,
                            IUnknown* outer);

// Keyboard scan codes: the index of a key in the keyboard's 256 states. Keys of the extended
// block carry 0x80.
constexpr uint8_t DIK_ESCAPE = 0x01;
constexpr uint8_t DIK_1 = 0x02;
constexpr uint8_t DIK_2 = 0x03;
constexpr uint8_t DIK_3 = 0x04;
constexpr uint8_t DIK_4 = 0x05;
constexpr uint8_t DIK_5 = 0x06;
constexpr uint8_t DIK_6 = 0x07;
constexpr uint8_t DIK_7 = 0x08;
constexpr uint8_t DIK_8 = 0x09;
constexpr uint8_t DIK_9 = 0x0A;
constexpr uint8_t DIK_0 = 0x0B;
constexpr uint8_t DIK_MINUS = 0x0C;
constexpr uint8_t DIK_EQUALS = 0x0D;
constexpr uint8_t DIK_BACK = 0x0E;
constexpr uint8_t DIK_TAB = 0x0F;
constexpr uint8_t DIK_Q = 0x10;
constexpr uint8_t DIK_W = 0x11;
constexpr uint8_t DIK_E = 0x12;
constexpr uint8_t DIK_R = 0x13;
constexpr uint8_t DIK_T = 0x14;
constexpr uint8_t DIK_Y = 0x15;
constexpr uint8_t DIK_U = 0x16;
constexpr uint8_t DIK_I = 0x17;
constexpr uint8_t DIK_O = 0x18;
constexpr uint8_t DIK_P = 0x19;
constexpr uint8_t DIK_LBRACKET = 0x1A;
constexpr uint8_t DIK_RBRACKET = 0x1B;
constexpr uint8_t DIK_RETURN = 0x1C;
constexpr uint8_t DIK_LCONTROL = 0x1D;
constexpr uint8_t DIK_A = 0x1E;
constexpr uint8_t DIK_S = 0x1F;
constexpr uint8_t DIK_D = 0x20;
constexpr uint8_t DIK_F = 0x21;
constexpr uint8_t DIK_G = 0x22;
constexpr uint8_t DIK_H = 0x23;
constexpr uint8_t DIK_J = 0x24;
constexpr uint8_t DIK_K = 0x25;
constexpr uint8_t DIK_L = 0x26;
constexpr uint8_t DIK_SEMICOLON = 0x27;
constexpr uint8_t DIK_APOSTROPHE = 0x28;
constexpr uint8_t DIK_GRAVE = 0x29;
constexpr uint8_t DIK_LSHIFT = 0x2A;
constexpr uint8_t DIK_BACKSLASH = 0x2B;
constexpr uint8_t DIK_Z = 0x2C;
constexpr uint8_t DIK_X = 0x2D;
constexpr uint8_t DIK_C = 0x2E;
constexpr uint8_t DIK_V = 0x2F;
constexpr uint8_t DIK_B = 0x30;
constexpr uint8_t DIK_N = 0x31;
constexpr uint8_t DIK_M = 0x32;
constexpr uint8_t DIK_COMMA = 0x33;
constexpr uint8_t DIK_PERIOD = 0x34;
constexpr uint8_t DIK_SLASH = 0x35;
constexpr uint8_t DIK_RSHIFT = 0x36;
constexpr uint8_t DIK_MULTIPLY = 0x37;
constexpr uint8_t DIK_LMENU = 0x38;  // left Alt
constexpr uint8_t DIK_SPACE = 0x39;
constexpr uint8_t DIK_CAPITAL = 0x3A;
constexpr uint8_t DIK_F1 = 0x3B;
constexpr uint8_t DIK_F2 = 0x3C;
constexpr uint8_t DIK_F3 = 0x3D;
constexpr uint8_t DIK_F4 = 0x3E;
constexpr uint8_t DIK_F5 = 0x3F;
constexpr uint8_t DIK_F6 = 0x40;
constexpr uint8_t DIK_F7 = 0x41;
constexpr uint8_t DIK_F8 = 0x42;
constexpr uint8_t DIK_F9 = 0x43;
constexpr uint8_t DIK_F10 = 0x44;
constexpr uint8_t DIK_NUMLOCK = 0x45;
constexpr uint8_t DIK_SCROLL = 0x46;
constexpr uint8_t DIK_NUMPAD7 = 0x47;
constexpr uint8_t DIK_NUMPAD8 = 0x48;
constexpr uint8_t DIK_NUMPAD9 = 0x49;
constexpr uint8_t DIK_SUBTRACT = 0x4A;
constexpr uint8_t DIK_NUMPAD4 = 0x4B;
constexpr uint8_t DIK_NUMPAD5 = 0x4C;
constexpr uint8_t DIK_NUMPAD6 = 0x4D;
constexpr uint8_t DIK_ADD = 0x4E;
constexpr uint8_t DIK_NUMPAD1 = 0x4F;
constexpr uint8_t DIK_NUMPAD2 = 0x50;
constexpr uint8_t DIK_NUMPAD3 = 0x51;
constexpr uint8_t DIK_NUMPAD0 = 0x52;
constexpr uint8_t DIK_DECIMAL = 0x53;
constexpr uint8_t DIK_OEM_102 = 0x56;  // the extra key beside left Shift (< > |)
constexpr uint8_t DIK_F11 = 0x57;
constexpr uint8_t DIK_F12 = 0x58;
constexpr uint8_t DIK_F13 = 0x64;
constexpr uint8_t DIK_F14 = 0x65;
constexpr uint8_t DIK_F15 = 0x66;
constexpr uint8_t DIK_KANA = 0x70;
constexpr uint8_t DIK_ABNT_C1 = 0x73;
constexpr uint8_t DIK_CONVERT = 0x79;
constexpr uint8_t DIK_NOCONVERT = 0x7B;
constexpr uint8_t DIK_YEN = 0x7D;
constexpr uint8_t DIK_NUMPADEQUALS = 0x8D;
constexpr uint8_t DIK_NUMPADENTER = 0x9C;
constexpr uint8_t DIK_RCONTROL = 0x9D;
constexpr uint8_t DIK_MUTE = 0xA0;
constexpr uint8_t DIK_VOLUMEDOWN = 0xAE;
constexpr uint8_t DIK_VOLUMEUP = 0xB0;
constexpr uint8_t DIK_NUMPADCOMMA = 0xB3;
constexpr uint8_t DIK_DIVIDE = 0xB5;
constexpr uint8_t DIK_SYSRQ = 0xB7;
constexpr uint8_t DIK_RMENU = 0xB8;  // right Alt
constexpr uint8_t DIK_PAUSE = 0xC5;
constexpr uint8_t DIK_HOME = 0xC7;
constexpr uint8_t DIK_UP = 0xC8;
constexpr uint8_t DIK_PRIOR = 0xC9;
constexpr uint8_t DIK_LEFT = 0xCB;
constexpr uint8_t DIK_RIGHT = 0xCD;
constexpr uint8_t DIK_END = 0xCF;
constexpr uint8_t DIK_DOWN = 0xD0;
constexpr uint8_t DIK_NEXT = 0xD1;
constexpr uint8_t DIK_INSERT = 0xD2;
constexpr uint8_t DIK_DELETE = 0xD3;
constexpr uint8_t DIK_LWIN = 0xDB;
constexpr uint8_t DIK_RWIN = 0xDC;
constexpr uint8_t DIK_APPS = 0xDD;
constexpr uint8_t DIK_POWER = 0xDE;

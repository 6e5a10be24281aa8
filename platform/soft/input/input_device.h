// What the keyboard and the mouse have in common: a device is a list of objects (keys, axes,
// buttons) described by a profile; the program's data format maps them to offsets; acquisition
// follows the cooperative level; buffered events are kept up to the buffer size.
#pragma once

#include <deque>
#include <vector>

#include "platform/dinput.h"

struct DeviceObject {
    const GUID* guid;  // GUID_Key, GUID_XAxis, ...; null for the mouse's buttons
    DWORD type;        // DIDFT_PSHBUTTON or DIDFT_RELAXIS
    DWORD instance;    // its number among the objects of its type
};

class InputDevice;

// A kind of device.
struct DeviceProfile {
    const DeviceObject* objects;
    int objectCount;
    bool (*isDown)(int object);  // the current state of a button object
    // After an acquisition began or ended (see acquired()), or null.
    void (*acquisitionChanged)(const InputDevice& device);
    // A new acquisition buffers a release for each button that the reader last saw down and
    // that is up now, so that a button let go while the device was away does not stay down.
    bool releasesOnReturn;
};

class InputDevice final : public IDirectInputDevice7 {
public:
    explicit InputDevice(const DeviceProfile& profile);
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    HRESULT QueryInterface(REFIID interfaceId, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;
    HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* count,
                          DWORD flags) override;

    const DeviceProfile& profile() const { return profile_; }
    HWND window() const { return window_; }
    bool acquired() const { return acquired_; }
    bool exclusive() const { return (level_ & DISCL_EXCLUSIVE) != 0; }
    // The object's offset in the data format, -1 when the format leaves it out.
    int offsetOf(int object) const { return offsets_.empty() ? -1 : offsets_[object]; }
    // The sum of the buffered motion of an axis object.
    int32_t bufferedMotion(int object) const;
    // An event of the object waits in the buffer, not yet read.
    bool buffers(int object) const;

    // The backend reported a change: a button's new state (0x80 or 0) or an axis's motion.
    void report(int object, DWORD value, DWORD time, DWORD sequence);
    // A foreground device whose window is no longer the foreground window loses its
    // acquisition; reads report DIERR_INPUTLOST until it is acquired or unacquired again.
    void checkForeground();

private:
    ~InputDevice();
    void endAcquisition();
    void bufferReleasesOnReturn();
    void push(int object, DWORD data, DWORD time, DWORD sequence);

    const DeviceProfile& profile_;
    ULONG references_ = 1;
    bool hasFormat_ = false;
    bool absoluteAxes_ = false;
    DWORD dataSize_ = 0;
    std::vector<int> offsets_;        // per object
    std::vector<DWORD> axisMotion_;   // per object: motion since the last state read
    std::vector<DWORD> axisPosition_;  // per object: the sum of all motion
    HWND window_ = nullptr;
    DWORD level_ = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    bool acquired_ = false;
    bool lost_ = false;
    DWORD bufferSize_ = 0;
    std::deque<DIDEVICEOBJECTDATA> buffer_;
    bool overflow_ = false;
    std::vector<bool> readDown_;  // per button object: down in the events read so far
};

// A new device of the profile with one reference, or null when out of memory.
InputDevice* CreateInputDevice(const DeviceProfile& profile);

// The devices that exist, in the order they were made.
const std::vector<InputDevice*>& InputDevices();

// Hands a change to every device of the profile, with the time and a new sequence number
// (several changes reported together share one: pass sequence 0 to take a new one, or the
// number the first change returned).
DWORD ReportToDevices(const DeviceProfile& profile, int object, DWORD value, DWORD sequence);

// The foreground window changed (another window, none, or the program left the foreground).
void InputDevicesForegroundChanged();

// A new sequence number for a change that the caller reports itself.
DWORD NextInputSequence();

// Sequence numbers start again.
void ResetInputSequence();

// The common device: data formats, cooperative levels, acquisition and the event buffer.
#include "platform/soft/input/input_device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/soft/window/window_system.h"
#include "platform/window.h"

namespace {

// Made on first use, so it is ready whenever the first device is created. The list does not own
// the devices: CreateInputDevice adds them and the destructor takes them out.
std::vector<InputDevice*>& Devices() {
    static std::vector<InputDevice*> devices;
    return devices;
}

// One counter for the devices of every profile, so their events can be put in order against each
// other. 0 is never given out, since ReportToDevices takes it as a request for a new number.
DWORD LastSequence = 0;

bool IsAxis(const DeviceObject& object) { return (object.type & DIDFT_AXIS) != 0; }

// The first object not yet in the format that the format entry asks for, or -1.
int MatchObject(const DeviceProfile& profile, const std::vector<int>& offsets,
                const DIOBJECTDATAFORMAT& entry) {
    DWORD types = entry.dwType & 0xFF;
    DWORD instance = DIDFT_GETINSTANCE(entry.dwType);
    for (int i = 0; i < profile.objectCount; ++i) {
        const DeviceObject& object = profile.objects[i];
        // Each object serves one entry. Two entries that both ask for any button therefore get two
        // different buttons, in the profile's order.
        if (offsets[i] >= 0) continue;
        if (types != 0 && (object.type & types) == 0) continue;
        // 0xFFFF stands for any instance, as no type bits stands for any type.
        if (instance != 0xFFFF && object.instance != instance) continue;
        // An object without a GUID can match only an entry that names none.
        if (entry.pguid && !(object.guid && IsEqualGUID(*object.guid, *entry.pguid))) continue;
        return i;
    }
    return -1;
}

}  // namespace

// Keeps a reference, so the profile must outlive the device. Its address also serves as its
// identity in ReportToDevices.
InputDevice::InputDevice(const DeviceProfile& profile) : profile_(profile) {}

// Leaves the list, so that later reports do not reach a deleted device.
InputDevice::~InputDevice() {
    std::vector<InputDevice*>& devices = Devices();
    devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
}

HRESULT InputDevice::QueryInterface(REFIID interfaceId, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (!IsEqualGUID(interfaceId, IID_IDirectInputDevice7A)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IDirectInputDevice7*>(this);
    return S_OK;
}

ULONG InputDevice::AddRef() { return ++references_; }

ULONG InputDevice::Release() {
    ULONG left = --references_;
    if (left == 0) {
        // Ends the acquisition while the device is still whole, because the profile's callback
        // receives it.
        if (acquired_) endAcquisition();
        delete this;
    }
    return left;
}

// Collects the mapping in a local vector and takes it over once every entry has passed, so a
// refused format leaves the former one in force.
HRESULT InputDevice::SetDataFormat(const DIDATAFORMAT* format) {
    if (acquired_) return DIERR_ACQUIRED;
    if (!format || format->dwSize != 24 || format->dwObjSize != 16 || format->dwDataSize % 4 != 0 ||
        (format->dwNumObjs > 0 && !format->rgodf) ||
        (format->dwFlags != DIDF_RELAXIS && format->dwFlags != DIDF_ABSAXIS))
        return DIERR_INVALIDPARAM;
    std::vector<int> offsets(profile_.objectCount, -1);
    for (DWORD i = 0; i < format->dwNumObjs; ++i) {
        const DIOBJECTDATAFORMAT& entry = format->rgodf[i];
        int object = MatchObject(profile_, offsets, entry);
        if (object < 0) {
            // An optional entry without a matching object is skipped, and its bytes read as 0 in
            // GetDeviceState unless another object maps there.
            if (entry.dwType & DIDFT_OPTIONAL) continue;
            return DIERR_INVALIDPARAM;
        }
        bool axis = IsAxis(profile_.objects[object]);
        DWORD size = axis ? 4 : 1;
        // The offset is compared with the size first, so the subtraction cannot wrap. Adding
        // instead could: offset 0xFFFFFFFC plus 4 is 0.
        if ((axis && entry.dwOfs % 4 != 0) || entry.dwOfs > format->dwDataSize ||
            format->dwDataSize - entry.dwOfs < size)
            return DIERR_INVALIDPARAM;
        offsets[object] = static_cast<int>(entry.dwOfs);
    }
    offsets_ = std::move(offsets);
    axisMotion_.assign(profile_.objectCount, 0);
    axisPosition_.assign(profile_.objectCount, 0);
    // Forgets which buttons the reader saw down. The event buffer needs no clearing here, as it is
    // empty while the device is not acquired.
    readDown_.assign(profile_.objectCount, false);
    dataSize_ = format->dwDataSize;
    absoluteAxes_ = format->dwFlags == DIDF_ABSAXIS;
    hasFormat_ = true;
    return DI_OK;
}

HRESULT InputDevice::SetCooperativeLevel(HWND window, DWORD flags) {
    if (acquired_) return DIERR_ACQUIRED;
    constexpr DWORD Known = DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND |
                            DISCL_BACKGROUND | DISCL_NOWINKEY;
    bool exclusive = flags & DISCL_EXCLUSIVE;
    bool foreground = flags & DISCL_FOREGROUND;
    // Each pair needs exactly one of its two flags; equal values mean that both or neither were
    // given.
    if ((flags & ~Known) || exclusive == bool(flags & DISCL_NONEXCLUSIVE) ||
        foreground == bool(flags & DISCL_BACKGROUND))
        return DIERR_INVALIDPARAM;
    // A background, nonexclusive device gets by without a live window, since nothing here compares
    // against it.
    if ((exclusive || foreground) && !IsLiveWindow(window)) return DIERR_INVALIDPARAM;
    // Holding the keyboard or mouse for itself while in the background is not offered.
    if (exclusive && !foreground) return DIERR_UNSUPPORTED;
    window_ = window;
    level_ = flags;
    return DI_OK;
}

HRESULT InputDevice::SetProperty(REFGUID property, const DIPROPHEADER* header) {
    if (!header) return DIERR_INVALIDPARAM;
    if (!IsEqualGUID(property, DIPROP_BUFFERSIZE)) return DIERR_UNSUPPORTED;
    if (header->dwSize != 20 || header->dwHeaderSize != 16 || header->dwHow != DIPH_DEVICE ||
        header->dwObj != 0)
        return DIERR_INVALIDPARAM;
    if (acquired_) return DIERR_ACQUIRED;
    // The size checks above make this cast valid: a 16-byte header followed by one DWORD. A value
    // of 0 turns buffering off.
    bufferSize_ = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    return DI_OK;
}

// Starts with an empty buffer and no relative motion, but leaves axisPosition_ as it was, so
// absolute axes go on from their last position.
HRESULT InputDevice::Acquire() {
    if (!hasFormat_) return DIERR_INVALIDPARAM;
    if (acquired_) return DI_NOEFFECT;
    if ((level_ & DISCL_FOREGROUND) && GetForegroundWindow() != window_)
        return DIERR_OTHERAPPHASPRIO;
    acquired_ = true;
    lost_ = false;
    buffer_.clear();
    overflow_ = false;
    std::fill(axisMotion_.begin(), axisMotion_.end(), 0);
    // Must come after the buffer is cleared, or the releases would be lost. The callback follows
    // when the device's state is complete and acquired() is true.
    if (profile_.releasesOnReturn) bufferReleasesOnReturn();
    if (profile_.acquisitionChanged) profile_.acquisitionChanged(*this);
    return DI_OK;
}

HRESULT InputDevice::Unacquire() {
    // Cleared even when nothing is acquired, so after a loss the reads change from DIERR_INPUTLOST
    // to DIERR_NOTACQUIRED.
    lost_ = false;
    if (!acquired_) return DI_NOEFFECT;
    endAcquisition();
    return DI_OK;
}

// Drops the unread events but keeps readDown_, from which bufferReleasesOnReturn later finds the
// buttons the reader still believes down.
void InputDevice::endAcquisition() {
    acquired_ = false;
    buffer_.clear();
    overflow_ = false;
    if (profile_.acquisitionChanged) profile_.acquisitionChanged(*this);
}

void InputDevice::bufferReleasesOnReturn() {
    DWORD sequence = 0;
    for (int i = 0; i < profile_.objectCount; ++i) {
        if (IsAxis(profile_.objects[i]) || !readDown_[i] || profile_.isDown(i)) continue;
        // The releases share one number, taken only when there is a first one to buffer.
        if (sequence == 0) sequence = NextInputSequence();
        push(i, 0, GetTickCount(), sequence);
    }
}

void InputDevice::checkForeground() {
    if (acquired_ && (level_ & DISCL_FOREGROUND) && GetForegroundWindow() != window_) {
        // Ending the acquisition clears acquired_, so lost_ is what tells this case from a device
        // that was never acquired.
        endAcquisition();
        lost_ = true;
    }
}

HRESULT InputDevice::GetDeviceState(DWORD size, void* data) {
    // Pumped before the checks, so that changes reported or an acquisition lost during the pump
    // already count in this read.
    BackendPumpEvents();
    if (lost_) return DIERR_INPUTLOST;
    if (!acquired_) return DIERR_NOTACQUIRED;
    if (!data || size != dataSize_) return DIERR_INVALIDPARAM;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    std::memset(bytes, 0, size);
    for (int i = 0; i < profile_.objectCount; ++i) {
        if (offsets_[i] < 0) continue;
        if (IsAxis(profile_.objects[i])) {
            // Relative axes give the motion since the last read: moves of 5 and -2 read as 3, and
            // the next read gives 0. The unsigned sums wrap, so negative motion comes out right.
            DWORD value = absoluteAxes_ ? axisPosition_[i] : axisMotion_[i];
            std::memcpy(bytes + offsets_[i], &value, sizeof value);
            axisMotion_[i] = 0;
        } else {
            bytes[offsets_[i]] = profile_.isDown(i) ? 0x80 : 0;
        }
    }
    return DI_OK;
}

// On entry count is the room in data, on return the number of events taken.
HRESULT InputDevice::GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* count,
                                   DWORD flags) {
    BackendPumpEvents();
    if (objectDataSize != sizeof(DIDEVICEOBJECTDATA) || !count || (flags & ~DIGDD_PEEK)) {
        if (count) *count = 0;
        return DIERR_INVALIDPARAM;
    }
    // Loss is tested first, because a lost device is also not acquired and would otherwise report
    // the wrong reason.
    HRESULT failure = lost_ ? DIERR_INPUTLOST
                      : !acquired_ ? DIERR_NOTACQUIRED
                      : bufferSize_ == 0 ? DIERR_NOTBUFFERED
                                         : DI_OK;
    if (failure != DI_OK) {
        *count = 0;
        return failure;
    }
    DWORD taken = static_cast<DWORD>(std::min<size_t>(*count, buffer_.size()));
    // With null data the events are only counted, and without DIGDD_PEEK they are still removed,
    // which empties the buffer.
    if (data) std::copy(buffer_.begin(), buffer_.begin() + taken, data);
    *count = taken;
    // Kept before the flag is cleared below. A peek returns here and leaves the events, the flag
    // and readDown_ for the next read.
    HRESULT result = overflow_ ? DI_BUFFEROVERFLOW : DI_OK;
    if (flags & DIGDD_PEEK) return result;
    // Follows what the reader has been given, not the real state. It must run before the erase, as
    // it looks at the events being removed.
    for (DWORD i = 0; i < taken && profile_.releasesOnReturn; ++i) {
        const DIDEVICEOBJECTDATA& event = buffer_[i];
        for (int object = 0; object < profile_.objectCount; ++object)
            if (offsets_[object] == static_cast<int>(event.dwOfs) &&
                !IsAxis(profile_.objects[object]))
                readDown_[object] = (event.dwData & 0x80) != 0;
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + taken);
    overflow_ = false;
    return result;
}

int32_t InputDevice::bufferedMotion(int object) const {
    int offset = offsetOf(object);
    DWORD sum = 0;
    // With absolute axes the buffer holds positions, whose sum would not be a motion.
    if (offset < 0 || absoluteAxes_) return 0;
    for (const DIDEVICEOBJECTDATA& event : buffer_)
        if (event.dwOfs == static_cast<DWORD>(offset)) sum += event.dwData;
    return static_cast<int32_t>(sum);
}

void InputDevice::report(int object, DWORD value, DWORD time, DWORD sequence) {
    if (!acquired_) return;
    bool axis = IsAxis(profile_.objects[object]);
    if (axis) {
        // Counted even when the format leaves the axis out or buffering is off. The vectors have
        // their size by now, since Acquire demands a format.
        axisMotion_[object] += value;
        axisPosition_[object] += value;
    }
    // For moves of 5 and -2 from 0, a relative axis buffers 5 and -2, an absolute one 5 and 3.
    push(object, axis && absoluteAxes_ ? axisPosition_[object] : value, time, sequence);
}

void InputDevice::push(int object, DWORD data, DWORD time, DWORD sequence) {
    if (offsets_[object] < 0 || bufferSize_ == 0) return;
    // A full buffer keeps the older events and drops the new one; the next successful
    // GetDeviceData reports it as DI_BUFFEROVERFLOW.
    if (buffer_.size() >= bufferSize_) {
        overflow_ = true;
        return;
    }
    buffer_.push_back({static_cast<DWORD>(offsets_[object]), data, time, sequence});
}

bool InputDevice::buffers(int object) const {
    int offset = offsetOf(object);
    if (offset < 0) return false;
    for (const DIDEVICEOBJECTDATA& event : buffer_)
        if (event.dwOfs == static_cast<DWORD>(offset)) return true;
    return false;
}

InputDevice* CreateInputDevice(const DeviceProfile& profile) {
    InputDevice* device = new (std::nothrow) InputDevice(profile);
    // Reports reach the device from here on. The caller holds its one reference and ends it with
    // Release.
    if (device) Devices().push_back(device);
    return device;
}

const std::vector<InputDevice*>& InputDevices() { return Devices(); }

DWORD NextInputSequence() {
    DWORD sequence = ++LastSequence;
    // Skips 0 when the counter wraps round.
    if (sequence == 0) sequence = ++LastSequence;
    return sequence;
}

DWORD ReportToDevices(const DeviceProfile& profile, int object, DWORD value, DWORD sequence) {
    if (sequence == 0) sequence = NextInputSequence();
    DWORD time = GetTickCount();
    // The devices are chosen by the profile's address, so an equal copy of a profile would not
    // match. One time is read for all of them.
    for (InputDevice* device : Devices())
        if (&device->profile() == &profile) device->report(object, value, time, sequence);
    return sequence;
}

void InputDevicesForegroundChanged() {
    // checkForeground may call the profile's acquisitionChanged, which must not create or delete
    // devices, because that would change the list during the loop.
    for (InputDevice* device : Devices()) device->checkForeground();
}

void ResetInputSequence() { LastSequence = 0; }

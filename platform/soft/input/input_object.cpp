// The input object: made by DirectInputCreateEx (found in "DINPUT.DLL" through the library
// lookup), it makes the keyboard and mouse devices. Devices live on their own references; they
// do not keep the object alive.
#include <new>

#include "platform/backend.h"
#include "platform/dinput.h"
#include "platform/soft/input/keyboard_device.h"
#include "platform/soft/input/mouse_device.h"

namespace {

// Hands out the input interface and, through it, the devices. DirectInputCreateEx returns the
// object with one reference already counted, CreateDeviceEx picks a keyboard or a mouse by GUID,
// and Release deletes the object when the count reaches zero. The creating calls and
// QueryInterface set the caller's result to null before their other checks, so a refused call
// leaves null there.
class DirectInputObject final : public IDirectInput7 {
public:
    HRESULT QueryInterface(REFIID interfaceId, void** object) override {
        if (!object) return E_INVALIDARG;
        *object = nullptr;
        if (!IsEqualGUID(interfaceId, IID_IDirectInput7A)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IDirectInput7*>(this);
        return S_OK;
    }

    ULONG AddRef() override { return ++references_; }

    ULONG Release() override {
        // The new count is kept in a local, because the member is gone once delete has run.
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT CreateDeviceEx(REFGUID device, REFIID interfaceId, void** result,
                           IUnknown* outer) override {
        if (!result) return DIERR_INVALIDPARAM;
        *result = nullptr;
        if (!IsEqualGUID(interfaceId, IID_IDirectInputDevice7A)) return DIERR_NOINTERFACE;
        if (outer) return DIERR_NOAGGREGATION;
        InputDevice* made;
        // The keyboard is made without a further condition; the mouse also needs the backend's
        // "mouse" service, and without it is answered like an unknown device.
        if (IsEqualGUID(device, GUID_SysKeyboard))
            made = CreateKeyboardDevice();
        else if (IsEqualGUID(device, GUID_SysMouse) && BackendHasService("mouse"))
            made = CreateMouseDevice();
        else
            return DIERR_DEVICENOTREG;
        if (!made) return DIERR_OUTOFMEMORY;
        *result = static_cast<IDirectInputDevice7*>(made);
        return DI_OK;
    }

private:
    // Private, so that outside code cannot delete the object past its count.
    ~DirectInputObject() = default;
    // Starts at 1 for the creator, which is why DirectInputCreateEx makes no AddRef call.
    ULONG references_ = 1;
};

}  // namespace

HRESULT DirectInputCreateEx(HINSTANCE /*instance*/, DWORD version, REFIID interfaceId,
                            void** result, IUnknown* outer) {
    if (!result) return DIERR_INVALIDPARAM;
    *result = nullptr;
    if (version > DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (!IsEqualGUID(interfaceId, IID_IDirectInput7A)) return DIERR_NOINTERFACE;
    if (outer) return DIERR_NOAGGREGATION;
    DirectInputObject* object = new (std::nothrow) DirectInputObject;
    if (!object) return DIERR_OUTOFMEMORY;
    *result = static_cast<IDirectInput7*>(object);
    return DI_OK;
}

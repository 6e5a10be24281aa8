/*
 * Checks how the DirectInput object and its devices are created, refused and reference counted on
 * the headless platform. The first test finds the creation function in the loaded library at run
 * time, the second calls it directly; both walk a table of arguments and compare result codes. The
 * fixture makes no window and no input object, so each test releases what it creates.
 * HeadlessReset runs before and after every test.
 */
#include "tests/platform/soft/input/input_fixture.h"

#include "platform/library.h"

namespace {

using CreateFunction = HRESULT (*)(HINSTANCE, DWORD, REFIID, void**, IUnknown*);

class InputObject : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
};

TEST_F(InputObject, IsMadeThroughTheLibraryForVersionSevenOrEarlier) {
    HMODULE library = LoadLibraryA("DINPUT.DLL");
    ASSERT_NE(library, nullptr);
    auto create = reinterpret_cast<CreateFunction>(GetProcAddress(library, "DirectInputCreateEx"));
    ASSERT_NE(create, nullptr);

    // Not a real COM object, only a non-null address: the aggregation row must be refused without
    // a call through this pointer.
    IUnknown* outer = reinterpret_cast<IUnknown*>(&library);
    struct Case {
        DWORD version;
        const GUID* interfaceId;
        IUnknown* outer;
        HRESULT expected;
    };
    const Case cases[] = {
        {0x0700, &IID_IDirectInput7A, nullptr, DI_OK},
        {0x0500, &IID_IDirectInput7A, nullptr, DI_OK},
        {0x0800, &IID_IDirectInput7A, nullptr, DIERR_OLDDIRECTINPUTVERSION},
        {0x0700, &IID_IDirectInputDevice7A, nullptr, DIERR_NOINTERFACE},
        {0x0700, &IID_IDirectInput7A, outer, DIERR_NOAGGREGATION},
    };
    for (const Case& c : cases) {
        void* object = &library;  // must be overwritten
        EXPECT_EQ(create(GetModuleHandleA(nullptr), c.version, *c.interfaceId, &object, c.outer),
                  c.expected)
            << std::hex << c.version;
        // A refused creation must store null. As object starts out as the non-null address of
        // library, a creation that left it alone would fail here, for example in the 0x0800 row.
        EXPECT_EQ(object != nullptr, c.expected == DI_OK);
        if (object) static_cast<IDirectInput7*>(object)->Release();
    }
    EXPECT_EQ(create(nullptr, 0x0700, IID_IDirectInput7A, nullptr, nullptr), DIERR_INVALIDPARAM);
    EXPECT_TRUE(FreeLibrary(library));

    // The failure already shows at the load: LoadLibraryA gives null, so a program never reaches
    // the creation function. The service is left failing here, with only the reset in TearDown to
    // follow.
    HeadlessSetServiceFailing("input", true);
    EXPECT_EQ(LoadLibraryA("DINPUT.DLL"), nullptr);
}

TEST_F(InputObject, MakesKeyboardsAndMiceAndCountsReferences) {
    void* made = nullptr;
    ASSERT_EQ(DirectInputCreateEx(nullptr, 0x0700, IID_IDirectInput7A, &made, nullptr), DI_OK);
    IDirectInput7* input = static_cast<IDirectInput7*>(made);

    struct Case {
        const GUID* device;
        const GUID* interfaceId;
        // Service made to fail for this row alone, or null for none. With "mouse" failing, a mouse
        // is refused but a keyboard is still made.
        const char* failing;
        HRESULT expected;
    };
    const Case cases[] = {
        {&GUID_SysKeyboard, &IID_IDirectInputDevice7A, nullptr, DI_OK},
        {&GUID_SysMouse, &IID_IDirectInputDevice7A, nullptr, DI_OK},
        {&GUID_SysMouse, &IID_IDirectInputDevice7A, "mouse", DIERR_DEVICENOTREG},
        {&GUID_SysKeyboard, &IID_IDirectInputDevice7A, "mouse", DI_OK},
        {&GUID_Key, &IID_IDirectInputDevice7A, nullptr, DIERR_DEVICENOTREG},
        {&GUID_SysKeyboard, &IID_IDirectInput7A, nullptr, DIERR_NOINTERFACE},
    };
    for (const Case& c : cases) {
        if (c.failing) HeadlessSetServiceFailing(c.failing, true);
        void* device = &made;
        EXPECT_EQ(input->CreateDeviceEx(*c.device, *c.interfaceId, &device, nullptr), c.expected);
        EXPECT_EQ(device != nullptr, c.expected == DI_OK);
        if (device) {
            // Release returns the count that remains, so 0 shows that a new device carries exactly
            // one reference, the caller's.
            EXPECT_EQ(static_cast<IDirectInputDevice7*>(device)->Release(), 0u);
        }
        if (c.failing) HeadlessSetServiceFailing(c.failing, false);
    }
    EXPECT_EQ(input->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, nullptr, nullptr),
              DIERR_INVALIDPARAM);

    void* device = nullptr;
    ASSERT_EQ(input->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, &device, nullptr),
              DI_OK);
    IDirectInputDevice7* keyboard = static_cast<IDirectInputDevice7*>(device);
    void* same = nullptr;
    EXPECT_EQ(input->QueryInterface(IID_IDirectInput7A, &same), S_OK);
    EXPECT_EQ(same, static_cast<void*>(input));
    // The query raised the count from 1 to 2 and this takes it back to 1. The living keyboard does
    // not show in the input object's count.
    EXPECT_EQ(input->Release(), 1u);
    EXPECT_EQ(keyboard->QueryInterface(IID_IDirectInputDevice7A, &same), S_OK);
    EXPECT_EQ(same, static_cast<void*>(keyboard));
    EXPECT_EQ(keyboard->Release(), 1u);
    // same still holds the keyboard from the query before, so the null below shows that a failed
    // query clears the pointer.
    EXPECT_EQ(keyboard->QueryInterface(IID_IDirectInput7A, &same), E_NOINTERFACE);
    EXPECT_EQ(same, nullptr);
    EXPECT_EQ(input->AddRef(), 2u);
    EXPECT_EQ(input->Release(), 1u);
    EXPECT_EQ(input->Release(), 0u);
    // The device lives on its own references.
    EXPECT_EQ(keyboard->AddRef(), 2u);
    EXPECT_EQ(keyboard->Release(), 1u);
    KeyboardFormat format;
    // A real call, made after the input object's count reached 0, shows that the device still
    // works without it.
    EXPECT_EQ(keyboard->SetDataFormat(&format.format), DI_OK);
    EXPECT_EQ(keyboard->Release(), 0u);
}

}  // namespace

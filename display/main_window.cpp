/*
 * Creates the main window and handles its messages, and manages the shared display object with a
 * table of further ones. Activation messages drive ScreenState.ScreenActive, and the deactivation
 * hook runs at most once until an activation or ArmDeactivationHook re-arms it. The shared object
 * is loaded on demand and counted by AcquireDirectDraw and ReleaseDirectDraw, while table objects
 * are released singly by number or together by a scan.
 */
#include "display/main_window.h"

#include "core/app_handles.h"
#include "core/display_state.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "platform/library.h"

void (*DeactivationHook)() = nullptr;
void (*CloseRequestHook)() = nullptr;
ObjectTable* DirectDrawObjectTable = nullptr;

namespace {

bool WindowCreated = false;
// A class that registered stays registered, so a retry after a failed window goes straight on
// to the window.
bool ClassRegistered = false;
bool DeactivationDone = false;
HMODULE DirectDrawLibrary = nullptr;
// Uses begun by AcquireDirectDraw and not yet ended, including those whose creation failed.
int32_t DirectDrawUses = 0;

struct DirectDrawObjectRecord {
    IUnknown* Object;
};

// Without an installed hook the flag stays clear, so a hook installed later can still run for the
// same loss.
void RunDeactivationHookOnce() {
    if (DeactivationHook && !DeactivationDone) {
        DeactivationHook();
        DeactivationDone = true;
    }
}

// Makes SharedDirectDraw from the library; on failure the library is given back.
void CreateSharedDirectDraw() {
    DirectDrawLibrary = LoadLibraryA("DDRAW.DLL");
    if (DirectDrawLibrary) {
        auto create = reinterpret_cast<decltype(&DirectDrawCreateEx)>(
            GetProcAddress(DirectDrawLibrary, "DirectDrawCreateEx"));
        void* object = nullptr;
        // A missing library, missing export or failed call leaves SharedDirectDraw null, which is
        // how callers learn of the failure.
        if (create && create(nullptr, &object, IID_IDirectDraw7, nullptr) == DD_OK)
            SharedDirectDraw = static_cast<IDirectDraw7*>(object);
    }
    if (!SharedDirectDraw && DirectDrawLibrary) {
        FreeLibrary(DirectDrawLibrary);
        DirectDrawLibrary = nullptr;
    }
}

}  // namespace

int32_t CreateMainWindow() {
    if (WindowCreated || MainWindow) return WindowCreated ? 1 : 0;
    if (!ClassRegistered) {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = MainWindowProc;
        windowClass.hInstance = AppInstance;
        windowClass.hIcon = LoadIconA(AppInstance, MAKEINTRESOURCEA(1));
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = MainWindowClassName;
        if (!RegisterClassExA(&windowClass)) return 0;
        ClassRegistered = true;
    }
    // Messages sent during this call reach MainWindowProc before MainWindow is assigned, so the
    // procedure works with its own window parameter.
    MainWindow = CreateWindowExA(0, MainWindowClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr, AppInstance, nullptr);
    if (MainWindow) WindowCreated = true;
    return WindowCreated ? 1 : 0;
}

void ArmDeactivationHook() { DeactivationDone = false; }

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            ScreenState.ScreenActive = 1;
            DeactivationDone = false;
        } else {
            // The hook runs while ScreenActive is still 1, so code it calls sees the screen as
            // owned.
            RunDeactivationHookOnce();
            ScreenState.ScreenActive = 0;
            SuspendMouse();
        }
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Tab and Alt are the keys of switching away: save before the screen can go.
        if (wParam == VK_TAB || wParam == VK_MENU) RunDeactivationHookOnce();
        // Returning here keeps a released Alt from DefWindowProcA, which would otherwise enter
        // menu mode.
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // This pair draws nothing but validates the window; without it Windows would keep sending
        // WM_PAINT.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 1;
    }
    // Claims the erase is done, so the class's black brush is not painted over the screen.
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE:
        // The desktop's close (its close button, Alt+F4, logout) ends the program as the menu
        // does; the window itself is never destroyed.
        if (CloseRequestHook) CloseRequestHook();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return 0;
    // Creation messages land here as well; answering WM_NCCREATE with 0 would make CreateWindowExA
    // fail.
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

IDirectDraw7* AcquireDirectDraw() {
    if (!SharedDirectDraw) CreateSharedDirectDraw();
    // Counted even when creation failed, so each call needs one ReleaseDirectDraw whatever it
    // returned. A later call tries the creation again.
    ++DirectDrawUses;
    return SharedDirectDraw;
}

void ReleaseDirectDraw() {
    --DirectDrawUses;
    if (SharedDirectDraw && DirectDrawUses == 0) {
        // The object goes before the library, since its code lives in that DLL. After two
        // acquires, the first release leaves the count at 1 and only the second arrives here.
        SharedDirectDraw->Release();
        if (DirectDrawLibrary) FreeLibrary(DirectDrawLibrary);
        DirectDrawLibrary = nullptr;
        SharedDirectDraw = nullptr;
    }
}

ObjectTable* InitDirectDrawObjects() {
    DirectDrawObjectTable =
        CreateObjectTable(sizeof(DirectDrawObjectRecord), 16, ReleaseDirectDrawObject);
    // Adds no use, so the last ReleaseDirectDraw frees the object even if this call made it.
    if (!SharedDirectDraw) CreateSharedDirectDraw();
    if (!SharedDirectDraw) return nullptr;
    return DirectDrawObjectTable;
}

void ReleaseDirectDrawObject(int32_t number) {
    auto* record =
        static_cast<DirectDrawObjectRecord*>(FindObject(DirectDrawObjectTable, number));
    if (!record) return;
    // Must precede ReleaseObject, which zeroes the record and with it the only pointer kept here.
    record->Object->Release();
    ReleaseObject(DirectDrawObjectTable, number);
}

void FreeDirectDrawObjects() {
    // Makes the call harmless when the table was never created.
    if (!DirectDrawObjectTable) return;
    StartObjectScan(DirectDrawObjectTable);
    int32_t number = 0;
    while (NextScannedObject(DirectDrawObjectTable, &number)) ReleaseDirectDrawObject(number);
}

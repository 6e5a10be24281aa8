// Fault injection and the reset of the headless backend.
#include <set>
#include <string>

#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/input_device.h"
#include "platform/soft/keyboard_device.h"
#include "platform/soft/mouse_device.h"
#include "platform/soft/system_services.h"
#include "platform/soft/window_system.h"

namespace {

std::set<std::string>& FailingServices() {
    static std::set<std::string> services;
    return services;
}

}  // namespace

void HeadlessReset() {
    ResetHeadlessClock();
    ResetPresentedFrames();
    FailingServices().clear();
    ResetHeadlessAudio();
    ResetWindowSystem();
    ResetKeyboard();
    ResetMouse();
    ResetInputSequence();
    ResetSystemServices();
    ResetHeadlessMessageBoxes();
    ResetHeadlessInput();
    ResetHeadlessDesktop();
    ResetHeadlessDisplay();
}

void HeadlessSetServiceFailing(const char* service, bool failing) {
    if (!service) return;
    if (failing)
        FailingServices().insert(service);
    else
        FailingServices().erase(service);
}

bool HeadlessServiceFails(const char* service) {
    return service && FailingServices().count(service) != 0;
}

bool BackendHasService(const char* service) { return !HeadlessServiceFails(service); }

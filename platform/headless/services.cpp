// Fault injection and the reset of the headless backend.
#include <cstdio>
#include <set>
#include <string>

#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/input/input_device.h"
#include "platform/soft/input/keyboard_device.h"
#include "platform/soft/input/mouse_device.h"
#include "platform/soft/kernel/system_services.h"
#include "platform/soft/window/window_system.h"

namespace {

std::set<std::string>& FailingServices() {
    static std::set<std::string> services;
    return services;
}

}  // namespace

// The set of services already reported by BackendHasService is not cleared here, so a service made
// to fail again after a reset prints no second line.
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

// Repeated calls do not add up: one call with false restores a service however often it was made
// to fail. A null name is ignored.
void HeadlessSetServiceFailing(const char* service, bool failing) {
    if (!service) return;
    if (failing)
        FailingServices().insert(service);
    else
        FailingServices().erase(service);
}

// Asks without printing anything; a null name counts as not failing. Names must match exactly,
// case included.
bool HeadlessServiceFails(const char* service) {
    return service && FailingServices().count(service) != 0;
}

namespace {

// The services of the backend in plain words, for the line that says which one is missing.
const char* ServiceInWords(const std::string& service) {
    // A name not listed gives null; BackendHasService then still refuses the service, but without
    // a line.
    if (service == "display") return "display library";
    if (service == "3d") return "3D device";
    if (service == "input") return "input library";
    if (service == "mouse") return "mouse";
    if (service == "sound") return "sound library";
    if (service == "screen") return "display mode of 800 x 600 at 32 bits";
    return nullptr;
}

}  // namespace

bool BackendHasService(const char* service) {
    if (!HeadlessServiceFails(service)) return true;
    static std::set<std::string> told;  // one line per service and run
    const char* words = ServiceInWords(service);
    // insert reports true just for a name not yet in the set, which limits the message to the
    // first refusal. words is tested first, so a service without words is never entered.
    if (words && told.insert(service).second) {
        std::fprintf(stderr, "headless: no %s (made to fail)\n", words);
        std::fflush(stderr);
    }
    return false;
}

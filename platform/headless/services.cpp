// Fault injection and the reset of the headless backend.
#include <set>
#include <string>

#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"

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

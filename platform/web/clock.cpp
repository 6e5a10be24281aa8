// The web backend's clock: the page's monotonic clock (performance.now()).
#include <emscripten.h>

#include "platform/backend.h"
#include "platform/web/web.h"

double NowMs() { return emscripten_get_now(); }

int64_t BackendMonotonicNanoseconds() { return static_cast<int64_t>(NowMs() * 1000000.0); }

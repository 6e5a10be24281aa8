// The play backend's clock: the system's monotonic clock.
#include <time.h>

#include "platform/backend.h"

int64_t BackendMonotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// What a backend may want to know of the system services.
#pragma once

#include <cstdint>

// The timeBeginPeriod calls not yet given back, over all periods.
int32_t OutstandingTimerPeriods();

// No timer period outstanding.
void ResetSystemServices();

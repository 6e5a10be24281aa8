// What a backend may want to know of the system services.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// The timeBeginPeriod calls not yet given back, over all periods.
int32_t OutstandingTimerPeriods();

// No timer period outstanding.
void ResetSystemServices();

// Told of every block that HeapAlloc or HeapReAlloc is asked for, before it is made: the heap,
// the size and the address that the call returns to. Null (the default) for none. Tests count
// allocations with it; it must not allocate from a heap itself.
using HeapObserver = void (*)(HANDLE heap, size_t size, const void* caller);
void SetHeapObserver(HeapObserver observer);

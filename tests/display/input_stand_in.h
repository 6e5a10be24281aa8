// The input operations that the display calls, stood in for by counters, so that the display
// is tested on its own. Replaced by the input library when the two meet.
#pragma once

#include <cstdint>

struct InputStandIn {
    int32_t keyboardResult = 1;  // what InitKeyboard answers
    int32_t keyboardStarts = 0;
    int32_t mouseSuspensions = 0;
};

extern InputStandIn StandIn;

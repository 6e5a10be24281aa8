/*
 * Counts the display's input calls and answers with a settable result.
 */
#include "tests/display/input_stand_in.h"

#include "display/input_link.h"

InputStandIn StandIn;

int32_t InitKeyboard() {
    ++StandIn.keyboardStarts;
    return StandIn.keyboardResult;
}

void SuspendMouse() { ++StandIn.mouseSuspensions; }

// Passes and presented frames. A pass is one run of a loop of the program that presents: its
// message loop, then its flip. Scripted input, captures and the runner's trace and frame limit
// are keyed by pass, so that passes made while the program is switched away (which present
// nothing) are counted too.
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/window/window_system.h"

namespace {

int32_t Presented = 0;
int32_t Passes = 0;    // ended
bool Drained = false;  // the message loop of the pass under way has found the queue empty
HeadlessPassHooks Hooks = {};

void EndPass(bool presented) {
    Drained = false;
    ++Passes;
    if (Hooks.ended) Hooks.ended(Passes, presented);
}

void QueueDrained() {
    if (Drained) return;
    Drained = true;
    if (Hooks.drained) Hooks.drained(Passes + 1);
}

// Follows the program's message loops from its start, before any control is called.
struct DrainFollower {
    DrainFollower() { SetQueueDrainedHook(&QueueDrained); }
} Follower;

}  // namespace

int32_t PassUnderWay() { return Passes + 1; }

void CountPresentedFrame() {
    ++Presented;
    EndPass(true);
}

void EndPassIfDrained() {
    if (Drained) EndPass(false);
}

void EndPassUnpresented() { EndPass(false); }

void ResetPresentedFrames() {
    Presented = 0;
    Passes = 0;
    Drained = false;
    Hooks = {};
}

int32_t HeadlessPresentedFrames() { return Presented; }

int32_t HeadlessPasses() { return Passes; }

void HeadlessSetPassHooks(const HeadlessPassHooks& hooks) { Hooks = hooks; }

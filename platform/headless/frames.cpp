// The count of presented frames: frame 1 is the first presentation of the run. Scripted input
// and the runner's frame limit are keyed by it.
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"

namespace {

int32_t Presented = 0;

}  // namespace

void CountPresentedFrame() { ++Presented; }

void ResetPresentedFrames() { Presented = 0; }

int32_t HeadlessPresentedFrames() { return Presented; }

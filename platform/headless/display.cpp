// The display of the headless backend: nothing is shown; a presented frame is counted, captured
// when asked for, moves the virtual clock to the next refresh, as a vertical retrace would, and
// ends its pass.
#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/display/surface.h"

namespace {

struct DisplaySettings {
    uint32_t wideRedMask;    // 24 and 32 bits
    uint32_t greenMask16;    // 16 bits
    uint32_t monitorFrequency;
};

constexpr DisplaySettings Defaults = {0x00FF0000, 0x07E0, HeadlessDefaultMonitorFrequency};
DisplaySettings Settings = Defaults;
HeadlessPresentHook PresentHook = nullptr;

}  // namespace

void ResetHeadlessDisplay() {
    Settings = Defaults;
    PresentHook = nullptr;
    RefuseNextLocks(0);
    ResetCapture();
}

void HeadlessRefuseLocks(int32_t count) { RefuseNextLocks(count); }

void HeadlessSetModeMask(uint32_t bitCount, uint32_t mask) {
    if ((bitCount == 24 || bitCount == 32) && (mask == 0x00FF0000 || mask == 0x000000FF))
        Settings.wideRedMask = mask;
    if (bitCount == 16 && (mask == 0x07E0 || mask == 0x03E0)) Settings.greenMask16 = mask;
}

void HeadlessSetMonitorFrequency(uint32_t hertz) { Settings.monitorFrequency = hertz; }

void HeadlessSetPresentHook(HeadlessPresentHook hook) { PresentHook = hook; }

void BackendPresentFrame(const PresentedFrame& frame) {
    CaptureFrame(frame, PassUnderWay());
    HeadlessAdvanceToNextRefresh();
    CountPresentedFrame();  // the runner may end the run here
    if (PresentHook) PresentHook(HeadlessPresentedFrames());
}

// Nothing is awaited: a wait stands for a frame the program did not present.
bool BackendAwaitEvents(int32_t) {
    HeadlessAdvanceToNextRefresh();
    EndPassUnpresented();  // the runner may end the run here
    return false;
}

uint32_t BackendMonitorFrequency() { return Settings.monitorFrequency; }

void BackendDisplayMasks(uint32_t bitCount, uint32_t* redMask, uint32_t* greenMask,
                         uint32_t* blueMask) {
    if (bitCount == 16) {
        bool wideGreen = Settings.greenMask16 == 0x07E0;
        *redMask = wideGreen ? 0xF800 : 0x7C00;
        *greenMask = Settings.greenMask16;
        *blueMask = 0x001F;
        return;
    }
    *redMask = Settings.wideRedMask;
    *greenMask = 0x0000FF00;
    *blueMask = Settings.wideRedMask == 0x00FF0000 ? 0x000000FF : 0x00FF0000;
}

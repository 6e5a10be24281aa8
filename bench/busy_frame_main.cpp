// busy-frame: one busy frame of play timed on its own, a program built both natively and for
// the browser (bench/web_page_bench.sh runs both), so that the web build's frame is measured
// against the native one by the same code. It reads shooter.pak from the working folder, runs
// the game to its first frame and, in that frame's presentation, times RunFrame on the busy
// state 400 times; prints "busy frame: MEDIAN us" and ends. (The browser's build has no C++
// exceptions, so the frame is taken from inside the present hook instead of after a throw.)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/busy_play.h"
#include "game/frame_loop.h"
#include "game/startup.h"
#include "platform/headless/headless.h"
#include "platform/window.h"

namespace {

constexpr int Frames = 400;

void TimeBusyFrames(int32_t) {
    static bool timing = false;
    if (timing) return;  // the frames' own presentations
    timing = true;
    if (!EnterPlay()) {
        std::printf("busy frame: the game did not start\n");
        std::exit(1);
    }
    std::vector<double> micros;
    for (int i = 0; i < Frames; ++i) {
        SetUpBusyFrame();
        auto start = std::chrono::steady_clock::now();
        RunFrame();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf("busy frame: %.1f us\n", micros[micros.size() / 2]);
    std::fflush(stdout);
    std::exit(0);
}

}  // namespace

int main() {
    HeadlessSetMonitorFrequency(0);
    HeadlessSetPresentHook(TimeBusyFrames);
    StartOptions options;
    options.soundAnswer = IDYES;
    SetStartOptions(options);
    GameMain();
    std::printf("busy frame: the game presented no frame\n");
    return 1;
}

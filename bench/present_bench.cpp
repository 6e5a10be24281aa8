// The cost of showing one frame in the play window: the 800 x 600 x 32 picture uploaded, scaled
// to the window and presented, at 1.2, 1.8, 2 and 2.4 times. Ours with sharp bilinear scaling
// (a whole-factor nearest step, then a linear one) and with whole factors only, against the
// presentation it replaced (one nearest-sampled copy to the fitted rectangle) on a window and
// renderer of the same kind in the same run. On SDL's dummy video driver (its software
// renderer) unless SDL_VIDEODRIVER names another, e.g. x11 under Xvfb for the GL renderer.
// Prints the ratios of the medians at the end.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "platform/backend.h"
#include "platform/additions/presentation.h"
#include "platform/sdl/sdl.h"

namespace {

constexpr int PictureWidth = 800, PictureHeight = 600;

struct Output {
    const char* scale;
    int width, height;
};
const Output Outputs[] = {{"1.2", 960, 720}, {"1.8", 1440, 1080}, {"2", 1600, 1200},
                          {"2.4", 1920, 1440}};

const std::vector<uint32_t>& Picture() {
    static const std::vector<uint32_t> pixels = [] {
        std::vector<uint32_t> result(PictureWidth * PictureHeight);
        for (int y = 0; y < PictureHeight; ++y)
            for (int x = 0; x < PictureWidth; ++x)
                result[y * PictureWidth + x] = static_cast<uint32_t>((x * 3) & 0xFF) << 16 |
                                               static_cast<uint32_t>((y * 5) & 0xFF) << 8 |
                                               static_cast<uint32_t>((x ^ y) & 0xFF);
        return result;
    }();
    return pixels;
}

PresentedFrame Frame() {
    return {reinterpret_cast<const uint8_t*>(Picture().data()), PictureWidth * 4, PictureWidth,
            PictureHeight, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, nullptr};
}

void Ours(benchmark::State& state, Output output, bool wholeFactors) {
    SdlScaleByWholeFactors(wholeFactors);
    SdlSetWindowSize(output.width, output.height);
    PresentedFrame frame = Frame();
    for (auto _ : state) SdlShowFrameNow(frame);
}

// The presentation before sharp scaling: the same upload, one nearest copy to the fit.
void Nearest(benchmark::State& state, Output output) {
    SDL_Window* window = SDL_CreateWindow("yardstick", 0, 0, output.width, output.height,
                                          SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC)
                                    : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                        SDL_TEXTUREACCESS_STREAMING,
                                                        PictureWidth, PictureHeight)
                                    : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
    } else {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        for (auto _ : state) {
            SDL_UpdateTexture(texture, nullptr, Picture().data(), PictureWidth * 4);
            int width = 0, height = 0;
            SDL_GetRendererOutputSize(renderer, &width, &height);
            PictureRect fit = FitPicture(width, height, PictureWidth, PictureHeight);
            SDL_Rect to = {fit.x, fit.y, fit.width, fit.height};
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, &to);
            SDL_RenderPresent(renderer);
        }
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

constexpr int Repetitions = 9;

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!BackendHasService("display")) {
        std::fprintf(stderr, "present_bench: no video driver\n");
        return 1;
    }
    SdlSetWindowed(true);
    BackendShowWindow("", true);
    for (const Output& output : Outputs) {
        std::string scale = output.scale;
        for (benchmark::internal::Benchmark* registered :
             {benchmark::RegisterBenchmark(("Sharp/" + scale).c_str(), Ours, output, false),
              benchmark::RegisterBenchmark(("WholeFactors/" + scale).c_str(), Ours, output, true),
              benchmark::RegisterBenchmark(("Nearest/" + scale).c_str(), Nearest, output)})
            registered->Unit(benchmark::kMicrosecond)
                ->Repetitions(Repetitions)
                ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& m = reporter.medians;
    std::printf("\nmedian times of one frame shown (us), on SDL's %s driver:\n",
                SDL_GetCurrentVideoDriver());
    for (const Output& output : Outputs) {
        std::string scale = output.scale;
        double sharp = m["Sharp/" + scale], whole = m["WholeFactors/" + scale],
               nearest = m["Nearest/" + scale];
        if (nearest <= 0) continue;
        std::printf("%4s x (%d x %d): sharp %.1f = %.2f x nearest %.1f; whole factors %.1f = "
                    "%.2f x\n",
                    output.scale, output.width, output.height, sharp, sharp / nearest, nearest,
                    whole, whole / nearest);
    }
    BackendCloseDown();
    return 0;
}

// The sprite store and the overlap test on the 800 x 600 x 32 mode: loading a 640 x 640 8-bit
// cell sheet and an 800 x 600 24-bit picture into 32-bit sprites, against the memory floor of
// writing the same sprite bytes (memcpy); and SpritesOverlap of two 32 x 32 cells of the sheet
// that touch only at their last pixel, against drawing one keyed cell. Prints the ratios of the
// medians at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/screen.h"
#include "display/sprite_draw.h"
#include "display/sprite_store.h"
#include "game/game_state.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "platform/system.h"
#include "bench/median_reporter.h"

namespace {

void PutU16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    PutU16(out, at, v & 0xFFFF);
    PutU16(out, at + 2, v >> 16);
}

std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t paletteSize) {
    size_t rowBytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    size_t offset = 54 + 4 * paletteSize;
    std::vector<uint8_t> image(offset + rowBytes * static_cast<size_t>(height), 0);
    image[0] = 'B';
    image[1] = 'M';
    PutU32(image, 10, static_cast<uint32_t>(offset));
    PutU32(image, 14, 40);
    PutU32(image, 18, static_cast<uint32_t>(width));
    PutU32(image, 22, static_cast<uint32_t>(height));
    PutU16(image, 26, 1);
    PutU16(image, 28, bits);
    for (uint32_t i = 0; i < 4 * paletteSize; ++i) image[54 + i] = static_cast<uint8_t>(i * 7);
    for (size_t i = offset; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 13 >> 3);
    return image;
}

const std::vector<uint8_t>& Sheet() {
    static const std::vector<uint8_t> sheet = Bmp(640, 640, 8, 256);
    return sheet;
}
const std::vector<uint8_t>& Picture() {
    static const std::vector<uint8_t> picture = Bmp(800, 600, 24, 0);
    return picture;
}

bool OpenTheScreen() {
    static bool open = [] {
        HeadlessReset();
        GameState.AppInstance = GetModuleHandleA(nullptr);
        GameState.AppHeap = HeapCreate(0, 4096, 0);
        return InitSpriteSystem() && OpenScreen(800, 600, 32, "NoName");
    }();
    return open;
}

void LoadSheet(benchmark::State& state) {
    OpenTheScreen();
    for (auto _ : state) benchmark::DoNotOptimize(LoadSprite(5, Sheet().data(), Sheet().size()));
}

void LoadPicture(benchmark::State& state) {
    OpenTheScreen();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadSprite(4, Picture().data(), Picture().size()));
}

// Writing the sprite's bytes and nothing else.
void SheetFloor(benchmark::State& state) {
    std::vector<uint8_t> from(640 * 640 * 4, 1), to(640 * 640 * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
}

void PictureFloor(benchmark::State& state) {
    std::vector<uint8_t> from(800 * 600 * 4, 1), to(800 * 600 * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
}

// A 64 x 32 sheet of two cells, transparent but for one pixel each: the left cell's last
// pixel (31, 31) and the right cell's first (0, 0). Sprite 6 shows the left cell, sprite 7 the
// right one. The left cell against itself at one place scans all 1024 pairs and finds the
// opaque pair last; the two cells placed corner to corner share that one pair.
void LoadCells() {
    OpenTheScreen();
    std::vector<uint8_t> cells = Bmp(64, 32, 24, 0);
    std::fill(cells.begin() + 54, cells.end(), 0);
    auto opaque = [&](int32_t x, int32_t y) {
        size_t at = 54 + static_cast<size_t>(31 - y) * 64 * 3 + static_cast<size_t>(x) * 3;
        cells[at] = cells[at + 1] = cells[at + 2] = 0xFF;
    };
    opaque(31, 31);
    opaque(32, 0);
    LoadSprite(6, cells.data(), cells.size());
    LoadSprite(7, cells.data(), cells.size());
    ClipSprite(6, 0, 0, 32, 32);
    ClipSprite(7, 32, 0, 32, 32);
}

void OverlapWholeCell(benchmark::State& state) {
    LoadCells();
    for (auto _ : state) benchmark::DoNotOptimize(SpritesOverlap(6, 100, 100, 6, 100, 100));
}

void OverlapCorner(benchmark::State& state) {
    LoadCells();
    for (auto _ : state) benchmark::DoNotOptimize(SpritesOverlap(6, 100, 100, 7, 131, 131));
}

void DrawKeyedCell(benchmark::State& state) {
    LoadCells();
    for (auto _ : state) DisplayTransparentSprite(6, 100, 100);
}

constexpr int Repetitions = 9;
BENCHMARK(LoadSheet)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
BENCHMARK(SheetFloor)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
BENCHMARK(LoadPicture)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
BENCHMARK(PictureFloor)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
BENCHMARK(OverlapWholeCell)->Unit(benchmark::kNanosecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
BENCHMARK(OverlapCorner)->Unit(benchmark::kNanosecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
BENCHMARK(DrawKeyedCell)->Unit(benchmark::kNanosecond)->Repetitions(Repetitions)->ReportAggregatesOnly(true);

}  // namespace

// The overlap test needs the same answer as the game expects of these cells.
int main(int argc, char** argv) {
    LoadCells();
    if (SpritesOverlap(6, 0, 0, 6, 0, 0) != 1 || SpritesOverlap(6, 0, 0, 7, 31, 31) != 1 ||
        SpritesOverlap(6, 0, 0, 7, 31, 30) != 0 || SpritesOverlap(6, 0, 0, 6, 1, 1) != 0) {
        std::fprintf(stderr, "sprite_bench: the cells do not touch as they should\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& m = reporter.medians;
    auto ratio = [&](const char* a, const char* b) {
        return m.count(a) && m.count(b) && m[b] > 0 ? m[a] / m[b] : 0.0;
    };
    std::printf("\nload 640 x 640 8-bit sheet: %.2f ms, %.2f x the memory floor\n",
                m["LoadSheet"], ratio("LoadSheet", "SheetFloor"));
    std::printf("load 800 x 600 24-bit picture: %.2f ms, %.2f x the memory floor\n",
                m["LoadPicture"], ratio("LoadPicture", "PictureFloor"));
    std::printf("overlap of two 32 x 32 cells, whole cell scanned: %.0f ns, %.2f x one keyed cell draw\n",
                m["OverlapWholeCell"], ratio("OverlapWholeCell", "DrawKeyedCell"));
    std::printf("overlap of two 32 x 32 cells, one corner pixel: %.0f ns, %.2f x one keyed cell draw\n",
                m["OverlapCorner"], ratio("OverlapCorner", "DrawKeyedCell"));
    return 0;
}

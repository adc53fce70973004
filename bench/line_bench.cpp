// How fast the rasteriser fills a plain 640 x 480 block: CScreen::DrawLine for
// long lines of each of its four loops, in pixels per nanosecond, and
// CScreen::Clear against memset of the same bytes. No window is involved: the
// block is set up by hand, as drawing code never needs SDL.
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstring>
#include <vector>

#include "render/screen.h"
#include "tests/support/block_screen.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A screen over a block owned here; nothing below presents.
struct CBlock {
    CBlock()
        : storage(static_cast<std::size_t>(kWidth) * kHeight),
          target(ScreenOverBlock(storage.data(), kWidth, kHeight))
    {
    }

    size_t Bytes() const { return storage.size() * sizeof(CColor); }

    std::vector<CColor> storage;  // before target, which points into it
    CScreen target;
};

struct Line {
    int x0, y0, x1, y1;
    int pixels;  // max(|dx|, |dy|) + 1
};

// Each line runs corner to corner or edge to edge, so it is as long as its
// kind can be in the block.
constexpr Line kHorizontal{0, 240, 639, 240, 640};
constexpr Line kVertical{320, 0, 320, 479, 480};
constexpr Line kXMajor{0, 0, 639, 479, 640};
constexpr Line kYMajor{0, 0, 319, 479, 480};

void DrawLine(benchmark::State& state, Line line)
{
    CBlock block;
    const CColor white(255, 255, 255, 255);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
        block.target.DrawLine(line.x0, line.y0, line.x1, line.y1, white);
        // The stores must land in memory on every pass, not once for all.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(block.target.pixels);
    // Items are pixels: the items_per_second column in G/s reads as pixels per
    // nanosecond. scripts/bench prints it under that name.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * line.pixels);
    state.SetLabel("pixels");
}

BENCHMARK_CAPTURE(DrawLine, Horizontal, kHorizontal);
BENCHMARK_CAPTURE(DrawLine, Vertical, kVertical);
BENCHMARK_CAPTURE(DrawLine, XMajor, kXMajor);
BENCHMARK_CAPTURE(DrawLine, YMajor, kYMajor);

void Clear(benchmark::State& state)
{
    CBlock block;
    const CColor black(0, 0, 0, 255);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
        block.target.Clear(black);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.Bytes()));
}
BENCHMARK(Clear);

// The floor for Clear: the C library's fill of the same 1,228,800 bytes. Its
// byte value is 0, which stands for any colour whose four bytes are equal.
void Memset(benchmark::State& state)
{
    CBlock block;
    void* bytes = block.target.pixels;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
        // Without this the compiler may see that nothing reads the block.
        benchmark::DoNotOptimize(bytes);
        std::memset(bytes, 0, block.Bytes());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.Bytes()));
}
BENCHMARK(Memset);

}  // namespace

BENCHMARK_MAIN();

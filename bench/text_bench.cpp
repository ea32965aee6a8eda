// bench/text_bench.cpp
// Laying out a full dialog page, one frame's Show of a laid-out page, and a
// fade that moves the opacity by less than 1 or by 1 per frame.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <string>

#include "BenchWindow.h"
#include "scene/Text.h"

namespace {

// Cells shaped like the game's font (41 px lines, letters 14 to 24 px wide)
// on an image of its size; the layout needs no texture.
void UseGameSizedCells() {
    for (int c = 0; c < 256; c++) Text::fontRects[c] = Rect{(c % 40) * 25, (c / 40) * 43, 14 + c % 11, 41};
    Text::fontRects[13].w = 0;
    font.imageWidth = 1024;
    font.imageHeight = 217;
}

// A page of 1000 letters: words of 2 to 9 letters, blanks, two colour codes.
std::string Page() {
    std::string page;
    int word = 0;
    while (page.size() < 1000) {
        for (int k = 0; k < 2 + word % 8 && page.size() < 1000; k++)
            page += (char)('a' + (word * 7 + k) % 26);
        page += ' ';
        word++;
    }
    page.resize(1000);
    page.insert(200, "\002900");
    page.insert(300, "\002");
    return page;
}

Text DialogBox() {
    Text t;
    t.x = 20;
    t.y = 340;
    t.w = 760;
    t.h = 130;
    t.EnableShadow(true);
    return t;
}

void BM_LayoutPage(benchmark::State& state) {
    UseGameSizedCells();
    Text t = DialogBox();
    t.text = Page();
    for (auto _ : state) {
        t.Update();
        benchmark::DoNotOptimize(t.vertices.data());
    }
    state.counters["letters"] = t.letterCount;
    state.counters["lines"] = t.realH / 20;
}
BENCHMARK(BM_LayoutPage)->Unit(benchmark::kMicrosecond);

// One frame of a page that is fully revealed: the two strips only (the
// time to hand them to the driver). A layout inside Show would pick the
// changed cell up; allocations kept by Show would grow the heap's in-use bytes.
void BM_ShowPage(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window (run under a display or xvfb-run)");
        return;
    }
    UseGameSizedCells();
    Text t = DialogBox();
    t.SetText(Page(), false);
    t.SetReady();
    const float firstRight = t.vertices[4];
    Text::fontRects[(unsigned char)t.text[0]].w += 10;
    t.Show();
    glFinish();
    size_t inUse = mallinfo2().uordblks;
    for (auto _ : state) {
        t.Show();
        // The driver queues the strips; let it finish outside the timing, so
        // that its queue does not count as our heap.
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    long growth = (long)mallinfo2().uordblks - (long)inUse;
    if (t.vertices[4] != firstRight) state.SkipWithError("Show laid the text out");
    state.counters["heap_growth_bytes"] = (double)growth;
    Text::fontRects[(unsigned char)t.text[0]].w -= 10;
}
BENCHMARK(BM_ShowPage)->Unit(benchmark::kMicrosecond);

// The dialog text fading with its panel: each frame moves the opacity by
// `step`. Steps below 1 accumulate nowhere, so they never lay out.
void BM_FadeStep(benchmark::State& state) {
    UseGameSizedCells();
    Text t = DialogBox();
    t.SetText(Page(), false);
    const float step = state.range(0) / 100.0f;
    long layouts = 0;
    for (auto _ : state) {
        float before = t.alpha;
        t.SetAlpha(t.alpha > 1 ? t.alpha - step : 255);
        layouts += t.alpha != before;
    }
    state.counters["layouts_per_call"] = benchmark::Counter((double)layouts / state.iterations());
}
BENCHMARK(BM_FadeStep)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

// bench/background_bench.cpp
// The per-frame cost of the picture layers' fade step, and of a whole
// background cross-fade at 60 frames a second.
#include <benchmark/benchmark.h>

#include "scene/background.h"

static void BM_LayerUpdate(benchmark::State& state) {
    Picture layer;
    for (int i = 0; i < state.range(0); i++) layer.addColor(0, 0, 0, 1, 0, 0, 0, 255, 8, 8, 255, 0);
    delta = 1 / 60.0f;
    for (auto _ : state) {
        for (Picture::Item* item : layer.items) item->alpha = 0;
        layer.update();
    }
    delta = 0;
    layer.clear();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayerUpdate)->Arg(3)->Arg(100);

static void BM_BackgroundCrossFade(benchmark::State& state) {
    Background bg;
    bg.addBg(0, 0, 0, 255);
    bg.flush();
    delta = 1 / 60.0f;
    for (auto _ : state) {
        bg.addBg(255, 255, 255, 255);
        while (bg.items.size() > 1) bg.update();
    }
    delta = 0;
    bg.clear();
}
BENCHMARK(BM_BackgroundCrossFade);

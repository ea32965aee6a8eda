// bench/emitter_bench.cpp
// One update of a full emitter of 10 000 live particles, and one print of
// them on a real OpenGL context (under Xvfb when there is no display).
// Both count the heap allocations made by their calls: an update of a full
// emitter makes none, and a print none per particle. Built as a program of
// its own, so that its counting operator new stands alone.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SOIL/SOIL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "scene/Emitter.h"
#include "support/TempDataDir.h"

// Every allocation of our own code and of the standard containers.
static std::atomic<long> allocations{0};
__attribute__((noinline)) void* operator new(size_t size) {
    allocations++;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

const unsigned kParticles = 10000;

// A full emitter: the particles spread over the screen and its band, lives
// long enough that none expires during the run, so none is born either.
void Fill(Emitter& e) {
    for (unsigned i = 0; i < kParticles; i++)
        e.particles.push_back(Particle{(float)(i % 1600) - 400, (float)(i % 512) - 32, 0, 1, 1e9f});
}

void BM_UpdateFull(benchmark::State& state) {
    Emitter e(kParticles);
    Fill(e);
    delta = 1 / 60.0f;
    long before = allocations;
    for (auto _ : state) e.update();
    long made = allocations - before;
    delta = 0;
    state.counters["particles"] = (double)e.particles.size();
    state.counters["allocs/update"] = (double)made / state.iterations();
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_UpdateFull)->Unit(benchmark::kMicrosecond);

bool OpenWindow() {
    static bool open = false;
    if (open) return true;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(1000, 600, 0, SDL_OPENGL)) return false;
    open = engine.Init();
    printf("\n");
    return open;
}

// A spark image of 8x8, loaded from a data directory of its own.
Surface LoadSpark() {
    TempDataDir dir;
    std::vector<unsigned char> pixels(8 * 8 * 4, 200);
    SOIL_save_image("data/spark.tga", SOIL_SAVE_TYPE_TGA, 8, 8, 4, pixels.data());
    return engine.LoadIMG("spark.tga");
}

// The driver's work is finished outside the measured time.
void BM_PrintFull(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window (run under a display or xvfb-run)");
        return;
    }
    Emitter e(kParticles);
    e.srf = LoadSpark();
    Fill(e);
    e.print();
    glFinish();
    long before = allocations;
    for (auto _ : state) {
        e.print();
        state.PauseTiming();
        glFinish();
        engine.Clear();
        state.ResumeTiming();
    }
    long made = allocations - before;
    state.counters["allocs/print"] = (double)made / state.iterations();
    state.counters["allocs/particle"] = (double)made / ((double)state.iterations() * kParticles);
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PrintFull)->Unit(benchmark::kMicrosecond);

}  // namespace

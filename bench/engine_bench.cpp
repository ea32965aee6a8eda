// bench/engine_bench.cpp
// What the engine's drawing calls and a cached image load cost, on a real
// OpenGL context (run under Xvfb when there is no display). Each benchmark
// also counts, per call, the heap allocations (ours and the libraries'), the texture binds and the
// files opened, by standing in front of malloc, glBindTexture and fopen.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SOIL/SOIL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {
long allocations = 0;
long libraryAllocations = 0;
long binds = 0;
long opens = 0;
}  // namespace

// Every heap allocation of the process goes through malloc, operator new
// included. Those called from the program's own code (ours, the standard
// containers' and the benchmark's) are told apart from the libraries' (the
// GL driver's) by where the call came from.
extern "C" char __executable_start, etext;
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
    char* caller = (char*)__builtin_return_address(0);
    if (caller >= &__executable_start && caller < &etext) {
        allocations++;
    } else {
        libraryAllocations++;
    }
    return __libc_malloc(size);
}

extern "C" void glBindTexture(GLenum target, GLuint texture) {
    static auto real = (void (*)(GLenum, GLuint))dlsym(RTLD_NEXT, "glBindTexture");
    binds++;
    real(target, texture);
}

extern "C" FILE* fopen(const char* path, const char* mode) {
    static auto real = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
    opens++;
    return real(path, mode);
}

namespace {

// Counts what happens between its construction and Report, per call.
struct Tally {
    long allocations0 = allocations, libraryAllocations0 = libraryAllocations, binds0 = binds, opens0 = opens;
    void Report(benchmark::State& state, double callsPerIteration = 1) {
        double calls = (double)state.iterations() * callsPerIteration;
        state.counters["allocs/call"] = (double)(allocations - allocations0) / calls;
        state.counters["lib_allocs/call"] = (double)(libraryAllocations - libraryAllocations0) / calls;
        state.counters["binds/call"] = (double)(binds - binds0) / calls;
        state.counters["fopens/call"] = (double)(opens - opens0) / calls;
    }
};

// One window and one data directory for the whole run, with two 125x125
// sprite-sized images.
void Open() {
    static bool open = false;
    if (open) return;
    open = true;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(1000, 600, 0, SDL_OPENGL) || !engine.Init()) {
        fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
        exit(1);
    }
    printf("\n");
    char pattern[] = "/tmp/mervala-bench-XXXXXX";
    std::filesystem::current_path(mkdtemp(pattern));
    std::filesystem::create_directory("data");
    std::vector<unsigned char> pixels(125 * 125 * 4, 200);
    SOIL_save_image("data/sprite_a.tga", SOIL_SAVE_TYPE_TGA, 125, 125, 4, pixels.data());
    SOIL_save_image("data/sprite_b.tga", SOIL_SAVE_TYPE_TGA, 125, 125, 4, pixels.data());
}

Surface Sprite(const char* name) {
    Open();
    Surface s = engine.LoadIMG(name);
    if (s.texture == 0) exit(1);
    return s;
}

// A repeated load of a cached name, with that many other names cached.
void BM_LoadCachedImage(benchmark::State& state) {
    Sprite("sprite_a.tga");
    for (long i = srfInfos.size(); i < state.range(0); i++)
        srfInfos["chars/filler_" + std::to_string(i) + ".png"];
    const std::string name = "sprite_a.tga";
    Tally tally;
    for (auto _ : state) benchmark::DoNotOptimize(engine.LoadIMG(name));
    tally.Report(state);
    srfInfos["sprite_a.tga"].refCount = 1;
}
BENCHMARK(BM_LoadCachedImage)->Arg(1)->Arg(256);

void BM_BlitSameTexture(benchmark::State& state) {
    Surface s = Sprite("sprite_a.tga");
    Tally tally;
    for (auto _ : state) engine.Blit(s, 100, 100, -1, -1);
    tally.Report(state);
    glFinish();
}
BENCHMARK(BM_BlitSameTexture);

void BM_BlitAlternatingTextures(benchmark::State& state) {
    Surface a = Sprite("sprite_a.tga");
    Surface b = Sprite("sprite_b.tga");
    Tally tally;
    for (auto _ : state) {
        engine.Blit(a, 100, 100, -1, -1);
        engine.Blit(b, 300, 100, -1, -1);
    }
    tally.Report(state, 2);
    glFinish();
}
BENCHMARK(BM_BlitAlternatingTextures);

void BM_BlitSourceRectangle(benchmark::State& state) {
    Surface s = Sprite("sprite_a.tga");
    Tally tally;
    for (auto _ : state) engine.Blit(s, 10, 20, 64, 32, 100, 100, -1, -1);
    tally.Report(state);
    glFinish();
}
BENCHMARK(BM_BlitSourceRectangle);

void BM_BlitFilledRectangle(benchmark::State& state) {
    Open();
    Tally tally;
    for (auto _ : state) engine.Blit(100, 100, 200, 50, 0, 0, 0, (char)128);
    tally.Report(state);
    glFinish();
}
BENCHMARK(BM_BlitFilledRectangle);

// A frame's worth of sprites, drawn to the end: 200 quads of 125x125 and
// glFinish, so that the rasteriser's work is counted too.
void BM_FrameOf200Sprites(benchmark::State& state) {
    Surface s = Sprite("sprite_a.tga");
    Tally tally;
    for (auto _ : state) {
        for (int i = 0; i < 200; i++) engine.Blit(s, i * 3, i, -1, -1);
        glFinish();
    }
    tally.Report(state, 200);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FrameOf200Sprites)->Unit(benchmark::kMillisecond);

// A line of n glyphs, 8x16 each, in one strip as the text box lays it out.
struct GlyphStrip {
    std::vector<float> vertices, texCoords;
    std::vector<char> colours;
    explicit GlyphStrip(int n) {
        for (int i = 0; i < n; i++) {
            float l = i * 8.0f, r = l + 8;
            vertices.insert(vertices.end(), {l, 0, l, 16, r, 0, r, 16});
            texCoords.insert(texCoords.end(), {0, 0, 0, 0.1f, 0.1f, 0, 0.1f, 0.1f});
        }
        colours.assign(vertices.size() * 2, (char)255);
    }
    int count() const { return (int)vertices.size() / 2; }
};

void BM_BlitArrayPlain(benchmark::State& state) {
    Surface s = Sprite("sprite_a.tga");
    GlyphStrip strip((int)state.range(0));
    Tally tally;
    for (auto _ : state)
        engine.BlitArray(s, 100, 100, strip.vertices.data(), strip.texCoords.data(), strip.count());
    tally.Report(state);
    glFinish();
}
BENCHMARK(BM_BlitArrayPlain)->Arg(1)->Arg(64);

void BM_BlitArrayColoured(benchmark::State& state) {
    Surface s = Sprite("sprite_a.tga");
    GlyphStrip strip((int)state.range(0));
    Tally tally;
    for (auto _ : state)
        engine.BlitArray(s, 100, 100, strip.vertices.data(), strip.texCoords.data(), strip.colours.data(),
                         strip.count());
    tally.Report(state);
    glFinish();
}
BENCHMARK(BM_BlitArrayColoured)->Arg(1)->Arg(64);

}  // namespace

// bench/sound_bench.cpp
// One frame of the sound module with sixteen effects and three musics
// playing on a silent device that mixes in real time, at 60 frames a second.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Engine.h"
#include "platform/Sound.h"
#include "support/Tone.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string benchRoot;

void RemoveBenchRoot() {
    std::error_code ignored;
    fs::remove_all(benchRoot, ignored);
}

// Sixteen effects and three musics (the current one and two fading out
// slowly enough to last the whole run), in a fresh data directory. The
// musics are WAV files, whose decoding costs next to nothing, or compressed.
void StartEverything(bool compressedMusic) {
    if (benchRoot.empty()) {
        SelectNullOutput();
        char pattern[] = "/tmp/mervala-bench-XXXXXX";
        benchRoot = mkdtemp(pattern);
        std::string& root = benchRoot;
        atexit(RemoveBenchRoot);
        fs::create_directories(root + "/data/sound");
        fs::create_directories(root + "/data/music");
        fs::current_path(root);
        WriteTone("data/sound/effect.wav", {440, 0, 20.0, 1, 0.2});
        for (const char* m : {"a.ogg", "b.mp3", "c.flac", "a.wav", "b.wav", "c.wav"}) {
            WriteTone(std::string("data/music/") + m, {330, 550, 20.0, 2, 0.2});
        }
        Sound::init();
    }
    Sound::musics.clear();
    for (Sound::Effect& e : Sound::channels) e = Sound::Effect();
    for (int i = 0; i < Sound::CHANNEL_COUNT; i++) Sound::playSound(-1, "effect.wav", 50, (i - 8) / 8.0f);
    const char* compressed[] = {"a.ogg", "b.mp3", "c.flac"};
    const char* plain[] = {"a.wav", "b.wav", "c.wav"};
    for (const char* m : compressedMusic ? compressed : plain) Sound::playMusic(m, 100, 0.0f);
    for (Sound::Effect& m : Sound::musics) m.volume = 1000.0f;  // the older ones stay for the run
    for (Sound::Effect& e : Sound::channels)
        e.volumeTarget = 0.2f, e.panTarget = -e.pan, e.pitchTarget = 1.5f;
    delta = 0.0f;
    Sound::update();
}

// The processor time of this thread alone: the machine may be busy with
// other work, and the mixer's own thread is not the frame's cost.
double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Real frames: each update follows 1/60 s after the last, and its queues
// need what the mixer has played since.
void BM_SoundUpdateAt60Fps(benchmark::State& state) {
    StartEverything(state.range(0) != 0);
    Clock::time_point next = Clock::now();
    for (auto _ : state) {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        double begin = ThreadSeconds();
        delta = 1.0f / 60;
        Sound::update();
        state.SetIterationTime(ThreadSeconds() - begin);
    }
    state.counters["streams"] = Sound::CHANNEL_COUNT + double(Sound::musics.size());
}
BENCHMARK(BM_SoundUpdateAt60Fps)
    ->ArgName("compressedMusic")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// The same frame with every queue full: the fades and what they hand to
// the streams, without decoding.
void BM_SoundUpdateWithFullQueues(benchmark::State& state) {
    StartEverything(false);
    for (auto _ : state) {
        delta = 1.0f / 60;
        Sound::update();
    }
}
BENCHMARK(BM_SoundUpdateWithFullQueues)->Unit(benchmark::kMicrosecond);

}  // namespace

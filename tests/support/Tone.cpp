// tests/support/Tone.cpp
#include "support/Tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Sound.h"

namespace {

// The samples of one channel over [from, from + seconds), clipped to the file.
std::vector<double> span(const Recording& r, int channel, double from, double seconds) {
    // Counts frames, not samples. For example, at rate 44100, from 0.5 and seconds 0.1 give first
    // 22050 and last 26460, so 4410 samples.
    long total = long(r.samples.size() / r.channels);
    long first = std::clamp(std::lround(from * r.rate), 0L, total);
    // Clamping last to no less than first makes a negative length, or a span past the end, yield
    // an empty vector.
    long last = std::clamp(std::lround((from + seconds) * r.rate), first, total);
    std::vector<double> out;
    out.reserve(last - first);
    for (long i = first; i < last; i++) out.push_back(r.samples[i * r.channels + channel]);
    return out;
}

// Goertzel: the amplitude of the sine of frequency f in x.
double sineAmplitude(const std::vector<double>& x, int rate, double f) {
    if (x.empty()) return 0.0;
    // The Goertzel recurrence coefficient for frequency f at this sample rate.
    double coeff = 2 * std::cos(2 * M_PI * f / rate);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude of the bin. max() keeps a tiny negative rounding result out of sqrt.
    // The 2/N scale makes a sine of amplitude A, filling the span, measure about A.
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / x.size();
}

}  // namespace

bool ReadRecording(const std::string& path, Recording& out) {
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return false;
    out.rate = info.samplerate;
    out.channels = info.channels;
    out.samples.assign(info.frames * info.channels, 0.0f);
    sf_count_t got = sf_readf_float(file, out.samples.data(), info.frames);
    // Trims to the frames actually read; a negative read count is taken as 0 frames.
    out.samples.resize(std::max<sf_count_t>(got, 0) * info.channels);
    sf_close(file);
    return out.channels > 0;
}

double Rms(const Recording& r, int channel, double from, double seconds) {
    std::vector<double> x = span(r, channel, from, seconds);
    if (x.empty()) return 0.0;
    double sum = 0;
    for (double v : x) sum += v * v;
    return std::sqrt(sum / x.size());
}

double ToneLevel(const Recording& r, int channel, double from, double seconds, double frequency) {
    return sineAmplitude(span(r, channel, from, seconds), r.rate, frequency);
}

double DominantFrequency(const Recording& r, int channel, double from, double seconds) {
    std::vector<double> x = span(r, channel, from, seconds);
    auto strongest = [&](double low, double high, double step) {
        double best = low, bestLevel = -1;
        for (double f = low; f <= high; f += step) {
            double level = sineAmplitude(x, r.rate, f);
            if (level > bestLevel) bestLevel = level, best = f;
        }
        return best;
    };
    // A coarse search in 5 Hz steps, about 1600 Goertzel passes, then a fine search in 0.25 Hz
    // steps within 5 Hz of the best coarse value. A 441 Hz tone is first placed at a nearby
    // multiple of 5, then refined.
    double coarse = strongest(20, 8000, 5);
    return strongest(coarse - 5, coarse + 5, 0.25);
}

double Onset(const Recording& r, double level) {
    for (size_t i = 0; i < r.samples.size(); i++) {
        // Integer division turns the interleaved sample index into a frame index, so a loud sample
        // in any channel counts. For example, stereo sample 88201 at 44100 Hz gives frame 44100,
        // which is 1.0 s.
        if (std::fabs(r.samples[i]) > level) return double(i / r.channels) / r.rate;
    }
    return -1.0;
}

namespace {

// The process id in the name keeps test processes running side by side from sharing one mix file.
std::string MixPath() { return "/tmp/mervala-mix-" + std::to_string(getpid()) + ".wav"; }

void RemoveMixFiles() {
    std::error_code ignored;
    std::filesystem::remove(MixPath(), ignored);
    if (const char* conf = getenv("ALSOFT_CONF")) std::filesystem::remove(conf, ignored);
}

}  // namespace

const std::string& WaveOutputPath() {
    // The static local is initialised on the first call only, so the output is selected and the
    // cleanup is registered once per process.
    static const std::string path = [] {
        SelectWaveOutput(MixPath());
        atexit(RemoveMixFiles);
        return MixPath();
    }();
    return path;
}

bool OpenWaveSound(std::string& log) {
    // Called for its side effect: the wave output must be chosen before Sound::init opens a
    // device.
    WaveOutputPath();
    std::filesystem::create_directories("data/sound");
    std::filesystem::create_directories("data/music");
    // Whatever Sound::init prints to stdout is captured into log instead of the test output.
    testing::internal::CaptureStdout();
    bool opened = Sound::init();
    log = testing::internal::GetCapturedStdout();
    return opened;
}

void CloseSound() {
    Sound::musics.clear();
    for (Sound::Effect& e : Sound::channels) e = Sound::Effect();
    Sound::dev.reset();
}

void RunRealFrames(double seconds, void (*frame)(float delta)) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now(), last = start;
    // The loop tests last - start, so it ends after the first frame whose time reaches seconds.
    // Each later frame gets the real time since the previous one, which is never below 0.01 s.
    frame(0.0f);
    while (std::chrono::duration<double>(last - start).count() < seconds) {
        Clock::time_point now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        if (elapsed < 0.01) {
            // Waiting for the next frame as a display would: spinning here
            // starves the mixer threads of tests running side by side.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        frame(float(elapsed));
        last = now;
    }
}

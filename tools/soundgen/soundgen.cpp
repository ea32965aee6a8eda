// tools/soundgen/soundgen.cpp
// Synthesises the game's music and sound effects and writes them with
// libsndfile under the data directory: two music loops (night and dawn)
// that repeat without a seam, and the effects of the opening story (waves,
// footsteps on planks, a ship's bell, a ship's horn). Everything is mono, so
// that the effects can be panned. Noise comes from a seeded generator, so
// every run writes the same sounds; the Ogg files still differ in their
// bytes from run to run, since each stream gets a random serial number.
//
// usage: soundgen DATA_DIR
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const int MUSIC_RATE = 44100;
const int EFFECT_RATE = 22050;

struct Noise {
    uint32_t state = 0x9E3779B9u;
    double next() {  // in [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 8) / 8388608.0 - 1.0;
    }
};

struct Track {
    int rate;
    std::vector<float> samples;
    bool loop;  // notes past the end wrap round to the start
    Track(int rate, double seconds, bool loop)
        : rate(rate), samples(size_t(seconds * rate), 0.f), loop(loop) {}
    void add(long i, double v) {
        long n = (long)samples.size();
        if (loop) i = ((i % n) + n) % n;
        if (i >= 0 && i < n) samples[i] += float(v);
    }
};

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A plucked, bell-like note: a few harmonics that die away, the upper ones
// faster.
void Pluck(Track& t, double at, int note, double level, double decay) {
    double f = Midi(note);
    long start = long(at * t.rate), length = long(decay * 5 * t.rate);
    for (long i = 0; i < length; i++) {
        double s = double(i) / t.rate;
        double attack = std::min(1.0, s / 0.004);
        double v = std::sin(2 * M_PI * f * s) * std::exp(-s / decay) +
                   0.35 * std::sin(4 * M_PI * f * s) * std::exp(-s / (decay * 0.45)) +
                   0.12 * std::sin(6 * M_PI * f * s) * std::exp(-s / (decay * 0.25));
        t.add(start + i, level * attack * v);
    }
}

// A soft pad chord: slightly detuned sines that swell in and fade out.
void Pad(Track& t, double at, double length, const std::vector<int>& notes, double level) {
    long start = long(at * t.rate), n = long((length + 1.5) * t.rate);
    for (int note : notes) {
        double f = Midi(note);
        for (long i = 0; i < n; i++) {
            double s = double(i) / t.rate;
            double env = std::min(1.0, s / 0.9) * (s < length ? 1.0 : std::exp(-(s - length) / 0.5));
            double v = std::sin(2 * M_PI * f * s) + std::sin(2 * M_PI * f * 1.004 * s + 1.0) * 0.7 +
                       0.18 * std::sin(4 * M_PI * f * s);
            t.add(start + i, level * env * v / notes.size());
        }
    }
}

void Bass(Track& t, double at, double length, int note, double level) {
    double f = Midi(note);
    long start = long(at * t.rate), n = long((length + 0.4) * t.rate);
    for (long i = 0; i < n; i++) {
        double s = double(i) / t.rate;
        double env = std::min(1.0, s / 0.03) *
                     (s < length ? std::exp(-s / (length * 1.5)) : 0.5 * std::exp(-(s - length) / 0.12));
        t.add(start + i, level * env * (std::sin(2 * M_PI * f * s) + 0.2 * std::sin(4 * M_PI * f * s)));
    }
}

// A few feedback delays, run round the loop several times so that the tail
// of the end rings into the start.
void Echo(Track& t, double seconds, double feedback, double mix) {
    long d = long(seconds * t.rate), n = (long)t.samples.size();
    std::vector<float> dry = t.samples, wet(n, 0.f);
    int passes = t.loop ? 4 : 1;
    for (int pass = 0; pass < passes; pass++) {
        for (long i = 0; i < n; i++) {
            long j = i - d;
            double back = j >= 0 ? wet[j] : t.loop ? wet[j + n] : 0.0;
            wet[i] = float(dry[i] + feedback * back);
        }
    }
    for (long i = 0; i < n; i++) t.samples[i] = float(dry[i] * (1 - mix) + wet[i] * mix);
}

void Normalise(Track& t, double peak) {
    double top = 1e-9;
    for (float s : t.samples) top = std::max(top, (double)std::fabs(s));
    for (float& s : t.samples) s = float(s * peak / top);
}

void FadeEdges(Track& t, double in, double out) {
    long n = (long)t.samples.size();
    for (long i = 0; i < n; i++) {
        double s = double(i) / t.rate, left = double(n - i) / t.rate;
        t.samples[i] *= float(std::min({1.0, s / in, left / out}));
    }
}

bool Write(const Track& t, const std::string& dir, const std::string& name) {
    std::filesystem::path path = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info = {};
    info.samplerate = t.rate;
    info.channels = 1;
    bool ogg = path.extension() == ".ogg";
    info.format = ogg ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file) {
        fprintf(stderr, "soundgen: cannot write %s: %s\n", path.string().c_str(), sf_strerror(nullptr));
        return false;
    }
    if (ogg) {
        double quality = 0.35;
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    bool ok = true;
    long n = (long)t.samples.size();
    for (long at = 0; at < n && ok; at += 4096) {  // the Vorbis encoder wants pieces
        long count = std::min(4096L, n - at);
        ok = sf_writef_float(file, &t.samples[at], count) == count;
    }
    ok = sf_close(file) == 0 && ok;
    if (ok)
        printf("%s %.1f s\n", name.c_str(), double(n) / t.rate);
    else
        fprintf(stderr, "soundgen: writing %s failed\n", name.c_str());
    return ok;
}

// Night: A minor, slow, a pad under a sparse bell melody.
Track NightMusic() {
    const double beat = 60.0 / 66;
    const int bars = 8;
    Track t(MUSIC_RATE, bars * 4 * beat, true);
    const std::vector<std::vector<int>> chords = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62},
                                                  {57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}};
    const int roots[] = {45, 41, 36, 43, 45, 41, 38, 40};
    // one note a beat or a rest (0), two bars a phrase
    const int melody[] = {76, 0,  74, 72, 69, 0, 72, 0,  72, 0,  71, 67, 67, 0, 0,  0,
                          76, 79, 77, 76, 74, 0, 72, 74, 72, 71, 69, 0,  68, 0, 71, 0};
    for (int bar = 0; bar < bars; bar++) {
        Pad(t, bar * 4 * beat, 4 * beat, chords[bar], 0.32);
        Bass(t, bar * 4 * beat, 2.5 * beat, roots[bar], 0.22);
        Bass(t, (bar * 4 + 2.5) * beat, 1.5 * beat, roots[bar] + 7, 0.12);
    }
    for (int i = 0; i < 32; i++)
        if (melody[i]) Pluck(t, i * beat, melody[i], 0.2, 0.55);
    Echo(t, beat * 0.75, 0.38, 0.35);
    Normalise(t, 0.8);
    return t;
}

// Dawn: D major, brighter, eighth-note arpeggios and a warm pad.
Track DawnMusic() {
    const double beat = 60.0 / 84;
    const int bars = 8;
    Track t(MUSIC_RATE, bars * 4 * beat, true);
    const std::vector<std::vector<int>> chords = {{62, 66, 69}, {57, 61, 64}, {59, 62, 66}, {55, 59, 62},
                                                  {62, 66, 69}, {57, 61, 64}, {55, 59, 62}, {57, 61, 64}};
    const int roots[] = {38, 45, 47, 43, 38, 45, 43, 45};
    const int melody[] = {78, 76, 74, 76, 73, 0, 69, 0, 74, 76, 78, 81, 79, 0,  78, 76,
                          78, 76, 74, 76, 73, 0, 76, 0, 74, 73, 71, 74, 73, 69, 0,  0};
    for (int bar = 0; bar < bars; bar++) {
        Pad(t, bar * 4 * beat, 4 * beat, chords[bar], 0.22);
        Bass(t, bar * 4 * beat, 1.8 * beat, roots[bar], 0.22);
        Bass(t, (bar * 4 + 2) * beat, 1.8 * beat, roots[bar], 0.16);
        const std::vector<int>& c = chords[bar];
        const int order[] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int k = 0; k < 8; k++) Pluck(t, (bar * 4 + k * 0.5) * beat, c[order[k]] + 12, 0.09, 0.25);
    }
    for (int i = 0; i < 32; i++)
        if (melody[i]) Pluck(t, i * beat, melody[i], 0.2, 0.45);
    Echo(t, beat * 0.5, 0.3, 0.3);
    Normalise(t, 0.8);
    return t;
}

// Waves: noise through a slowly opening and closing low-pass, in swells.
Track Waves() {
    Track t(EFFECT_RATE, 6.0, false);
    Noise noise;
    double low = 0, lower = 0;
    for (size_t i = 0; i < t.samples.size(); i++) {
        double s = double(i) / t.rate;
        double swell = 0.25 + 0.75 * std::pow(std::sin(M_PI * s / 3.0), 2);
        double cut = 0.02 + 0.08 * swell;
        low += cut * (noise.next() - low);
        lower += 0.5 * cut * (low - lower);
        t.samples[i] = float(lower * swell);
    }
    Normalise(t, 0.7);
    FadeEdges(t, 0.6, 1.2);
    return t;
}

// Footsteps on planks: a hollow knock and a scuff for each step.
Track Steps() {
    Track t(EFFECT_RATE, 2.6, false);
    Noise noise;
    for (int step = 0; step < 5; step++) {
        double at = 0.1 + step * 0.48, level = step % 2 ? 0.8 : 1.0;
        long start = long(at * t.rate);
        double low = 0;
        for (long i = 0; i < long(0.18 * t.rate); i++) {
            double s = double(i) / t.rate;
            low += 0.25 * (noise.next() - low);
            double knock = std::sin(2 * M_PI * (115 - 120 * s) * s) * std::exp(-s / 0.035);
            t.add(start + i, level * (0.9 * knock + 0.6 * low * std::exp(-s / 0.05)));
        }
    }
    Normalise(t, 0.75);
    return t;
}

// A ship's bell struck twice: inharmonic partials with a long ring.
Track Bell() {
    Track t(EFFECT_RATE, 3.6, false);
    const double partials[][3] = {
        {1.0, 1.0, 1.6}, {2.76, 0.55, 0.9}, {5.40, 0.3, 0.5}, {8.93, 0.15, 0.3}, {0.5, 0.3, 2.0}};
    for (double at : {0.05, 0.6}) {
        long start = long(at * t.rate);
        for (long i = 0; i < long(3.0 * t.rate); i++) {
            double s = double(i) / t.rate, v = 0;
            for (const auto& p : partials)
                v += p[1] * std::sin(2 * M_PI * 660 * p[0] * s) * std::exp(-s / p[2]);
            t.add(start + i, std::min(1.0, s / 0.002) * v);
        }
    }
    Normalise(t, 0.7);
    FadeEdges(t, 0.001, 0.3);
    return t;
}

// A ship's horn far off: two low reeds a fifth apart, swelling and dying.
Track Horn() {
    Track t(EFFECT_RATE, 4.0, false);
    double low = 0;
    for (size_t i = 0; i < t.samples.size(); i++) {
        double s = double(i) / t.rate;
        double env = std::min(1.0, s / 0.5) * (s < 2.6 ? 1.0 : std::exp(-(s - 2.6) / 0.35));
        double vib = 1 + 0.004 * std::sin(2 * M_PI * 5 * s);
        double v = 0;
        for (int h = 1; h <= 8; h++)
            v += (std::sin(2 * M_PI * 98 * vib * h * s) + 0.6 * std::sin(2 * M_PI * 147 * vib * h * s)) / h;
        low += 0.12 * (v - low);
        t.samples[i] = float(env * low);
    }
    Echo(t, 0.23, 0.35, 0.3);
    Normalise(t, 0.7);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: soundgen DATA_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = Write(NightMusic(), dir, "music/noc.ogg");
    ok = Write(DawnMusic(), dir, "music/swit.ogg") && ok;
    ok = Write(Waves(), dir, "sound/fale.ogg") && ok;
    ok = Write(Steps(), dir, "sound/kroki.wav") && ok;
    ok = Write(Bell(), dir, "sound/dzwon.wav") && ok;
    ok = Write(Horn(), dir, "sound/syrena.ogg") && ok;
    return ok ? 0 : 1;
}

// tests/support/Tone.h
// Sound tests listen for real: they write short sine tones in the formats
// that the decoder reads, let OpenAL mix them into a WAV file, and measure
// that file. The tone writer and the output selection are inline so that
// the benchmarks can use them too.
#pragma once
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

struct Tone {
    double frequency = 440.0;
    double rightFrequency = 0.0;  // of the second channel; 0: the same as the first
    double seconds = 0.5;
    int channels = 1;
    double amplitude = 0.5;
    int rate = 44100;
};

// Writes the tone to path in the format its extension names: .wav, .ogg
// (Vorbis), .flac or .mp3. False when the file cannot be written.
inline bool WriteTone(const std::string& path, const Tone& tone) {
    std::string ext = path.substr(path.rfind('.') + 1);
    SF_INFO info = {};
    info.samplerate = tone.rate;
    info.channels = tone.channels;
    if (ext == "ogg")
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else if (ext == "flac")
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    else if (ext == "mp3")
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    else
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    long frames = std::lround(tone.seconds * tone.rate);
    std::vector<float> samples(frames * tone.channels);
    for (long i = 0; i < frames; i++) {
        for (int c = 0; c < tone.channels; c++) {
            double f = c == 1 && tone.rightFrequency > 0 ? tone.rightFrequency : tone.frequency;
            samples[i * tone.channels + c] = float(tone.amplitude * std::sin(2 * M_PI * f * i / tone.rate));
        }
    }
    // In pieces: the Vorbis encoder breaks on one long write.
    bool written = true;
    for (long at = 0; at < frames && written; at += 4096) {
        long n = std::min(4096L, frames - at);
        written = sf_writef_float(file, &samples[at * tone.channels], n) == n;
    }
    return sf_close(file) == 0 && written;
}

// Makes OpenAL Soft in this process mix into the WAV file at path, in real
// time. Only works before the first OpenAL call of the process; each device
// opened afterwards starts the file again and completes it when closed.
inline void SelectWaveOutput(const std::string& path) {
    std::string conf = "/tmp/mervala-alsoft-" + std::to_string(getpid()) + ".conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << path << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

// A silent OpenAL Soft device that mixes in real time, for the benchmarks.
inline void SelectNullOutput() { setenv("ALSOFT_DRIVERS", "null", 1); }

// A WAV file read back as interleaved float samples.
struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    double seconds() const { return channels ? double(samples.size()) / channels / rate : 0.0; }
};

// False when path cannot be read as sound.
bool ReadRecording(const std::string& path, Recording& out);
// Root mean square of one channel over [from, from + seconds).
double Rms(const Recording& r, int channel, double from, double seconds);
// Amplitude of the sine of the given frequency in one channel over the span.
double ToneLevel(const Recording& r, int channel, double from, double seconds, double frequency);
// The frequency (20 Hz to 8 kHz) with the strongest sine in the span.
double DominantFrequency(const Recording& r, int channel, double from, double seconds);
// The time of the first sample of any channel louder than level; -1 if none.
double Onset(const Recording& r, double level);

// The WAV file that this process's OpenAL output writes to; the first call
// selects that output, so make it before anything opens a device.
const std::string& WaveOutputPath();
// Opens the audio module on the wave output, with data/sound and data/music
// made under the working directory; log gets what the opening printed.
bool OpenWaveSound(std::string& log);
// Drops every music and effect and closes the device, for the next test.
void CloseSound();
// Runs frame(delta) at once with delta 0, then about every 10 ms of real time for the given seconds:
// the wave output mixes in real time, so streams need real frames.
void RunRealFrames(double seconds, void (*frame)(float delta));

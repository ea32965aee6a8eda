// tests/platform/audio_test.cpp
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDataDir.h"
#include "support/Tone.h"

namespace {

// Shared by the fixture and the helpers below. SetUp fills it and TearDown or listen() empties it.
// Pump is passed to RunRealFrames to update the device each frame, while Idle leaves it alone so
// queued sound can run out.
Audio::DevicePtr device;
void Pump(float) { device->update(); }
void Idle(float) {}

// Null when either the file gives no sample source or the device is null, as
// WhatHoldsNoSoundOpensNothing checks.
Audio::OutputStreamPtr Open(const std::string& path) {
    return Audio::OpenSound(device, Audio::OpenSampleSource(path));
}

// Each test opens the default device on the wave output.
class AudioOutput : public ::testing::Test {
protected:
    TempDataDir dir;
    // Filled only by listen(), from the wave file the closed device leaves.
    Recording mix;
    void SetUp() override {
        WaveOutputPath();
        device = Audio::OpenDevice();
        ASSERT_TRUE(device);
    }
    // The device is a global that outlives the fixture, so it is released here even when a test
    // stops before listen().
    void TearDown() override { device.reset(); }
    // Call with every stream released: closing the device completes the file.
    void listen() {
        device.reset();
        ASSERT_TRUE(ReadRecording(WaveOutputPath(), mix));
    }
};

// Every stream plays at once for 0.5 s, less than each 0.8 s tone, so all four must still be
// playing. The mix must then hold each frequency at level 0.2 on both sides, so the one-channel
// files must reach both sides too.
TEST_F(AudioOutput, EveryFormatDecodesWhilePlaying) {
    struct FormatCase {
        const char* file;
        int channels;
        double frequency;
    };
    const FormatCase cases[] = {{"a.wav", 1, 300}, {"b.ogg", 2, 500}, {"c.flac", 1, 700}, {"d.mp3", 2, 900}};
    std::vector<Audio::OutputStreamPtr> streams;
    for (const FormatCase& c : cases) {
        ASSERT_TRUE(WriteTone(c.file, {c.frequency, 0, 0.8, c.channels, 0.2, 22050}));
        Audio::SampleSourcePtr source = Audio::OpenSampleSource(c.file);
        ASSERT_TRUE(source) << c.file;
        EXPECT_EQ(source->channels, c.channels) << c.file;
        EXPECT_EQ(source->rate, 22050) << c.file;
        streams.push_back(Audio::OpenSound(device, source));
        ASSERT_TRUE(streams.back()) << c.file;
        streams.back()->play();
    }
    RunRealFrames(0.5, Pump);
    for (Audio::OutputStreamPtr& s : streams) EXPECT_TRUE(s->isPlaying());
    // listen() needs every stream released first.
    streams.clear();
    listen();
    double start = Onset(mix, 0.01);
    for (const FormatCase& c : cases) {
        for (int side = 0; side < 2; side++) {
            EXPECT_NEAR(ToneLevel(mix, side, start + 0.1, 0.2, c.frequency), 0.2, 0.01) << c.file;
        }
    }
}

// A missing file, an empty one, one with only a tag line and a directory must each give no source.
// A null source or a null device must each give no stream.
TEST_F(AudioOutput, WhatHoldsNoSoundOpensNothing) {
    std::ofstream("empty.wav");
    std::ofstream("text.mp3") << "ID3 but nothing after it\n";
    std::filesystem::create_directory("folder.ogg");
    for (const char* file : {"missing.wav", "empty.wav", "text.mp3", "folder.ogg"}) {
        EXPECT_FALSE(Audio::OpenSampleSource(file)) << file;
    }
    // A good file, so the null-device case below fails only for the device.
    ASSERT_TRUE(WriteTone("a.wav", {}));
    EXPECT_FALSE(Audio::OpenSound(device, nullptr));
    EXPECT_FALSE(Audio::OpenSound(nullptr, Audio::OpenSampleSource("a.wav")));
}

// once lasts 0.15 s and stops by itself within the 0.6 s of frames. round would stop at the same
// point, so its tone heard at 0.32 s shows it started over.
TEST_F(AudioOutput, AStreamEndsOnItsOwnUnlessItRepeats) {
    ASSERT_TRUE(WriteTone("once.wav", {440, 0, 0.15, 1, 0.2}));
    ASSERT_TRUE(WriteTone("round.wav", {880, 0, 0.15, 1, 0.2}));
    Audio::OutputStreamPtr once = Open("once.wav"), round = Open("round.wav");
    round->setRepeat(true);
    once->play();
    round->play();
    EXPECT_TRUE(once->isPlaying());
    RunRealFrames(0.6, Pump);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(round->isPlaying());
    once.reset();
    round.reset();
    listen();
    double start = Onset(mix, 0.01);
    EXPECT_LT(ToneLevel(mix, 0, start + 0.25, 0.2, 440), 0.001);
    EXPECT_NEAR(ToneLevel(mix, 0, start + 0.32, 0.1, 880), 0.2, 0.02);
}

TEST_F(AudioOutput, StopKeepsThePlaceAndResetGoesBackToTheStart) {
    ASSERT_TRUE(WriteTone("paused.wav", {440, 0, 0.6, 1, 0.2}));
    ASSERT_TRUE(WriteTone("rewound.wav", {880, 0, 0.4, 1, 0.2}));
    Audio::OutputStreamPtr paused = Open("paused.wav"), rewound = Open("rewound.wav");
    paused->play();
    rewound->play();
    RunRealFrames(0.2, Pump);
    paused->stop();
    EXPECT_FALSE(paused->isPlaying());
    // Called while still playing: the tone starts again from its beginning and keeps playing.
    rewound->reset();
    RunRealFrames(0.3, Pump);
    paused->play();
    RunRealFrames(0.7, Pump);
    EXPECT_FALSE(paused->isPlaying());
    EXPECT_FALSE(rewound->isPlaying());
    paused.reset();
    rewound.reset();
    listen();
    double start = Onset(mix, 0.01);
    // Paused at 0.2 s, on again at 0.5 s for the 0.4 s that were left.
    EXPECT_LT(ToneLevel(mix, 0, start + 0.28, 0.15, 440), 0.001);
    EXPECT_NEAR(ToneLevel(mix, 0, start + 0.6, 0.15, 440), 0.2, 0.01);
    EXPECT_LT(ToneLevel(mix, 0, start + 1.05, 0.1, 440), 0.001);
    // Rewound at 0.2 s, so heard until 0.6 s instead of 0.4 s.
    EXPECT_NEAR(ToneLevel(mix, 0, start + 0.42, 0.1, 880), 0.2, 0.01);
    EXPECT_LT(ToneLevel(mix, 0, start + 0.7, 0.15, 880), 0.001);
}

// Updates stop for 0.6 s after 0.1 s of play. The stream must still count as playing, and after
// updates resume the tone is heard again at 1.0 s, inside its 1.5 s.
TEST_F(AudioOutput, AQueueThatRanDryGoesOnWithTheNextUpdate) {
    ASSERT_TRUE(WriteTone("long.wav", {440, 0, 1.5, 1, 0.2}));
    Audio::OutputStreamPtr s = Open("long.wav");
    s->play();
    RunRealFrames(0.1, Pump);
    RunRealFrames(0.6, Idle);  // a frame far longer than the queue
    EXPECT_TRUE(s->isPlaying());
    RunRealFrames(0.45, Pump);
    EXPECT_TRUE(s->isPlaying());
    s.reset();
    listen();
    double start = Onset(mix, 0.01);
    EXPECT_NEAR(ToneLevel(mix, 0, start + 1.0, 0.1, 440), 0.2, 0.01);
}

TEST_F(AudioOutput, ReleasingTheLastReferenceEndsTheSound) {
    ASSERT_TRUE(WriteTone("long.wav", {440, 0, 1.5, 1, 0.2}));
    Audio::OutputStreamPtr s = Open("long.wav");
    // A second reference, so resetting s at 0.1 s keeps the sound going until holder goes at 0.2
    // s. From 0.3 s the mix must be silent.
    Audio::OutputStreamPtr holder = s;
    s->play();
    RunRealFrames(0.1, Pump);
    s.reset();
    RunRealFrames(0.1, Pump);
    holder.reset();
    RunRealFrames(0.3, Pump);
    listen();
    double start = Onset(mix, 0.01);
    EXPECT_NEAR(ToneLevel(mix, 0, start + 0.12, 0.05, 440), 0.2, 0.01);
    EXPECT_LT(Rms(mix, 0, start + 0.3, 0.2), 0.001);
}

// As when the sound module is started again: the new device opens while the
// old one is still held, and the old one goes after it.
TEST_F(AudioOutput, ClosingAnOlderDeviceKeepsTheNewerOneSounding) {
    // older keeps the first device alive while the second opens, then goes first. The stream is
    // opened only on the newer device.
    Audio::DevicePtr older = device;
    device = Audio::OpenDevice();
    ASSERT_TRUE(device);
    older.reset();
    ASSERT_TRUE(WriteTone("a.wav", {440, 0, 0.3, 1, 0.2}));
    Audio::OutputStreamPtr s = Open("a.wav");
    ASSERT_TRUE(s);
    s->play();
    RunRealFrames(0.15, Pump);
    EXPECT_TRUE(s->isPlaying());
    s.reset();
    listen();
    double start = Onset(mix, 0.01);
    // A negative onset fails here, before any level is read.
    ASSERT_GE(start, 0);
    EXPECT_NEAR(ToneLevel(mix, 0, start + 0.02, 0.1, 440), 0.2, 0.01);
}

}  // namespace

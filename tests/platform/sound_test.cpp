// tests/platform/sound_test.cpp
#include "platform/Sound.h"

#include <AL/al.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "support/TempDataDir.h"
#include "support/Tone.h"

// The gain of every OpenAL voice at the moment it is started, in the order
// started: what a sound's first mixing period is heard with.
static std::vector<float> startGains;
// Defines alSourcePlayv with C linkage in the test binary, so calls to it land here first. It
// records each voice's AL_GAIN in the order the voices are given, then hands the same arguments to
// the next definition that dlsym(RTLD_NEXT) finds, so playback itself is unchanged.
extern "C" void alSourcePlayv(ALsizei n, const ALuint* sources) {
    // The function-local static looks up the forwarding target once, on the first call, and every
    // later call reuses it.
    static auto real = (void (*)(ALsizei, const ALuint*))dlsym(RTLD_NEXT, "alSourcePlayv");
    for (ALsizei i = 0; i < n; i++) {
        // The -1 start value is a sentinel: if the gain query writes nothing, the recorded entry
        // is -1 rather than an uninitialised float.
        float gain = -1;
        alGetSourcef(sources[i], AL_GAIN, &gain);
        startGains.push_back(gain);
    }
    // Gains are read before forwarding, so each entry is the gain the voice has before its first
    // mixing period.
    real(n, sources);
}
// The single-voice entry point goes through the plural hook above, so startGains records a voice
// however it is started.
extern "C" void alSourcePlay(ALuint source) { alSourcePlayv(1, &source); }

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A shared effect long enough to stay playing through every frame that the arithmetic tests run.
const Tone kLong = {440, 0, 2.0, 1, 0.2};

// Sound::update reads the global delta, so setting it first lets a test choose how much time one
// update covers.
void Frame(float d) {
    delta = d;
    Sound::update();
}

// Empties the musics and resets every channel to a default Effect before the device is reset, so
// no stream is still held when the device goes.
void ClearSound() {
    Sound::musics.clear();
    for (Sound::Effect& e : Sound::channels) e = Sound::Effect();
    Sound::dev.reset();
}

// Every test opens the device on the wave output and gets a fresh module.
class SoundTest : public ::testing::Test {
protected:
    TempDataDir dir;
    // Stays empty until listen() reads the finished mix into it.
    Recording mix;
    void SetUp() override {
        // Called before Sound::init, because the device opened there writes its mix to this path,
        // as InitFailsWithItsLineWhenNoDeviceOpens shows.
        WaveOutputPath();
        std::filesystem::create_directories("data/sound");
        std::filesystem::create_directories("data/music");
        // Stdout is captured across init so that its one log line can be compared exactly.
        CaptureStdout();
        bool opened = Sound::init();
        std::string log = GetCapturedStdout();
        // A fatal failure in SetUp keeps the test body from running, so no test plays sound
        // without an open device.
        ASSERT_TRUE(opened);
        EXPECT_EQ(log, "OK  : Sound.init: Dzwiek uruchomiony\n");
        // Sets delta to zero, so an update before the test's first Frame does not carry over a
        // step from an earlier test.
        delta = 0.0f;
    }
    void TearDown() override {
        ClearSound();
        delta = 0.0f;
    }
    void sound(const std::string& name, const Tone& tone) {
        // ASSERT_TRUE in a helper returns only from the helper; the calling test goes on, but its
        // failure is still recorded.
        ASSERT_TRUE(WriteTone("data/sound/" + name, tone));
    }
    void music(const std::string& name, const Tone& tone) {
        ASSERT_TRUE(WriteTone("data/music/" + name, tone));
    }
    // Releases every stream and the device, which completes the mix file.
    void listen() {
        // The recording is read only after ClearSound, because releasing the device is what
        // completes the file.
        ClearSound();
        ASSERT_TRUE(ReadRecording(WaveOutputPath(), mix));
    }
    // Sixteen channels busy with a long effect.
    void fillChannels() {
        sound("long.wav", kLong);
        CaptureStdout();
        // With channel -1 each call takes a free channel, so CHANNEL_COUNT calls fill every slot.
        // The per-play log lines are captured and thrown away.
        for (int i = 0; i < Sound::CHANNEL_COUNT; i++) Sound::playSound(-1, "long.wav", 100, 0.0f);
        GetCapturedStdout();
        // Checks that no slot was left empty or idle, which the tests that rely on a full set
        // need.
        for (Sound::Effect& e : Sound::channels) ASSERT_TRUE(e.stream && e.stream->isPlaying());
    }
};

// --- Listening to the mixed output ---

TEST_F(SoundTest, AnEffectPlaysOnce) {
    sound("click.wav", {440, 0, 0.3, 1, 0.4});
    Sound::playSound(-1, "click.wav", 100, 0.0f);
    // Real time passes here, so the effect is mixed into the wave file rather than only stepped by
    // hand.
    RunRealFrames(1.0, Frame);
    EXPECT_FALSE(Sound::channels[0].stream->isPlaying());
    listen();
    double start = Onset(mix, 0.01);
    ASSERT_GE(start, 0.0);
    for (int c = 0; c < 2; c++) {
        // A centred mono effect at volume 100 reaches both output channels at the tone's full
        // level of 0.4.
        EXPECT_NEAR(ToneLevel(mix, c, start + 0.05, 0.2, 440), 0.4, 0.01) << "channel " << c;
        // Silence from 0.35 s on shows that the 0.3 s effect plays once and does not loop.
        EXPECT_LT(Rms(mix, c, start + 0.35, 0.5), 0.001) << "channel " << c;
    }
}

TEST_F(SoundTest, TheFirstMusicIsHeardAtOnceAtItsVolumeAndLoops) {
    music("theme.ogg", {440, 0, 0.3, 2, 0.4});
    Sound::playMusic("theme.ogg", 50, 0.0f);
    RunRealFrames(1.2, Frame);
    listen();
    double start = Onset(mix, 0.01);
    ASSERT_GE(start, 0.0);
    // Volume 50 halves the tone's 0.4 level to 0.2 from the very start: the first music has no
    // fade-in.
    EXPECT_NEAR(ToneLevel(mix, 0, start, 0.05, 440), 0.2, 0.02);
    // Later rounds of the 0.3 s file, past the ends of the earlier ones.
    for (double at : {0.35, 0.65, 0.95}) {
        EXPECT_NEAR(ToneLevel(mix, 1, start + at, 0.2, 440), 0.2, 0.03) << at;
    }
}

// The first time from `from` on when the level of a frequency, over 50 ms,
// crosses `level` (upward when rising); -1 if never.
double Crossing(const Recording& mix, double from, double frequency, double level, bool rising) {
    // Steps in 10 ms and stops while a whole 50 ms window still fits inside the recording.
    for (double t = from; t + 0.05 < mix.seconds(); t += 0.01) {
        double now = ToneLevel(mix, 0, t, 0.05, frequency);
        // Returns the centre of the window, t + 0.025, as the moment of the crossing.
        if (rising ? now >= level : now <= level) return t + 0.025;
    }
    return -1.0;
}

TEST_F(SoundTest, ASecondMusicFadesInOverASecondWhileTheFirstFadesOutAndGoes) {
    music("first.wav", {440, 0, 2.0, 1, 0.4});
    music("second.flac", {880, 0, 2.0, 1, 0.4});
    Sound::playMusic("first.wav", 100, 0.0f);
    RunRealFrames(0.3, Frame);
    Sound::playMusic("second.flac", 100, 0.0f);
    RunRealFrames(1.3, Frame);
    // Once the fade is over the old music's node has been removed, leaving only the new one.
    EXPECT_EQ(Sound::musics.size(), 1u);
    listen();
    double start = Onset(mix, 0.01);
    ASSERT_GE(start, 0.0);
    EXPECT_NEAR(ToneLevel(mix, 0, start, 0.05, 440), 0.4, 0.01);
    // 10 % and 90 % of the way, for the music going and the one coming.
    double out90 = Crossing(mix, start, 440, 0.36, false), out10 = Crossing(mix, start, 440, 0.04, false);
    double in10 = Crossing(mix, start, 880, 0.04, true), in90 = Crossing(mix, start, 880, 0.36, true);
    ASSERT_GT(out90, start);
    ASSERT_GT(in10, start);
    // A linear fade at one unit per second takes 0.8 s to go from 10 % to 90 %, with 0.15 s
    // allowed for the 50 ms windows.
    EXPECT_NEAR(out10 - out90, 0.8, 0.15);
    EXPECT_NEAR(in90 - in10, 0.8, 0.15);
    // The rise of the new music and the fall of the old one begin together.
    EXPECT_NEAR(in10, out90, 0.08);
    EXPECT_NEAR(ToneLevel(mix, 0, in90 + 0.2, 0.05, 880), 0.4, 0.01);
    EXPECT_LT(ToneLevel(mix, 0, out10 + 0.1, 0.05, 440), 0.001);
}

TEST_F(SoundTest, PanMovesMonoAndStereoSoundToOneSide) {
    struct PanCase {
        const char* file;
        Tone tone;
        float pan;
        double leftFrequency, left, rightFrequency, right;
    };
    // Pan toward one side silences the far side and leaves the near side at full level. At pan 0.5
    // the left side gets 1 - 0.5 of the level, so 0.2 becomes 0.1, while the right side keeps 0.2.
    // Pan 7 acts like pan 1.
    const PanCase cases[] = {
        {"mono_left.wav", {440, 0, 0.5, 1, 0.2}, -1.0f, 440, 0.2, 440, 0.0},
        {"mono_right.wav", {550, 0, 0.5, 1, 0.2}, 1.0f, 550, 0.0, 550, 0.2},
        {"mono_half.wav", {1320, 0, 0.5, 1, 0.2}, 0.5f, 1320, 0.1, 1320, 0.2},
        {"stereo_left.ogg", {660, 880, 0.5, 2, 0.2}, -1.0f, 660, 0.2, 880, 0.0},
        {"stereo_right.flac", {990, 1100, 0.5, 2, 0.2}, 1.0f, 990, 0.0, 1100, 0.2},
        {"beyond_right.wav", {1210, 0, 0.5, 1, 0.2}, 7.0f, 1210, 0.0, 1210, 0.2},
    };
    // Each case has its own frequency, so all six can play at once and still be told apart in the
    // mix.
    for (const PanCase& c : cases) {
        sound(c.file, c.tone);
        Sound::playSound(-1, c.file, 100, c.pan);
    }
    RunRealFrames(0.4, Frame);
    listen();
    // All six effects started in the same frame, so a single onset applies to every case.
    double start = Onset(mix, 0.01);
    for (const PanCase& c : cases) {
        EXPECT_NEAR(ToneLevel(mix, 0, start + 0.05, 0.3, c.leftFrequency), c.left, 0.01) << c.file;
        EXPECT_NEAR(ToneLevel(mix, 1, start + 0.05, 0.3, c.rightFrequency), c.right, 0.01) << c.file;
    }
    // The two channels of a stereo file stay on their own sides.
    EXPECT_LT(ToneLevel(mix, 1, start + 0.05, 0.3, 660), 0.001);
    EXPECT_LT(ToneLevel(mix, 0, start + 0.05, 0.3, 1100), 0.001);
}

TEST_F(SoundTest, PitchTwoDoublesTheFrequencyAndHalvesTheLength) {
    sound("tone.wav", {440, 0, 0.4, 1, 0.4});
    Sound::playSound(-1, "tone.wav", 100, 0.0f);
    // True applies the pitch at once; the arithmetic tests below show false moving toward the
    // target over several frames.
    Sound::setPitch(0, 2.0f, true);
    RunRealFrames(0.5, Frame);
    listen();
    double start = Onset(mix, 0.01);
    EXPECT_NEAR(DominantFrequency(mix, 0, start + 0.02, 0.15), 880, 3);
    // At pitch 2 the 0.4 s tone is over by 0.2 s, so the mix is silent at 0.22 s.
    EXPECT_LT(Rms(mix, 0, start + 0.22, 0.2), 0.001);
}

TEST_F(SoundTest, APitchOfZeroOrBelowPlaysAtTheLowestPitchAndEnds) {
    sound("low.wav", {880, 0, 0.1, 1, 0.4});
    Sound::playSound(-1, "low.wav", 100, 0.0f);
    Sound::setPitch(0, 0.0f, true);
    Sound::playSound(-1, "low.wav", 100, 0.0f);
    Sound::setPitch(1, -3.0f, true);
    RunRealFrames(0.6, Frame);
    EXPECT_FALSE(Sound::channels[0].stream->isPlaying());
    EXPECT_FALSE(Sound::channels[1].stream->isPlaying());
    listen();
    double start = Onset(mix, 0.01);
    // Both pitch 0 and pitch -3 give 880 / 4 = 220 Hz, so the lowest pitch is a quarter of normal
    // speed. The 0.1 s file then lasts 0.4 s, which is why both channels have stopped by 0.6 s.
    EXPECT_NEAR(DominantFrequency(mix, 0, start + 0.02, 0.3), 220, 3);
}

TEST_F(SoundTest, APitchAboveFourPlaysAtFourTimesTheSpeed) {
    sound("high.wav", {440, 0, 0.4, 1, 0.4});
    Sound::playSound(-1, "high.wav", 100, 0.0f);
    Sound::setPitch(0, 8.0f, true);
    RunRealFrames(0.4, Frame);
    listen();
    double start = Onset(mix, 0.01);
    ASSERT_GE(start, 0.0);
    // Pitch 8 acts like 4: 440 Hz becomes 1760 Hz, and the 0.4 s file lasts 0.1 s, so the mix is
    // silent by 0.12 s.
    EXPECT_NEAR(DominantFrequency(mix, 0, start + 0.01, 0.08), 1760, 8);
    EXPECT_LT(Rms(mix, 0, start + 0.12, 0.2), 0.001);
}

// The channel's volume and pan reach the stream in the frame's update, before
// its voices start: not even the first mixing period is heard at full volume
// or on the far side.
TEST_F(SoundTest, ANewEffectIsHeardAtItsVolumeAndPanFromItsFirstSample) {
    sound("soft.wav", {440, 0, 0.3, 1, 0.5});
    Sound::playSound(-1, "soft.wav", 20, 1.0f);
    usleep(50 * 1000);  // the rest of the frame after the script step: silent
    RunRealFrames(0.5, Frame);
    listen();
    double start = Onset(mix, 0.01);
    ASSERT_GE(start, 0.0);
    // Volume 20 on a tone at level 0.5 gives 0.2 × 0.5 = 0.1 on the right side.
    EXPECT_NEAR(ToneLevel(mix, 1, start + 0.05, 0.2, 440), 0.1, 0.005);
    // Onset returns a negative value when no sample ever reaches 0.12, meaning the effect is never
    // louder than volume 20 allows.
    EXPECT_LT(Onset(mix, 0.12), 0.0) << "louder than volume 20 somewhere";
    EXPECT_LT(Rms(mix, 0, 0, mix.seconds()), 0.001) << "heard on the left";
}

// Within the frame's update too: first the values, then the voices start.
TEST_F(SoundTest, ANewEffectsVoicesStartWithTheFramesValues) {
    sound("soft.wav", {440, 0, 0.3, 1, 0.5});
    startGains.clear();
    Sound::playSound(-1, "soft.wav", 20, 1.0f);
    // playSound only sets the channel up; no voice has started yet.
    EXPECT_TRUE(startGains.empty()) << "started before the frame";
    Frame(0.0f);
    // Two voices start, one at gain 0 and one at 0.2. These are the values that volume 20 at pan 1
    // gives the two sides.
    EXPECT_EQ(startGains, (std::vector<float>{0.0f, 0.2f}));
}

TEST_F(SoundTest, VolumeScalesTheAmplitude) {
    struct VolumeCase {
        double frequency;
        int volume;
        double level;
    };
    const VolumeCase cases[] = {
        {440, 100, 0.2}, {550, 50, 0.1}, {660, 25, 0.05}, {770, 1000, 0.2}, {880, -50, 0.0}};
    for (const VolumeCase& c : cases) {
        std::string file = std::to_string(c.volume) + ".wav";
        sound(file, {c.frequency, 0, 0.5, 1, 0.2});
        Sound::playSound(-1, file.c_str(), c.volume, 0.0f);
    }
    RunRealFrames(0.4, Frame);
    listen();
    double start = Onset(mix, 0.01);
    for (const VolumeCase& c : cases) {
        EXPECT_NEAR(ToneLevel(mix, 0, start + 0.05, 0.3, c.frequency), c.level, 0.005) << c.volume;
    }
}

TEST_F(SoundTest, BadFilesNeverCrashOrStall) {
    std::ofstream("data/sound/empty.wav");
    std::ofstream("data/sound/text.ogg") << "not a sound at all\n";
    // Headers that promise a second, with only a tenth of it there.
    auto writeCut = [](const std::string& path, double frequency) {
        ASSERT_TRUE(WriteTone("whole.wav", {frequency, 0, 1.0, 1, 0.4}));
        std::ifstream in("whole.wav", std::ios::binary);
        std::string whole(std::istreambuf_iterator<char>(in), {});
        // Keeps the 44-byte header and 4410 two-byte samples, so the header still states the full
        // length that the data no longer has.
        std::ofstream(path, std::ios::binary) << whole.substr(0, 44 + 4410 * 2);
    };
    writeCut("data/sound/cut.wav", 440);
    writeCut("data/music/cut.wav", 660);
    const char* files[] = {"missing.wav", "empty.wav", "text.ogg", "cut.wav"};
    // Channel i is asked to play files[i], which puts each bad file on a known channel.
    for (int i = 0; i < 4; i++) Sound::playSound(i, files[i], 100, 0.0f);
    // The musics are played in reverse, so cut.wav is the first music and the three broken ones
    // come after it.
    for (int i = 3; i >= 0; i--) Sound::playMusic(files[i], 100, 0.0f);
    // Missing, empty and text files load no stream, so their channels stay empty.
    EXPECT_FALSE(Sound::channels[0].stream);
    EXPECT_FALSE(Sound::channels[1].stream);
    EXPECT_FALSE(Sound::channels[2].stream);
    ASSERT_TRUE(Sound::channels[3].stream);
    RunRealFrames(0.5, Frame);
    // The cut effect stops once its short data runs out, even though its header promises more.
    EXPECT_FALSE(Sound::channels[3].stream->isPlaying());
    // The empty music nodes went; the cut music, the first, goes round.
    ASSERT_EQ(Sound::musics.size(), 1u);
    EXPECT_TRUE(Sound::musics.front().stream->isPlaying());
    listen();
    double start = Onset(mix, 0.01);
    EXPECT_NEAR(ToneLevel(mix, 0, start + 0.01, 0.08, 440), 0.4, 0.02);
    // The effect at 440 Hz and the cut music at 660 Hz are both heard at full level at the start.
    EXPECT_NEAR(ToneLevel(mix, 0, start + 0.01, 0.08, 660), 0.4, 0.02);
}

// --- The module's arithmetic, with delta set by hand ---

TEST_F(SoundTest, PanAndPitchApproachTheirTargetsWithoutCrossingOrSnapping) {
    fillChannels();
    Sound::setPan(0, 1.0f, false);
    Sound::setPan(1, -0.5f, false);
    // Overriding the current pan after setPan makes channel 1 approach -0.5 from 0.5.
    Sound::channels[1].pan = 0.5f;
    Sound::setPitch(2, 0.0f, false);
    // All three move at one unit per second but never take a step that would pass the target.
    // Channel 0 goes 0.3, 0.6, 0.9; the next 0.3 step would reach 1.2, so it stays at 0.9. The
    // 0.05 step fits and gives 0.95, and the 0.5 step does not fit. Pan 1 and pitch 2 behave the
    // same way.
    const float deltas[] = {0.3f, 0.3f, 0.3f, 0.3f, 0.05f, 0.5f};
    const float pan0[] = {0.3f, 0.6f, 0.9f, 0.9f, 0.95f, 0.95f};
    const float pan1[] = {0.2f, -0.1f, -0.4f, -0.4f, -0.45f, -0.45f};
    const float pitch2[] = {0.7f, 0.4f, 0.1f, 0.1f, 0.05f, 0.05f};
    for (int i = 0; i < 6; i++) {
        Frame(deltas[i]);
        EXPECT_NEAR(Sound::channels[0].pan, pan0[i], 1e-5) << "step " << i;
        EXPECT_NEAR(Sound::channels[1].pan, pan1[i], 1e-5) << "step " << i;
        EXPECT_NEAR(Sound::channels[2].pitch, pitch2[i], 1e-5) << "step " << i;
    }
}

TEST_F(SoundTest, ChannelVolumesMoveAtHalfAPerSecondAndStopAtSilence) {
    fillChannels();
    Sound::setVolume(0, 35, false);
    Sound::setVolume(1, 0, false);
    // At half a unit per second a 0.2 s frame moves the volume by 0.1. From 1.0 it falls to 0.4;
    // the next step would give 0.3, past the 0.35 target, so it stays at 0.4.
    const float expected0[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f};
    for (int i = 0; i < 11; i++) {
        Frame(0.2f);
        EXPECT_NEAR(Sound::channels[0].volume, expected0[i], 1e-5) << "step " << i;
    }
    // Toward silence the volume comes to rest at 0 and its effect stops.
    EXPECT_EQ(Sound::channels[1].volume, 0.0f);
    EXPECT_FALSE(Sound::channels[1].stream->isPlaying());
    EXPECT_TRUE(Sound::channels[0].stream->isPlaying());
}

TEST_F(SoundTest, AnEffectAtVolumeZeroIsStoppedByTheNextUpdate) {
    sound("long.wav", kLong);
    Sound::playSound(-1, "long.wav", 0, 0.0f);
    // Volume 0 still starts the stream; stopping it is left to the next update.
    ASSERT_TRUE(Sound::channels[0].stream->isPlaying());
    Frame(0.01f);
    EXPECT_FALSE(Sound::channels[0].stream->isPlaying());
    // Raising its volume plays it on from where it was.
    Sound::setVolume(0, 50, true);
    EXPECT_TRUE(Sound::channels[0].stream->isPlaying());
    Frame(0.01f);
    EXPECT_FLOAT_EQ(Sound::channels[0].volume, 0.5f);
}

TEST_F(SoundTest, TheSeventeenthEffectFindsNoChannelAndChangesNone) {
    fillChannels();
    std::shared_ptr<Audio::OutputStream> before[Sound::CHANNEL_COUNT];
    for (int i = 0; i < Sound::CHANNEL_COUNT; i++) before[i] = Sound::channels[i].stream;
    CaptureStdout();
    Sound::playSound(-1, "long.wav", 70, 0.25f);
    // The play request is logged before the search for a free channel fails, so both lines appear.
    EXPECT_EQ(GetCapturedStdout(),
              "Odtwarzanie dzwieku data/sound/long.wav, -1 70 0.250000\n"
              "FAIL: Sound.play: Nie znaleziono wolnego kanalu\n");
    for (int i = 0; i < Sound::CHANNEL_COUNT; i++) {
        EXPECT_EQ(Sound::channels[i].stream, before[i]) << i;
        // Every channel keeps its stream and its volume of 1.0, so the failed play changes
        // nothing.
        EXPECT_EQ(Sound::channels[i].volume, 1.0f) << i;
    }
}

TEST_F(SoundTest, TheLowestIdleChannelIsReused) {
    fillChannels();
    Sound::setVolume(9, 0, true);
    Sound::setVolume(4, 0, true);
    // The update stops channels 4 and 9, whose volume is now zero, making both idle.
    Frame(0.01f);
    std::weak_ptr<Audio::OutputStream> idle4 = Sound::channels[4].stream;
    std::shared_ptr<Audio::OutputStream> idle9 = Sound::channels[9].stream;
    sound("ping.wav", {880, 0, 0.5, 1, 0.2});
    Sound::playSound(-1, "ping.wav", 60, -0.5f);
    // The new effect takes channel 4, the lowest idle one, and the stream it replaces is released.
    EXPECT_TRUE(idle4.expired());
    EXPECT_TRUE(Sound::channels[4].stream->isPlaying());
    EXPECT_FLOAT_EQ(Sound::channels[4].volume, 0.6f);
    EXPECT_FLOAT_EQ(Sound::channels[4].pan, -0.5f);
    EXPECT_EQ(Sound::channels[9].stream, idle9);
    // Channel 9 keeps its stopped stream, because only one idle channel is needed.
    EXPECT_FALSE(idle9->isPlaying());
}

TEST_F(SoundTest, AnExplicitChannelReplacesWhatPlaysThere) {
    sound("long.wav", kLong);
    sound("ping.wav", {880, 0, 0.5, 1, 0.2});
    Sound::playSound(-1, "long.wav", 100, 0.0f);
    Sound::playSound(3, "long.wav", 100, 0.0f);
    Sound::setPitch(3, 1.5f, true);
    std::weak_ptr<Audio::OutputStream> old = Sound::channels[3].stream;
    CaptureStdout();
    Sound::playSound(3, "ping.wav", 30, 1.0f);
    EXPECT_EQ(GetCapturedStdout(), "Odtwarzanie dzwieku data/sound/ping.wav, 3 30 1.000000\n");
    EXPECT_TRUE(old.expired());
    EXPECT_TRUE(Sound::channels[3].stream->isPlaying());
    // Replacing the stream resets the pitch to 1 and sets the volume target from the new call.
    EXPECT_FLOAT_EQ(Sound::channels[3].pitch, 1.0f);
    EXPECT_FLOAT_EQ(Sound::channels[3].volumeTarget, 0.3f);
    // Channel 0 is untouched by the play on channel 3.
    EXPECT_TRUE(Sound::channels[0].stream->isPlaying());
}

TEST_F(SoundTest, AMissingSoundLeavesItsChannelEmpty) {
    sound("long.wav", kLong);
    Sound::playSound(5, "long.wav", 100, 0.0f);
    std::weak_ptr<Audio::OutputStream> old = Sound::channels[5].stream;
    CaptureStdout();
    Sound::playSound(5, "nothing.wav", 20, -1.0f);
    EXPECT_EQ(GetCapturedStdout(), "Odtwarzanie dzwieku data/sound/nothing.wav, 5 20 -1.000000\n");
    // The old stream is released even though the new file fails to load.
    EXPECT_TRUE(old.expired());
    EXPECT_FALSE(Sound::channels[5].stream);
    // Volume and pan are written before the load fails, so the empty channel holds 0.2 and -1.
    EXPECT_FLOAT_EQ(Sound::channels[5].volume, 0.2f);
    // Setters leave an empty channel alone.
    Sound::setVolume(5, 90, true);
    Sound::setPan(5, 0.5f, true);
    EXPECT_FLOAT_EQ(Sound::channels[5].volume, 0.2f);
    EXPECT_FLOAT_EQ(Sound::channels[5].pan, -1.0f);
}

TEST_F(SoundTest, OutOfRangeChannelsAndNullNamesAreIgnoredSilently) {
    fillChannels();
    CaptureStdout();
    // Index 16 is one past the last of the sixteen channels, and nothing reaches the log for it.
    Sound::playSound(16, "long.wav", 100, 0.0f);
    Sound::playMusic(nullptr, 100, 0.0f);
    Sound::playSound(-1, nullptr, 100, 0.0f);
    Sound::playSound(3, nullptr, 50, 0.5f);
    Sound::setVolume(-1, 0, true);
    Sound::setVolume(16, 0, true);
    Sound::setPan(16, 1.0f, true);
    Sound::setPitch(-2, 2.0f, true);
    Sound::setMusicVolume(0, true);
    EXPECT_EQ(GetCapturedStdout(), "");
    // A null music name adds no node at all.
    EXPECT_TRUE(Sound::musics.empty());
    for (Sound::Effect& e : Sound::channels) {
        EXPECT_EQ(e.volume, 1.0f);
        EXPECT_EQ(e.pan, 0.0f);
        // Every channel keeps its default volume, pan and pitch, including channel 3, where the
        // null name changed nothing.
        EXPECT_EQ(e.pitch, 1.0f);
    }
}

TEST_F(SoundTest, MusicCrossFadesAtOnePerSecondAndDropsTheOldMusic) {
    music("a.wav", kLong);
    music("b.wav", kLong);
    music("c.wav", kLong);
    CaptureStdout();
    Sound::playMusic("a.wav", 100, 0.0f);
    EXPECT_EQ(GetCapturedStdout(), "Odtwarzanie muzyki data/music/a.wav, 100 0.000000\n");
    // The first music starts at its full volume.
    EXPECT_FLOAT_EQ(Sound::musics.front().volume, 1.0f);
    Frame(0.1f);
    Audio::OutputStreamPtr a = Sound::musics.front().stream;
    EXPECT_TRUE(a->isPlaying());
    Sound::playMusic("b.wav", 100, -0.5f);
    // A new music goes to the front of the list, starts at volume 0 and moves toward its target,
    // while the older ones fade out.
    EXPECT_EQ(Sound::musics.front().volume, 0.0f);
    EXPECT_FLOAT_EQ(Sound::musics.front().volumeTarget, 1.0f);
    for (int i = 0; i < 5; i++) Frame(0.1f);
    ASSERT_EQ(Sound::musics.size(), 2u);
    EXPECT_NEAR(Sound::musics.front().volume, 0.5f, 1e-5);
    // Five 0.1 s frames at one unit per second bring b up to 0.5 and a down to 0.5.
    EXPECT_NEAR(Sound::musics.back().volume, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(Sound::musics.front().pan, -0.5f);
    // A third music: two older ones fade out together.
    Sound::playMusic("c.wav", 40, 0.0f);
    Frame(0.1f);
    ASSERT_EQ(Sound::musics.size(), 3u);
    // In the first 0.1 s frame c rises to 0.1 while b and a both fall from 0.5 to 0.4.
    EXPECT_NEAR(Sound::musics.front().volume, 0.1f, 1e-5);
    EXPECT_NEAR(std::next(Sound::musics.begin())->volume, 0.4f, 1e-5);
    EXPECT_NEAR(Sound::musics.back().volume, 0.4f, 1e-5);
    for (int i = 0; i < 5; i++) Frame(0.1f);
    // After a few more frames a and b reach zero and are removed, and c settles at its 0.4 target.
    ASSERT_EQ(Sound::musics.size(), 1u);
    EXPECT_NEAR(Sound::musics.front().volume, 0.4f, 0.1f);
    // Only the test's copy of a's stream is left, so removing the node released the module's
    // reference.
    EXPECT_EQ(a.use_count(), 1);
    for (int i = 0; i < 5; i++) Frame(0.1f);
    EXPECT_NEAR(Sound::musics.front().volume, 0.4f, 0.1f);
}

TEST_F(SoundTest, TheMusicStopFadesToSilenceAndStaysStopped) {
    music("a.wav", kLong);
    Sound::playMusic("a.wav", 100, 0.0f);
    Frame(0.1f);
    Sound::setMusicVolume(0, false);
    // Falling 0.3 per frame, the music goes 0.7, 0.4, 0.1 and then rests at 0 rather than skipping
    // the last step.
    const float expected[] = {0.7f, 0.4f, 0.1f, 0.0f, 0.0f, 0.0f};
    for (float v : expected) {
        Frame(0.3f);
        EXPECT_NEAR(Sound::musics.front().volume, v, 1e-5);
    }
    ASSERT_EQ(Sound::musics.size(), 1u);
    // A music faded to silence is stopped but keeps its node.
    EXPECT_FALSE(Sound::musics.front().stream->isPlaying());
    // Raised again, it plays.
    Sound::setMusicVolume(60, false);
    Frame(0.3f);
    EXPECT_TRUE(Sound::musics.front().stream->isPlaying());
    // One 0.3 s frame raises the volume from 0 to 0.3, and the stream plays again.
    EXPECT_NEAR(Sound::musics.front().volume, 0.3f, 1e-5);
}

TEST_F(SoundTest, AMissingMusicLeavesTheCurrentOneGoingAtItsTarget) {
    music("a.wav", kLong);
    Sound::playMusic("a.wav", 80, 0.0f);
    Frame(0.1f);
    CaptureStdout();
    Sound::playMusic("gone.ogg", 100, 0.0f);
    EXPECT_EQ(GetCapturedStdout(), "Odtwarzanie muzyki data/music/gone.ogg, 100 0.000000\n");
    ASSERT_EQ(Sound::musics.size(), 2u);
    // A music that fails to load still adds a front node, but that node has no stream.
    EXPECT_FALSE(Sound::musics.front().stream);
    Frame(0.1f);
    ASSERT_EQ(Sound::musics.size(), 1u);
    // The next update removes the empty node, and a stays at 0.8 instead of fading out.
    EXPECT_FLOAT_EQ(Sound::musics.front().volume, 0.8f);
    EXPECT_TRUE(Sound::musics.front().stream->isPlaying());
}

TEST_F(SoundTest, RemovingMusicsNeverSkipsTheNodeBehind) {
    music("a.wav", kLong);
    music("b.wav", kLong);
    Sound::playMusic("a.wav", 100, 0.0f);
    Sound::playMusic("b.wav", 100, 0.0f);
    Sound::playMusic("gone.wav", 100, 0.0f);
    Sound::playMusic("gone.wav", 100, 0.0f);
    // The list now reads gone, gone, b, a from the front, and a is one 0.1 step away from zero.
    Sound::musics.back().volume = 0.05f;  // a, about to go
    Frame(0.1f);
    // Both empty nodes went; b became the front and faded in; a went too.
    ASSERT_EQ(Sound::musics.size(), 1u);
    // In one update both empty nodes and a are removed, and b rises from 0 to 0.1.
    EXPECT_NEAR(Sound::musics.front().volume, 0.1f, 1e-5);
    EXPECT_TRUE(Sound::musics.front().stream->isPlaying());
}

TEST(SoundWithoutDevice, InitFailsWithItsLineWhenNoDeviceOpens) {
    // The wave output cannot open a directory as its file: no device.
    const std::string& path = WaveOutputPath();
    // Any file at the path is removed first, because create_directory does not replace an existing
    // entry.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    CaptureStdout();
    bool opened = Sound::init();
    std::string log = GetCapturedStdout();
    // The directory is removed again so that later tests can open the wave output.
    std::filesystem::remove(path);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(Sound::dev);
    EXPECT_EQ(log, "FAIL: Sound.init: Nie udalo sie uruchomic dzwieku\n");
    // Without a device nothing plays, and nothing breaks.
    Sound::playSound(-1, "any.wav", 100, 0.0f);
    Sound::playMusic("any.ogg", 100, 0.0f);
    Sound::update();
    // Without a device, plays and updates create no stream and add no music.
    EXPECT_FALSE(Sound::channels[0].stream);
    EXPECT_TRUE(Sound::musics.empty());
}

}  // namespace

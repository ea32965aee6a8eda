// platform/Audio.h
// The audio output that the sound module plays on: the default device, a
// decoder for a file of any format that libsndfile knows, and output streams
// that decode while they play. Built on OpenAL (output) and libsndfile
// (decoding). Everything is held through counted references: a stream keeps
// its decoder and its device alive, and releasing the last reference to a
// stream ends its sound. All calls belong on the main thread.
#pragma once
#include <AL/al.h>

#include <memory>
#include <string>
#include <vector>

namespace Audio {

class Device;
class SampleSource;
class OutputStream;
using DevicePtr = std::shared_ptr<Device>;
using SampleSourcePtr = std::shared_ptr<SampleSource>;
using OutputStreamPtr = std::shared_ptr<OutputStream>;

// The default output device with its own context, or null when none opens.
DevicePtr OpenDevice();
// A decoder for the file at path, its format taken from the file; null when
// it cannot be opened or holds nothing that can be decoded.
SampleSourcePtr OpenSampleSource(const std::string& path);
// A stream that plays source on device; null when either is null or the
// device has no voices left.
OutputStreamPtr OpenSound(const DevicePtr& device, const SampleSourcePtr& source);

class Device {
public:
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Tops up the queue of every playing stream and starts the voices of
    // those that were just played or whose queue ran dry. Streams have no
    // thread of their own: call this once a frame.
    void update();

private:
    friend DevicePtr OpenDevice();
    friend OutputStreamPtr OpenSound(const DevicePtr& device, const SampleSourcePtr& source);
    friend class OutputStream;
    Device() = default;
    void* device = nullptr;   // ALCdevice
    void* context = nullptr;  // ALCcontext
    std::vector<OutputStream*> streams;
};

// Decodes a file in chunks of interleaved 16-bit frames.
class SampleSource {
public:
    ~SampleSource();
    SampleSource(const SampleSource&) = delete;
    SampleSource& operator=(const SampleSource&) = delete;

    int channels = 0;
    int rate = 0;
    // Up to frames frames into out (frames × channels samples); 0 at the end.
    long read(short* out, long frames);
    bool rewind();

private:
    friend SampleSourcePtr OpenSampleSource(const std::string& path);
    SampleSource() = default;
    void* file = nullptr;  // SNDFILE
};

// A sound that decodes from its source while it plays. Pan is a balance:
// the far side fades out while the near side stays at full volume, for mono
// and stereo files alike. To make that work on stereo files, whose channels
// OpenAL does not pan, each file channel plays on its own voice routed
// straight to its speaker (mono feeds both voices); balance and volume are
// those voices' gains, so they take effect at once, not after the queue.
class OutputStream {
public:
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Starts, or resumes where stop left off, with the device's next update.
    void play();
    // Stops; the position is kept.
    void stop();
    // True while playing; false once stopped or ended.
    bool isPlaying();
    // Back to the beginning; a playing stream goes on playing from there.
    void reset();
    // When true, the end of the file goes on from its beginning.
    void setRepeat(bool repeat);
    // 0 silent to 1 full; beyond either end counts as that end.
    void setVolume(float volume);
    // -1 left only to 1 right only, 0 both at full; beyond counts as the end.
    void setPan(float pan);
    // 1 normal; 2 an octave up and twice as fast. Kept within what the
    // output can resample.
    void setPitchShift(float pitch);

    static const int QUEUE_LENGTH = 4;     // buffers queued on each voice
    static const int CHUNK_FRAMES = 4096;  // frames decoded into one buffer

private:
    friend OutputStreamPtr OpenSound(const DevicePtr& device, const SampleSourcePtr& source);
    friend class Device;
    OutputStream() = default;
    void refill();
    void fillQueue();
    bool queueChunk();
    void unqueueProcessed();
    void unqueueAll();
    bool hasPlayedOut();
    bool untouchedSinceRewind();
    void applyGains();

    DevicePtr device;
    SampleSourcePtr source;
    ALuint voices[2] = {0, 0};  // left, right
    ALuint buffers[2][QUEUE_LENGTH] = {};
    ALuint freeBuffers[2][QUEUE_LENGTH] = {};
    int freeCount = 0;  // the same on both voices
    bool playing = false;
    bool repeat = false;
    bool sourceEnded = false;  // the decoder has given its last frame
    bool rewound = true;       // nothing decoded since the last rewind but the queue
    float volume = 1.0f;
    float pan = 0.0f;
    float appliedGains[2] = {1.0f, 1.0f};  // as the voices have them
    float appliedPitch = 1.0f;
    std::vector<short> decoded;
    std::vector<short> upload[2];
};

}  // namespace Audio

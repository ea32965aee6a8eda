// platform/Audio.cpp
#include "platform/Audio.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace Audio {

namespace {

const float MIN_PITCH = 0.25f;
const float MAX_PITCH = 4.0f;

// v limited to lo..hi; a value that is not a number counts as fallback.
float within(float v, float lo, float hi, float fallback) {
    if (std::isnan(v)) return fallback;
    return std::min(std::max(v, lo), hi);
}

ALint voiceState(ALuint voice) {
    ALint state = AL_INITIAL;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state;
}

ALint voiceInt(ALuint voice, ALenum what) {
    ALint value = 0;
    alGetSourcei(voice, what, &value);
    return value;
}

}  // namespace

DevicePtr OpenDevice() {
    ALCdevice* alDevice = alcOpenDevice(nullptr);
    if (!alDevice) return nullptr;
    ALCcontext* alContext = alcCreateContext(alDevice, nullptr);
    if (!alContext || !alcMakeContextCurrent(alContext)) {
        if (alContext) alcDestroyContext(alContext);
        alcCloseDevice(alDevice);
        return nullptr;
    }
    DevicePtr device(new Device());
    device->device = alDevice;
    device->context = alContext;
    return device;
}

Device::~Device() {
    // Another device's context may be current (a new one opened before this
    // one was let go): it stays so, or all later sound would be lost.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context));
    alcCloseDevice(static_cast<ALCdevice*>(device));
}

void Device::update() {
    for (OutputStream* stream : streams) stream->refill();
}

SampleSourcePtr OpenSampleSource(const std::string& path) {
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return nullptr;
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        return nullptr;
    }
    SampleSourcePtr source(new SampleSource());
    source->file = file;
    source->channels = info.channels;
    source->rate = info.samplerate;
    return source;
}

SampleSource::~SampleSource() { sf_close(static_cast<SNDFILE*>(file)); }

long SampleSource::read(short* out, long frames) {
    sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(file), out, frames);
    return got > 0 ? static_cast<long>(got) : 0;
}

bool SampleSource::rewind() { return sf_seek(static_cast<SNDFILE*>(file), 0, SEEK_SET) == 0; }

OutputStreamPtr OpenSound(const DevicePtr& device, const SampleSourcePtr& source) {
    if (!device || !source) return nullptr;
    alGetError();
    OutputStreamPtr stream(new OutputStream());
    alGenSources(2, stream->voices);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    for (int v = 0; v < 2; v++) {
        alGenBuffers(OutputStream::QUEUE_LENGTH, stream->buffers[v]);
        std::copy_n(stream->buffers[v], OutputStream::QUEUE_LENGTH, stream->freeBuffers[v]);
        // Each voice carries one side of the sound straight to its speaker.
        alSourcei(stream->voices[v], AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alSourcei(stream->voices[v], AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(stream->voices[v], AL_ROLLOFF_FACTOR, 0.0f);
    }
    if (alGetError() != AL_NO_ERROR) return nullptr;
    stream->freeCount = OutputStream::QUEUE_LENGTH;
    stream->device = device;
    stream->source = source;
    stream->decoded.resize(OutputStream::CHUNK_FRAMES * source->channels);
    for (std::vector<short>& side : stream->upload) side.assign(OutputStream::CHUNK_FRAMES * 2, 0);
    device->streams.push_back(stream.get());
    return stream;
}

OutputStream::~OutputStream() {
    if (device) {
        std::vector<OutputStream*>& all = device->streams;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    alSourceStopv(2, voices);
    for (int v = 0; v < 2; v++) {
        alSourcei(voices[v], AL_BUFFER, 0);
        alDeleteBuffers(QUEUE_LENGTH, buffers[v]);
    }
    alDeleteSources(2, voices);
}

void OutputStream::play() {
    playing = true;
    fillQueue();
}

void OutputStream::stop() {
    playing = false;
    alSourcePausev(2, voices);
}

bool OutputStream::isPlaying() {
    if (playing && sourceEnded && hasPlayedOut()) playing = false;
    return playing;
}

void OutputStream::reset() {
    // A stream that was rewound and has not played since is at its beginning
    // already; keeping its queue saves decoding it again.
    if (untouchedSinceRewind()) return;
    // Rewound voices count none of their new queue as played.
    alSourceRewindv(2, voices);
    unqueueAll();
    source->rewind();
    sourceEnded = false;
    rewound = true;
    if (playing) fillQueue();
}

void OutputStream::setRepeat(bool r) { repeat = r; }

void OutputStream::setVolume(float v) {
    volume = within(v, 0.0f, 1.0f, 0.0f);
    applyGains();
}

void OutputStream::setPan(float p) {
    pan = within(p, -1.0f, 1.0f, 0.0f);
    applyGains();
}

void OutputStream::setPitchShift(float pitch) {
    float p = within(pitch, MIN_PITCH, MAX_PITCH, 1.0f);
    if (p == appliedPitch) return;
    appliedPitch = p;
    // Both voices change together, or one side would run ahead of the other.
    alDeferUpdatesSOFT();
    for (ALuint voice : voices) alSourcef(voice, AL_PITCH, p);
    alProcessUpdatesSOFT();
}

// Values that have not changed since last time are not sent again: most
// frames change nothing, and each call into the output takes its lock.
void OutputStream::applyGains() {
    float gains[2] = {volume * std::min(1.0f, 1.0f - pan), volume * std::min(1.0f, 1.0f + pan)};
    if (gains[0] == appliedGains[0] && gains[1] == appliedGains[1]) return;
    alDeferUpdatesSOFT();
    for (int v = 0; v < 2; v++) {
        alSourcef(voices[v], AL_GAIN, gains[v]);
        appliedGains[v] = gains[v];
    }
    alProcessUpdatesSOFT();
}

void OutputStream::refill() {
    if (!playing) return;
    fillQueue();
    // The voices start here, so that a new stream is first heard with the
    // settings given after play; a queue that ran dry goes on here too.
    if (freeCount < QUEUE_LENGTH && voiceState(voices[0]) != AL_PLAYING) alSourcePlayv(2, voices);
}

void OutputStream::fillQueue() {
    unqueueProcessed();
    while (queueChunk()) {
    }
}

bool OutputStream::queueChunk() {
    if (freeCount == 0 || sourceEnded) return false;
    long frames = source->read(decoded.data(), CHUNK_FRAMES);
    // Going round from the start only makes sense when the start has frames.
    if (frames == 0 && repeat && source->rewind()) frames = source->read(decoded.data(), CHUNK_FRAMES);
    if (frames == 0) {
        sourceEnded = true;
        return false;
    }
    int channels = source->channels;
    int rightChannel = channels > 1 ? 1 : 0;
    for (long i = 0; i < frames; i++) {
        upload[0][2 * i] = decoded[i * channels];
        upload[1][2 * i + 1] = decoded[i * channels + rightChannel];
    }
    freeCount--;
    ALsizei bytes = static_cast<ALsizei>(frames * 2 * sizeof(short));
    for (int v = 0; v < 2; v++) {
        ALuint buffer = freeBuffers[v][freeCount];
        alBufferData(buffer, AL_FORMAT_STEREO16, upload[v].data(), bytes, source->rate);
        alSourceQueueBuffers(voices[v], 1, &buffer);
    }
    return true;
}

void OutputStream::unqueueProcessed() {
    int done = voiceInt(voices[0], AL_BUFFERS_PROCESSED);
    if (done <= 0) return;
    done = std::min(done, voiceInt(voices[1], AL_BUFFERS_PROCESSED));
    if (done <= 0) return;
    for (int v = 0; v < 2; v++) alSourceUnqueueBuffers(voices[v], done, &freeBuffers[v][freeCount]);
    freeCount += done;
    rewound = false;
}

void OutputStream::unqueueAll() {
    for (int v = 0; v < 2; v++) {
        alSourcei(voices[v], AL_BUFFER, 0);
        std::copy_n(buffers[v], QUEUE_LENGTH, freeBuffers[v]);
    }
    freeCount = QUEUE_LENGTH;
}

bool OutputStream::hasPlayedOut() {
    ALint state = voiceState(voices[0]);
    if (state == AL_PLAYING || state == AL_PAUSED) return false;
    return voiceInt(voices[0], AL_BUFFERS_PROCESSED) == QUEUE_LENGTH - freeCount;
}

bool OutputStream::untouchedSinceRewind() {
    return rewound && voiceInt(voices[0], AL_BUFFERS_PROCESSED) == 0 &&
           voiceInt(voices[0], AL_SAMPLE_OFFSET) == 0;
}

}  // namespace Audio

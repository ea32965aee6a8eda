// platform/Sound.cpp
#include "platform/Sound.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Engine.h"
#include "platform/File.h"
#include "platform/Lifetime.h"

namespace Sound {

// Destroyed first of all program objects: the musics, the channels from the
// last to the first, then the device that their streams play on.
Audio::DevicePtr dev LIFETIME(LIFE_SOUND);
Effect channels[CHANNEL_COUNT] LIFETIME(LIFE_SOUND);
std::list<Effect> musics LIFETIME(LIFE_SOUND);

namespace {

// Moves value one step toward target without crossing it; within one step
// it stays where it is.
float approach(float value, float target, float step) {
    if (target > value + step) return value + step;
    if (value - step > target) return value - step;
    return value;
}

// A volume fading to silence would otherwise rest just above 0 and keep
// its stream audible; it comes to rest at 0 instead, so the stream stops.
float approachVolume(float value, float target, float step) {
    if (target == 0.0f && std::fabs(value) <= step) return 0.0f;
    return approach(value, target, step);
}

void push(Effect& e) {
    e.stream->setVolume(e.volume);
    e.stream->setPan(e.pan);
    e.stream->setPitchShift(e.pitch);
}

// A refused name opens nothing, as a missing file.
Audio::OutputStreamPtr openStream(const std::string& name) {
    if (!DataPathAllowed(name)) return nullptr;
    Audio::SampleSourcePtr source = Audio::OpenSampleSource("data/" + name);
    return Audio::OpenSound(dev, source);
}

void updateChannel(Effect& e) {
    if (!e.stream || !e.stream->isPlaying()) return;
    e.volume = approachVolume(e.volume, e.volumeTarget, 0.5f * delta);
    if (e.volume <= 0.0f) e.stream->stop();
    e.pan = approach(e.pan, e.panTarget, delta);
    e.pitch = approach(e.pitch, e.pitchTarget, delta);
    push(e);
}

void updateMusics() {
    for (auto it = musics.begin(); it != musics.end();) {
        Effect& m = *it;
        if (!m.stream) {
            it = musics.erase(it);
            continue;
        }
        if (!m.stream->isPlaying()) {
            m.stream->reset();
            m.stream->play();
        }
        if (it == musics.begin()) {
            m.volume = approachVolume(m.volume, m.volumeTarget, delta);
            if (m.volume <= 0.0f) m.stream->stop();
        } else {
            m.volume -= delta;
            if (m.volume <= 0.0f) {
                it = musics.erase(it);
                continue;
            }
        }
        m.pan = approach(m.pan, m.panTarget, delta);
        m.pitch = approach(m.pitch, m.pitchTarget, delta);
        push(m);
        ++it;
    }
}

Effect* channel(int ch) {
    if (ch < 0 || ch >= CHANNEL_COUNT || !channels[ch].stream) return nullptr;
    return &channels[ch];
}

Effect* currentMusic() {
    if (musics.empty() || !musics.front().stream) return nullptr;
    return &musics.front();
}

void changeVolume(Effect* e, int volume, bool immediate) {
    if (!e) return;
    if (e->volume <= 0.0f) e->stream->play();
    e->volumeTarget = volume / 100.0f;
    if (immediate) e->volume = e->volumeTarget;
}

void changeValue(Effect* e, float Effect::*value, float Effect::*target, float to, bool immediate) {
    if (!e) return;
    e->*target = to;
    if (immediate) e->*value = to;
}

}  // namespace

bool init() {
    dev = Audio::OpenDevice();
    if (!dev) {
        puts("FAIL: Sound.init: Nie udalo sie uruchomic dzwieku");
        return false;
    }
    puts("OK  : Sound.init: Dzwiek uruchomiony");
    return true;
}

void update() {
    for (Effect& e : channels) updateChannel(e);
    updateMusics();
    // Last, so that what starts this frame starts with this frame's values.
    if (dev) dev->update();
}

void playMusic(const char* file, int volume, float pan) {
    if (!file) return;
    std::string name = std::string("music/") + file;
    printf("Odtwarzanie muzyki data/%s, %d %f\n", name.c_str(), volume, pan);
    Effect m;
    m.stream = openStream(name);
    m.volume = 0.0f;
    m.volumeTarget = 0.0f;
    m.pan = m.panTarget = pan;
    musics.push_front(m);
    musics.front().volumeTarget = volume / 100.0f;
    // The first music is heard at once; a later one fades in over the last.
    if (musics.size() == 1) musics.front().volume = musics.front().volumeTarget;
}

void playSound(int ch, const char* file, int volume, float pan) {
    if (ch > CHANNEL_COUNT - 1 || !file) return;
    std::string name = std::string("sound/") + file;
    printf("Odtwarzanie dzwieku data/%s, %d %d %f\n", name.c_str(), ch, volume, pan);
    if (ch < 0) {
        for (int i = 0; i < CHANNEL_COUNT && ch < 0; i++) {
            if (!channels[i].stream || !channels[i].stream->isPlaying()) ch = i;
        }
        if (ch < 0) {
            puts("FAIL: Sound.play: Nie znaleziono wolnego kanalu");
            return;
        }
    }
    Effect& e = channels[ch];
    e.stream = openStream(name);
    e.volume = e.volumeTarget = volume / 100.0f;
    e.pan = e.panTarget = pan;
    e.pitch = e.pitchTarget = 1.0f;
    if (!e.stream) return;
    e.stream->setRepeat(false);
    e.stream->play();
}

void setVolume(int ch, int volume, bool immediate) { changeVolume(channel(ch), volume, immediate); }
void setPan(int ch, float pan, bool immediate) {
    changeValue(channel(ch), &Effect::pan, &Effect::panTarget, pan, immediate);
}
void setPitch(int ch, float pitch, bool immediate) {
    changeValue(channel(ch), &Effect::pitch, &Effect::pitchTarget, pitch, immediate);
}

void setMusicVolume(int volume, bool immediate) { changeVolume(currentMusic(), volume, immediate); }
void setMusicPan(float pan, bool immediate) {
    changeValue(currentMusic(), &Effect::pan, &Effect::panTarget, pan, immediate);
}
void setMusicPitch(float pitch, bool immediate) {
    changeValue(currentMusic(), &Effect::pitch, &Effect::pitchTarget, pitch, immediate);
}

void stopMusic(bool) {}

}  // namespace Sound

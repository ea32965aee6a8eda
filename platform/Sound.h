// platform/Sound.h
// Music and sound effects: one looping music at a time that cross-fades
// when another starts, and effects on sixteen channels, each with a volume,
// pan and pitch that move toward their targets once a frame. Files come
// from "data/music/" and "data/sound/".
#pragma once
#include <list>

#include "platform/Audio.h"

namespace Sound {

// One stream with its fading settings. A copy shares the stream.
struct Effect {
    Audio::OutputStreamPtr stream;  // null when the slot is empty
    float volume = 1.0f;            // 0 silent to 1 full
    float volumeTarget = 1.0f;
    float pan = 0.0f;  // -1 left to 1 right
    float panTarget = 0.0f;
    float pitch = 1.0f;  // 1 normal speed
    float pitchTarget = 1.0f;
};

const int CHANNEL_COUNT = 16;

extern Audio::DevicePtr dev;            // null until init
extern Effect channels[CHANNEL_COUNT];  // the effect channels
extern std::list<Effect> musics;        // front: the current music; the rest fade out

// Opens the default audio device; false when there is none.
bool init();
// Moves every fade one frame (`delta`) on and hands the values to the streams.
void update();
// Starts file (under "data/music/") as the new current music, volume in percent.
void playMusic(const char* file, int volume, float pan);
// Plays file (under "data/sound/") once on channel ch, or on the lowest free
// channel when ch is below 0.
void playSound(int ch, const char* file, int volume, float pan);

// New targets for a channel; immediate sets the current value too.
void setVolume(int ch, int volume, bool immediate);
void setPan(int ch, float pan, bool immediate);
void setPitch(int ch, float pitch, bool immediate);
// The same for the current music.
void setMusicVolume(int volume, bool immediate);
void setMusicPan(float pan, bool immediate);
void setMusicPitch(float pitch, bool immediate);
// Does nothing: music is silenced by fading its volume to 0.
void stopMusic(bool immediate);

}  // namespace Sound

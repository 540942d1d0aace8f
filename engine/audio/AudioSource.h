#pragma once
// An audio player on an object: one current clip (Play replaces it) plus overlapping one-shots.
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::audio {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1.0f;
    bool loop = false;
    std::string mixerGroup;  // name of the mixer level this source follows

    void Play();
    void Stop();
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_; }

    // What was played, newest last; a record for the back end and for tests.
    struct Played {
        AudioClipPtr clip;
        float volume;
        bool oneShot;
    };
    const std::vector<Played>& played() const { return played_; }
    // Counts every Play and PlayOneShot ever made, so a back end polling the record can tell
    // how many entries are new even once old ones have been dropped.
    std::uint64_t playSerial() const { return serial_; }

private:
    bool playing_ = false;
    std::uint64_t serial_ = 0;
    std::vector<Played> played_;
};

}  // namespace engine::audio

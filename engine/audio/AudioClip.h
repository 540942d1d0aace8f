#pragma once
// A sound: a name and a length; the audio back end may carry samples.
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

struct AudioClip {
    AudioClip() = default;
    AudioClip(std::string clipName, float seconds) : name(std::move(clipName)), length(seconds) {}

    std::string name;
    float length = 0;  // seconds
    // Mono samples in -1..1 at sampleRate, for clips made in code; empty clips play silent.
    std::shared_ptr<const std::vector<float>> samples;
    int sampleRate = 44100;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine::audio

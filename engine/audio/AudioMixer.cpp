/*
 * Keeps a table of named decibel levels, which can be set or read only once exposed, and converts
 * them to linear gain.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace engine::audio {

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
    auto it = levels_.find(name);
    if (it == levels_.end()) return false;
    it->second = decibels;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& decibels) const {
    auto it = levels_.find(name);
    if (it == levels_.end()) return false;
    decibels = it->second;
    return true;
}

float AudioMixer::Gain(const std::string& name) const {
    auto it = levels_.find(name);
    if (it == levels_.end()) return 1.0f;
    // 0 dB gives 1, 20 dB gives 10 and -6 dB about 0.5.
    return std::pow(10.0f, it->second / 20.0f);
}

}  // namespace engine::audio

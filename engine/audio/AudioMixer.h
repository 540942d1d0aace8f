#pragma once
// Named levels in decibels that sources follow (music, sound effects ...).
#include <map>
#include <string>

namespace engine::audio {

class AudioMixer {
public:
    // False when the mixer exposes no level of that name.
    bool SetFloat(const std::string& name, float decibels);
    bool GetFloat(const std::string& name, float& decibels) const;
    void Expose(const std::string& name, float decibels = 0) { levels_[name] = decibels; }
    // Linear gain of a level: 10^(dB/20); 1 for an unknown level.
    float Gain(const std::string& name) const;

private:
    std::map<std::string, float> levels_;
};

}  // namespace engine::audio

#pragma once
// Sounds made in code: short tones, sweeps and noise bursts for the effects, simple looping
// tunes for the music, registered under the paths the sound and music managers look up.
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace finshot::art {

constexpr int kSampleRate = 22050;

// The effect names the sound manager looks up under "Sounds/".
const std::vector<std::string>& SoundNames();
// The music names the music manager looks up under "Music/" (lists as "menu/1" ...).
const std::vector<std::string>& MusicNames();

engine::audio::AudioClipPtr MakeSound(const std::string& name);
engine::audio::AudioClipPtr MakeMusic(const std::string& name, int variant);

void RegisterSounds(engine::Resources& resources);

}  // namespace finshot::art

#pragma once
// The audio settings: two mixer levels, music and sound effects, each on (unmute) or off
// (mute) and remembered in the stored settings under the level's name. One per run, kept
// across scene loads; a later copy removes itself when created.
#include "engine/object/Component.h"

#include <memory>
#include <string>

namespace engine::audio {
class AudioMixer;
}

namespace finshot {

class Immortal : public engine::Component {
public:
    static inline Immortal* instance = nullptr;

    std::shared_ptr<engine::audio::AudioMixer> audioMixer;
    float mute = -80;  // decibels when a channel is off
    float unmute = 0;  // decibels when it is on
    std::string musicVol = "musicVol";  // level name and stored-settings key
    std::string soundVol = "soundVol";
    std::string client = "Android";

    void Awake() override;
    void OnDestroy() override;

    // Both mixer levels from the stored settings (absent: on).
    void SetAudio();
    bool SoundButtonState() const { return State(soundVol); }
    bool MusicButtonState() const { return State(musicVol); }
    // Toggle a channel; true when it is now on.
    bool SoundButton() { return Toggle(soundVol); }
    bool MusicButton() { return Toggle(musicVol); }

private:
    float Stored(const std::string& level) const;
    bool State(const std::string& level) const { return Stored(level) == unmute; }
    bool Toggle(const std::string& level);
    void Apply(const std::string& level, float decibels) const;
};

}  // namespace finshot

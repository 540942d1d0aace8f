/*
 * Treats the stored decibel value as the record of on or off: Toggle flips it, hands it to the
 * mixer through Apply and saves it, while SetAudio applies the stored values again.
 */
#include "client/ui/Immortal.h"

#include "client/core/KeepFirst.h"
#include "engine/app/App.h"
#include "engine/audio/AudioMixer.h"
#include "engine/object/GameObject.h"
#include "engine/settings/StoredSettings.h"
#include "platform/log/Log.h"

namespace finshot {

void Immortal::Awake() {
    if (!KeepFirst(instance, *this)) return;
    engine::App::Current().targetFrameRate = 60;
}

void Immortal::OnDestroy() {
    // A duplicate being removed must not clear the pointer to the copy that was kept.
    if (instance == this) instance = nullptr;
}

float Immortal::Stored(const std::string& level) const {
    return engine::StoredSettings::Shared().GetFloat(level, unmute);
}

void Immortal::Apply(const std::string& level, float decibels) const {
    if (!audioMixer) {
        finshot::log::Warn("audio settings have no mixer; level '{}' not applied", level);
        return;
    }
    if (!audioMixer->SetFloat(level, decibels)) finshot::log::Warn("the mixer has no level '{}'", level);
}

void Immortal::SetAudio() {
    Apply(musicVol, Stored(musicVol));
    Apply(soundVol, Stored(soundVol));
}

bool Immortal::Toggle(const std::string& level) {
    // Anything but exactly unmute counts as off: with the defaults, a stored -80 or -20 both
    // become 0 here.
    const bool turnOn = Stored(level) != unmute;
    const float value = turnOn ? unmute : mute;
    Apply(level, value);
    auto& settings = engine::StoredSettings::Shared();
    settings.SetFloat(level, value);
    // Saved at once so the choice survives a crash or a killed app.
    settings.Save();
    return turnOn;
}

}  // namespace finshot

#include "client/ui/SoundManager.h"

#include "client/core/KeepFirst.h"
#include "client/ui/AudioClips.h"
#include "client/ui/MessageBox.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "platform/log/Log.h"

namespace finshot {

void SoundManager::Awake() {
    if (!KeepFirst(Instance, *this)) return;
    source = GetComponent<engine::audio::AudioSource>();
    if (!source) source = gameObject().AddComponent<engine::audio::AudioSource>();
    if (source->mixerGroup.empty()) source->mixerGroup = "soundVol";
    // The message box lives in every scene before any sound layer does; it plays through us.
    MessageBox::buttonSound = [] {
        if (Instance) Instance->ButtonSound();
    };
}

void SoundManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SoundManager::ShootSound(int gunIndex) {
    if (shootSounds.empty()) shootSounds = AudioClips::FindNumbered(clipFolder + "shootSounds");
    // A gun the list does not cover fires silently rather than reading past the list.
    if (gunIndex < 1 || gunIndex > static_cast<int>(shootSounds.size())) {
        log::Debug("no shoot sound for gun {}", gunIndex);
        return;
    }
    auto& clip = shootSounds[static_cast<std::size_t>(gunIndex - 1)];
    if (!clip || !source) {
        log::Debug("no shoot sound for gun {}", gunIndex);
        return;
    }
    source->PlayOneShot(clip);
}

void SoundManager::Play(engine::audio::AudioClipPtr& clip, const char* name) {
    if (!clip) clip = AudioClips::Find(clipFolder + name);
    if (!clip || !source) {
        log::Debug("sound '{}' not available", name);
        return;
    }
    source->PlayOneShot(clip);
}

}  // namespace finshot

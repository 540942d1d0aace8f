/*
 * Starts looping background tracks and moves the player's volume frame by frame. The Play methods
 * in the header end in Play, which fills an empty clip field through its reference, so a clip once
 * found is not looked up again. Fades run as a routine beside the music and touch only the volume,
 * so a track change does not interrupt them.
 */
#include "client/ui/MusicManager.h"

#include "client/core/KeepFirst.h"
#include "client/ui/AudioClips.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "platform/log/Log.h"

namespace finshot {

void MusicManager::Awake() {
    // A copy that loses to the kept one stops here, before it touches an audio source.
    if (!KeepFirst(Instance, *this)) return;
    source = GetComponent<engine::audio::AudioSource>();
    if (!source) source = gameObject().AddComponent<engine::audio::AudioSource>();
    if (source->mixerGroup.empty()) source->mixerGroup = "musicVol";
}

void MusicManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MusicManager::Play(engine::audio::AudioClipPtr& clip, const char* name) {
    if (!clip) clip = AudioClips::Find(clipFolder + name);
    if (!clip || !source) {
        log::Debug("music '{}' not available", name);
        return;
    }
    source->clip = clip;
    source->loop = true;
    source->Play();
}

void MusicManager::PlayRandom(std::vector<engine::audio::AudioClipPtr>& list, const char* name) {
    if (list.empty()) list = AudioClips::FindNumbered(clipFolder + name);
    // A list still empty after the lookup stays empty, so the next call searches again.
    if (list.empty()) {
        log::Debug("no '{}' music", name);
        return;
    }
    const int pick = engine::App::Current().random().Range(0, static_cast<int>(list.size()));
    Play(list[static_cast<std::size_t>(pick)], name);
}

void MusicManager::StartFade(float target, float step) {
    // Two fades at once would pull the volume both ways for ever.
    if (fade_) StopRoutine(fade_);
    fade_ = StartRoutine(Fade(target, step));
}

engine::Routine MusicManager::Fade(float target, float step) {
    // The sign of step decides which side counts as past the target: from 1 to 0.3 by -0.02 takes
    // about 35 frames.
    auto beyond = [&] { return step < 0 ? source->volume <= target : source->volume >= target; };
    while (source && !beyond()) {
        co_await engine::EndOfFrame();
        // The source may have been destroyed during the wait, so it is tested again.
        if (source) source->volume += step;
    }
    // The last step may overshoot; the fade ends exactly at its target.
    if (source) source->volume = target;
}

}  // namespace finshot

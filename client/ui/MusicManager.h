#pragma once
// The background music: one looping track at a time, chosen by context. One per run, kept
// across scene loads; a later copy removes itself when created. Loudness is the mixer's
// music level (Immortal); the fades here move the player's own volume.
//
// A clip field the scene leaves empty is looked up in the resources at clipFolder + the
// field's name ("Music/bgmSlot"); the lists at clipFolder + "menu/1", "menu/2" ... A clip
// that is nowhere to be found leaves the current music as it is.
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <string>
#include <vector>

namespace engine::audio {
class AudioSource;
}

namespace finshot {

class MusicManager : public engine::Component {
public:
    static inline MusicManager* Instance = nullptr;

    engine::audio::AudioClipPtr doubleTimeMusic, bgmSlot, inGameBauCua;
    std::vector<engine::audio::AudioClipPtr> menu, inGame;
    engine::Ref<engine::audio::AudioSource> source;  // the player on this object
    std::string clipFolder = "Music/";

    void Awake() override;
    void OnDestroy() override;

    // A track picked uniformly at random from the list.
    void PlayMenuMusic() { PlayRandom(menu, "menu"); }
    void PlayInGameMusic() { PlayRandom(inGame, "inGame"); }
    void Play2XTimeMusic() { Play(doubleTimeMusic, "doubleTimeMusic"); }
    void PlaySlotMachine() { Play(bgmSlot, "bgmSlot"); }
    void PlayInGameBauCua() { Play(inGameBauCua, "inGameBauCua"); }

    // Fades of the player's volume by 0.02 per frame, down to 0.3 or up to 1; each ends
    // exactly at its target. A new fade replaces one still running.
    void DecreaseVolume() { StartFade(0.3f, -0.02f); }
    void IncreaseVolume() { StartFade(1.0f, 0.02f); }

private:
    void Play(engine::audio::AudioClipPtr& clip, const char* name);
    void PlayRandom(std::vector<engine::audio::AudioClipPtr>& list, const char* name);
    void StartFade(float target, float step);
    engine::Routine Fade(float target, float step);

    engine::RoutineHandle fade_;
};

}  // namespace finshot

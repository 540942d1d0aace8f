/*
 * Drives the sound effect and music components with made-up clips and checks what their audio
 * sources were told to play. A clip comes from the component's own field or, where that is empty,
 * from the app's resources by path. Effects are read back from the source's list of played clips,
 * music from its current clip. Fades are followed by stepping frames and reading the volume.
 */
#include "UiTest.h"

#include "client/ui/MessageBox.h"
#include "client/ui/MusicManager.h"
#include "client/ui/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "platform/log/Log.h"

#include <set>

using namespace finshot;
using engine::audio::AudioClip;
using engine::audio::AudioClipPtr;

namespace {

// The checks tell clips apart by name alone.
AudioClipPtr Clip(const std::string& name) { return std::make_shared<AudioClip>(AudioClip{name, 1}); }

class Audio : public test::UiTest {
protected:
    SoundManager* MakeSound() { return engine::GameObject::Create("Sound")->AddComponent<SoundManager>(); }
    MusicManager* MakeMusic() { return engine::GameObject::Create("Music")->AddComponent<MusicManager>(); }
    // Marks everything not played as a one-shot, so an effect wrongly started as a track fails the
    // comparison of names.
    static std::vector<std::string> Names(const engine::audio::AudioSource& s) {
        std::vector<std::string> out;
        for (const auto& p : s.played()) out.push_back(p.clip->name + (p.oneShot ? "" : " (music)"));
        return out;
    }
};

TEST_F(Audio, GunSoundsCountFromOneAndUncoveredGunsAreSilent) {
    auto* sound = MakeSound();
    sound->shootSounds = {Clip("gun1"), Clip("gun2")};
    sound->ShootSound(1);
    sound->ShootSound(2);
    // Gun 1 plays the first entry of the list, so with two sounds 0, 3 and -1 all fall outside and
    // must be ignored without reading past the list.
    for (int gun : {0, 3, -1}) sound->ShootSound(gun);
    EXPECT_EQ(Names(*sound->source), (std::vector<std::string>{"gun1", "gun2"}));
}

TEST_F(Audio, EffectsOverlapAndEmptyFieldsComeFromTheResources) {
    app.resources().RegisterClip("Sounds/buttonClick", Clip("click"));
    // The files are numbered from one as well, so gun 1 finds "shootSounds/1".
    app.resources().RegisterClip("Sounds/shootSounds/1", Clip("gunA"));
    auto* sound = MakeSound();
    sound->caTo = Clip("bigFish");
    sound->ButtonSound();
    sound->AN_Ca_To();
    sound->ButtonSound();
    sound->ShootSound(1);
    EXPECT_EQ(Names(*sound->source), (std::vector<std::string>{"click", "bigFish", "click", "gunA"}));
    EXPECT_EQ(sound->source->mixerGroup, "soundVol");
}

// A missing clip must neither stop the game nor be remembered as missing, because the same
// component is asked again after the clip is registered.
TEST_F(Audio, MissingClipsPlayNothingAndSayWhyInTheDebugLog) {
    finshot::log::Capture capture;
    auto* sound = MakeSound();
    auto* music = MakeMusic();
    sound->YaySound();
    sound->ShootSound(1);
    music->PlayMenuMusic();
    music->PlaySlotMachine();
    EXPECT_TRUE(sound->source->played().empty());
    EXPECT_TRUE(music->source->played().empty());
    EXPECT_FALSE(music->source->isPlaying());
    EXPECT_TRUE(capture.Contains("sound 'yay' not available"));
    EXPECT_TRUE(capture.Contains("no 'menu' music"));
    // Registered later (sounds are made after start-up), found on the next request.
    app.resources().RegisterClip("Sounds/yay", Clip("yay"));
    sound->YaySound();
    EXPECT_EQ(Names(*sound->source), (std::vector<std::string>{"yay"}));
}

TEST_F(Audio, MessageBoxButtonsPlayTheButtonSound) {
    auto* sound = MakeSound();
    sound->buttonClick = Clip("click");
    auto* box = engine::GameObject::Create("Box")->AddComponent<MessageBox>();
    // The box is given no sound component; it finds the existing one by itself.
    box->ButtonSound();
    EXPECT_EQ(Names(*sound->source), (std::vector<std::string>{"click"}));
}

TEST_F(Audio, MusicLoopsOneTrackAtATimeAndPicksAmongTheList) {
    auto* music = MakeMusic();
    music->menu = {Clip("m1"), Clip("m2"), Clip("m3")};
    music->bgmSlot = Clip("slot");
    std::set<std::string> picked;
    // With three tracks picked evenly, the chance that 60 tries miss one is below one in a
    // billion.
    for (int i = 0; i < 60; ++i) {
        music->PlayMenuMusic();
        picked.insert(music->source->clip->name);
    }
    EXPECT_EQ(picked, (std::set<std::string>{"m1", "m2", "m3"}));
    music->PlaySlotMachine();
    EXPECT_EQ(music->source->clip->name, "slot");  // replaces the menu track
    EXPECT_TRUE(music->source->loop);
    EXPECT_TRUE(music->source->isPlaying());
    EXPECT_EQ(music->source->mixerGroup, "musicVol");

    app.resources().RegisterClip("Music/inGame/1", Clip("g1"));
    // The list for the game is empty in the component, so the track comes from the resources.
    music->PlayInGameMusic();
    EXPECT_EQ(music->source->clip->name, "g1");
}

TEST_F(Audio, FadesEndExactlyAtTheirTargets) {
    auto* music = MakeMusic();
    music->source->volume = 1;
    music->DecreaseVolume();
    std::vector<float> seen;
    for (int i = 0; i < 60; ++i) {
        Frame();
        seen.push_back(music->source->volume);
    }
    EXPECT_EQ(music->source->volume, 0.3f);
    // 0.02 a frame: about 35 frames from 1 to 0.3, never more than one step below it.
    const auto frames = std::find(seen.begin(), seen.end(), 0.3f) - seen.begin();
    EXPECT_GE(frames, 33);
    EXPECT_LE(frames, 36);
    EXPECT_GE(*std::min_element(seen.begin(), seen.end()), 0.28f - 1e-6f);
    EXPECT_NEAR(seen[0], 0.98f, 1e-6);

    music->IncreaseVolume();
    Frames(40);
    EXPECT_EQ(music->source->volume, 1.0f);

    // A step that overshoots is pulled back to the target.
    music->source->volume = 0.31f;
    music->DecreaseVolume();
    Frames(2);
    EXPECT_EQ(music->source->volume, 0.3f);
}

TEST_F(Audio, ANewFadeReplacesTheRunningOne) {
    auto* music = MakeMusic();
    music->source->volume = 1;
    music->DecreaseVolume();
    Frames(10);
    // Ten frames have brought the volume to about 0.8. If the first fade went on beside the
    // second, it would keep pulling down and the volume would not settle at 1.
    music->IncreaseVolume();
    Frames(60);
    EXPECT_EQ(music->source->volume, 1.0f);
}

}  // namespace

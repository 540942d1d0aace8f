/*
 * Checks mixer levels and what an audio source records when asked to play. The mixer test works on
 * named decibel values alone, while the source test needs an App to hold its game object and reads
 * the list of played clips.
 */
#include "engine/app/App.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Audio, MixerLevelsAreNamedDecibelsWithLinearGain) {
    audio::AudioMixer mixer;
    float db = 1;
    EXPECT_FALSE(mixer.SetFloat("Music", -10));  // not exposed
    EXPECT_FALSE(mixer.GetFloat("Music", db));
    mixer.Expose("Music");
    EXPECT_TRUE(mixer.SetFloat("Music", -80));
    EXPECT_TRUE(mixer.GetFloat("Music", db));
    EXPECT_FLOAT_EQ(db, -80);
    // Gain is 10^(dB / 20), so -80 dB gives 10^-4 and 0 dB gives 1. A name that was never exposed
    // also gives 1, leaving the sound unchanged.
    EXPECT_NEAR(mixer.Gain("Music"), 1e-4, 1e-9);
    mixer.SetFloat("Music", 0);
    EXPECT_FLOAT_EQ(mixer.Gain("Music"), 1);
    EXPECT_FLOAT_EQ(mixer.Gain("Unknown"), 1);
}

TEST(Audio, PlayReplacesTheClipOneShotsOverlapAndScaleTheVolume) {
    App app;
    auto* source = GameObject::Create("Sound")->AddComponent<audio::AudioSource>();
    source->Play();  // no clip: nothing plays
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->played().empty());

    auto music = std::make_shared<audio::AudioClip>();
    auto click = std::make_shared<audio::AudioClip>();
    source->clip = music;
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(click, 0.5f);
    // A null clip adds no entry, so the list holds two. The click's recorded volume is the
    // source's 0.5 times its own 0.5, that is 0.25.
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(source->isPlaying());
    ASSERT_EQ(source->played().size(), 2u);
    EXPECT_EQ(source->played()[0].clip, music);
    EXPECT_FALSE(source->played()[0].oneShot);
    EXPECT_FLOAT_EQ(source->played()[1].volume, 0.25f);
    EXPECT_TRUE(source->played()[1].oneShot);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

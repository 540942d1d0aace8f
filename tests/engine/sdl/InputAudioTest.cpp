/*
 * Feeds hand-built SDL events to SdlInput and plays clips through SdlAudio, then checks what the
 * engine or SDL_mixer reports. Pointer, key and text events go through Handle and are read back
 * after app.Step, while pause and quit take effect inside Handle itself. On the audio side a
 * change to a source or mixer level is checked after out.Update, which carries it over to the
 * SDL_mixer channels.
 */
#include "engine/app/App.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace engine;
using input::Key;

namespace {

// SDL_Event is a union, so the coordinates must go into the member that belongs to the type.
// SDL_TOUCH_MOUSEID as which marks a mouse event that SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Here x and y are fractions of the window size from 0 to 1, not pixels as for the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

struct PauseProbe : Component {
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

// Keypad digits share a Key with the top row while the keypad's Enter keeps its own. Codes without
// a mapping, such as SDLK_a, give Key::None.
TEST(SdlInputTest, KeyTableMapsWhatTheGameUses) {
    struct Case {
        SDL_Keycode code;
        Key key;
    } cases[] = {{SDLK_ESCAPE, Key::Back}, {SDLK_AC_BACK, Key::Back},   {SDLK_RETURN, Key::Return},
                 {SDLK_KP_ENTER, Key::KeypadEnter}, {SDLK_BACKSPACE, Key::Backspace}, {SDLK_SPACE, Key::Space},
                 {SDLK_LEFT, Key::Left}, {SDLK_END, Key::End}, {SDLK_a, Key::None}, {SDLK_F5, Key::None},
                 {SDLK_0, Key::Digit0}, {SDLK_4, Key::Digit4}, {SDLK_9, Key::Digit9}, {SDLK_KP_0, Key::Digit0},
                 {SDLK_KP_2, Key::Digit2}, {SDLK_KP_9, Key::Digit9}};
    for (const Case& c : cases) EXPECT_EQ(sdl::MapKey(c.code), c.key) << c.code;
}

TEST(SdlInputTest, MouseAndTouchBecomePointersInEngineCoordinates) {
    App app;
    sdl::SdlInput in(app);
    auto& input = input::Input::Of(app);
    // A 1600x720 window: 160-pixel bars at the sides, rows counted from the top.
    auto box = sdl::Letterbox::Fit({1280, 720}, {1600, 720});
    // Window x 260 less the 160 bar is 100, and row 700 from the top is 720 - 700 = 20 from the
    // bottom.
    EXPECT_TRUE(in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 160 + 100, 700), box));
    app.Step(0.02);
    EXPECT_TRUE(input.GetPointerDown(0));
    EXPECT_FLOAT_EQ(input.pointerPosition(0).x, 100);
    EXPECT_FLOAT_EQ(input.pointerPosition(0).y, 20);
    in.Handle(Mouse(SDL_MOUSEMOTION, 160 + 300, 360), box);
    app.Step(0.02);
    EXPECT_TRUE(input.GetPointer(0));
    EXPECT_FLOAT_EQ(input.pointerPosition(0).x, 300);
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 160 + 300, 360), box);
    app.Step(0.02);
    EXPECT_TRUE(input.GetPointerUp(0));

    // Two fingers get their own pointers; SDL's mouse copies of touches are ignored.
    EXPECT_TRUE(in.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), box));
    // The fraction covers the bars too: 0.1 * 1600 = 160 is the picture's left edge. Row 0 is its
    // top, 720 in engine units.
    EXPECT_TRUE(in.Handle(Finger(SDL_FINGERDOWN, 88, 0.1f, 0.0f), box));
    EXPECT_FALSE(in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 800, 360, SDL_TOUCH_MOUSEID), box));
    app.Step(0.02);
    EXPECT_TRUE(input.GetPointerDown(1));
    EXPECT_TRUE(input.GetPointerDown(2));
    EXPECT_FALSE(input.GetPointerDown(0));
    EXPECT_FLOAT_EQ(input.pointerPosition(1).x, 640);
    EXPECT_FLOAT_EQ(input.pointerPosition(1).y, 360);
    EXPECT_FLOAT_EQ(input.pointerPosition(2).y, 720);
    // Both events fall into one frame. The lift frees pointer 1 at once, so the new finger takes
    // it and the frame reports an up and a down for the same pointer.
    in.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f), box);
    in.Handle(Finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f), box);  // takes the freed slot
    app.Step(0.02);
    EXPECT_TRUE(input.GetPointerUp(1));
    EXPECT_TRUE(input.GetPointerDown(1));
}

TEST(SdlInputTest, EscapeIsBackTextGoesToTheFieldFocusLossPauses) {
    App app;
    sdl::SdlInput in(app);
    auto& input = input::Input::Of(app);
    int backs = 0;
    input.onBackKey.Add([&] { ++backs; });
    auto* probe = GameObject::Create("probe")->AddComponent<PauseProbe>();

    // Press and release arrive before the same Step and still count as one Back.
    in.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), {});
    in.Handle(KeyEvent(SDL_KEYUP, SDLK_ESCAPE), {});
    app.Step(0.02);
    EXPECT_EQ(backs, 1);

    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    auto* fieldGo = GameObject::Create("name", canvas);
    fieldGo->AddComponent<ui::RectTransform>();
    auto* field = fieldGo->AddComponent<ui::InputField>();
    app.Step(0.02);
    field->ActivateInputField();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text holds a letter that takes several bytes in UTF-8, the encoding of SDL's text
    // events, so the check shows it arriving whole.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Việt");
    in.Handle(text, {});
    app.Step(0.02);
    EXPECT_EQ(field->text(), "Việt");

    EXPECT_TRUE(in.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {}));
    // The second loss is turned down and sends no callback, which is why seen holds a single true.
    EXPECT_FALSE(in.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {}));  // once per loss
    EXPECT_TRUE(in.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {}));
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    in.Handle(quit, {});
    EXPECT_TRUE(app.quitRequested());
}

TEST(SdlAudioTest, ChannelVolumeFollowsTheMixerLevel) {
    audio::AudioMixer mixer;
    mixer.Expose("musicVol", 0);
    EXPECT_EQ(sdl::ChannelVolume(1, mixer.Gain("musicVol")), MIX_MAX_VOLUME);
    EXPECT_EQ(sdl::ChannelVolume(0.3f, mixer.Gain("musicVol")), 38);
    mixer.SetFloat("musicVol", -80);  // the settings' mute
    EXPECT_EQ(sdl::ChannelVolume(1, mixer.Gain("musicVol")), 0);
    // Levels are decibels: -6 is a gain of about 0.501, and 0.501 * 128, the full volume, is about
    // 64.
    mixer.SetFloat("musicVol", -6);
    EXPECT_NEAR(sdl::ChannelVolume(1, mixer.Gain("musicVol")), 64, 1);
    EXPECT_EQ(sdl::ChannelVolume(2, 1), MIX_MAX_VOLUME);  // never louder than full
    EXPECT_EQ(sdl::ChannelVolume(-1, 1), 0);
}

std::vector<int> PlayingVolumes() {
    std::vector<int> out;
    // An argument of -1 asks both SDL_mixer calls for the current value without changing it.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) out.push_back(Mix_Volume(ch, -1));
    return out;
}

TEST(SdlAudioTest, SourcesPlayLoopFollowTheLevelAndStop) {
    // This must come before Open, since SDL picks its audio driver when audio is opened. The dummy
    // driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    App app;
    sdl::SdlAudio out;
    ASSERT_TRUE(out.Open());
    auto mixer = std::make_shared<audio::AudioMixer>();
    mixer->Expose("musicVol", 0);
    out.SetMixer([mixer] { return mixer.get(); });

    auto tone = std::make_shared<audio::AudioClip>();
    tone->name = "tone";
    tone->length = 0.5f;
    auto samples = std::make_shared<std::vector<float>>();
    // At 44100 samples a second, 22050 of them make the 0.5 s given as length.
    for (int i = 0; i < 22050; ++i) samples->push_back(0.3f * std::sin(i * 0.05f));
    tone->samples = samples;
    tone->sampleRate = 44100;

    auto* src = GameObject::Create("music")->AddComponent<audio::AudioSource>();
    src->mixerGroup = "musicVol";
    src->loop = true;
    src->clip = tone;
    app.Step(0.02);
    out.Update(app);
    EXPECT_EQ(Mix_Playing(-1), 0);
    src->Play();
    out.Update(app);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(PlayingVolumes(), std::vector<int>{MIX_MAX_VOLUME});

    mixer->SetFloat("musicVol", -80);
    out.Update(app);
    // A muted source keeps its channel: the list still has one entry, now at 0.
    EXPECT_EQ(PlayingVolumes(), std::vector<int>{0});

    src->PlayOneShot(tone, 1);
    src->PlayOneShot(std::make_shared<audio::AudioClip>(audio::AudioClip{"silent", 1}), 1);
    out.Update(app);
    EXPECT_EQ(Mix_Playing(-1), 2);  // the clip without samples plays nothing

    src->Stop();
    out.Update(app);
    EXPECT_EQ(Mix_Playing(-1), 1);  // the one-shot rings out
    src->Play();
    out.Update(app);
    // The loop is playing again next to the one-shot. Destroy takes effect at the end of Step, so
    // out.Update has to follow it to drop the loop, and the one channel left is the one-shot's.
    Destroy(&src->gameObject());
    app.Step(0.02);
    out.Update(app);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

}  // namespace

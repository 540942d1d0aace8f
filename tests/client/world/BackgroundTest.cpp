/*
 * Checks the sea background: which picture is shown, how dark the night overlay is, and the wave
 * that wipes one picture away to reveal another. Server messages sent through ResponseDispatcher,
 * or direct calls, set off changes in BGManager, and the tests read the results from the images,
 * the wave's position and the list of played sounds. A room snapshot applies at once, while
 * weather changes and waves run over many frames. The first frame picks a random picture, so tests
 * that set their own state usually let it pass or send a snapshot before it.
 */
#include "WorldFixture.h"

#include "client/net/ResponseDispatcher.h"
#include "client/ui/SoundManager.h"
#include "client/world/BGManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <set>

using namespace finshot;
using engine::GameObject;
using engine::Vec2;

namespace {

class Background : public test::WorldFixture {
protected:
    Background() {
        engine::render::Renderer::Of(app).SetScreenSize({1280, 720});
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::RectTransform>();
        auto* container = GameObject::Create("BG", canvas);
        container->AddComponent<engine::ui::RectTransform>();
        // Back is created before Front, so they are children 0 and 1 of the container. The wave
        // test reads these indices to see which picture lies in front.
        back = Picture("Back", container);
        front = Picture("Front", container);
        auto* night = GameObject::Create("Black", canvas);
        night->AddComponent<engine::ui::RectTransform>();
        black = night->AddComponent<engine::ui::Image>();
        // Starts fully transparent, with a blue tint that lets a test notice if more than the
        // opacity is overwritten.
        black->color = {0, 0, 0.2f, 0};
        auto* sweep = GameObject::Create("Wave", canvas);
        sweep->AddComponent<engine::ui::RectTransform>();
        wave = sweep->AddComponent<engine::ui::Image>();

        auto* sound = GameObject::Create("Sound")->AddComponent<SoundManager>();
        sound->waveSound = std::make_shared<engine::audio::AudioClip>(engine::audio::AudioClip{"wave", 1});
        sound->chicken = std::make_shared<engine::audio::AudioClip>(engine::audio::AudioClip{"chicken", 1});
        sounds = sound->source.Get();

        // Fields first, then the component wakes, as a scene lays it out.
        auto* go = GameObject::Create("BGManager", canvas);
        go->SetActive(false);
        bg = go->AddComponent<BGManager>();
        for (int i = 0; i < 3; ++i) {
            auto picture = std::make_shared<engine::Sprite>();
            picture->name = "sea" + std::to_string(i);
            pictures.push_back(picture);
        }
        bg->bgSprites = pictures;
        bg->bgContainer = container;
        bg->black = black;
        bg->wave = sweep;
        go->SetActive(true);
    }
    engine::ui::Image* Picture(const std::string& name, GameObject* parent) {
        auto* go = GameObject::Create(name, parent);
        go->AddComponent<engine::ui::RectTransform>();
        return go->AddComponent<engine::ui::Image>();
    }
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const auto& p : sounds->played()) out.push_back(p.clip->name);
        return out;
    }
    Vec2 WavePosition() const { return engine::ui::RectOf(&wave->gameObject())->anchoredPosition(); }
    // Builds a room snapshot with an empty fish list, so that it carries just the map and the
    // weather.
    static platform::typed::Object MapWeather(const std::string& weather, int map) {
        platform::typed::Object obj;
        obj.PutUtfString("weather", weather);
        obj.PutInt("map", map);
        obj.PutUtfString("fishs", R"({"fishs":[]})");
        return obj;
    }

    BGManager* bg = nullptr;
    engine::ui::Image* back = nullptr;
    engine::ui::Image* front = nullptr;
    engine::ui::Image* black = nullptr;
    engine::ui::Image* wave = nullptr;
    engine::audio::AudioSource* sounds = nullptr;
    std::vector<engine::SpritePtr> pictures;
};

TEST_F(Background, FillsItsSlotAndStartsOnARandomPicture) {
    EXPECT_EQ(IBackground::Instance.Get(), bg);
    EXPECT_EQ(BGManager::instance, bg);
    Frame();
    ASSERT_GE(bg->bgIndex, 0);
    ASSERT_LT(bg->bgIndex, 3);
    EXPECT_EQ(front->sprite, pictures[bg->bgIndex]);
    EXPECT_FALSE(wave->gameObject().activeSelf());
    // Both ways of reaching the background must be empty after destruction, the interface slot as
    // well as the static pointer.
    engine::Destroy(&bg->gameObject());
    Frame();
    EXPECT_FALSE(IBackground::Instance);
    EXPECT_EQ(BGManager::instance, nullptr);
}

TEST_F(Background, TheRoomSnapshotSetsPictureAndNightAtOnce) {
    ResponseDispatcher::Dispatch("res_get_all_fish", MapWeather("night", 2));
    EXPECT_EQ(bg->bgIndex, 2);
    EXPECT_EQ(front->sprite, pictures[2]);
    EXPECT_FLOAT_EQ(black->color.a, 0.8f);
    EXPECT_FLOAT_EQ(black->color.b, 0.2f);  // only the opacity changes
    Frames(3);  // the first frame's random pick does not undo the server's map
    EXPECT_EQ(front->sprite, pictures[2]);

    // Anything but night clears the overlay. The value is compared exactly with 0 and no frame
    // runs in between, so it must be set and not faded.
    for (const char* weather : {"day", "fog"}) {
        ResponseDispatcher::Dispatch("res_get_all_fish", MapWeather(weather, 1));
        EXPECT_EQ(black->color.a, 0.0f) << weather;
        EXPECT_EQ(front->sprite, pictures[1]);
    }
}

TEST_F(Background, AMapWithoutAPictureKeepsThePictureShown) {
    Frame();
    const auto shown = front->sprite;
    // Three pictures exist, so index 7 has none to show.
    bg->SetMapWeather(MapWeather("day", 7));
    EXPECT_EQ(front->sprite, shown);
}

TEST_F(Background, DuskTakesFourSecondsAndStopsAtNight) {
    Frame();
    ResponseDispatcher::Dispatch("weather", [] {
        platform::typed::Object obj;
        obj.PutUtfString("weather", "night");
        return obj;
    }());
    // 0.2 per second from 0: 0.8 after 256 frames of 1/64 s, the first step at once.
    Frames(254);
    // A step is 0.2 / 64 = 0.003125. With the first one taken on dispatch, 254 frames make 255
    // steps, or about 0.797, just under night.
    EXPECT_LT(black->color.a, 0.8f);
    Frames(2);
    EXPECT_GE(black->color.a, 0.8f - 1e-5f);
    const float night = black->color.a;
    // The fade has to stop by itself; going on, it would add about 0.09 more in these frames.
    Frames(30);
    EXPECT_EQ(black->color.a, night);
    EXPECT_TRUE(Sounds().empty());

    // Darker than night already: a second dusk does nothing.
    black->color.a = 0.9f;
    bg->Weather("night");
    Frames(10);
    EXPECT_EQ(black->color.a, 0.9f);
}

TEST_F(Background, AnyOtherWeatherFadesToDayWithTheDaySound) {
    for (const char* weather : {"day", "rain", ""}) {
        black->color.a = 0.8f;
        bg->Weather(weather);
        // Fading 0.8 at 0.2 per second takes 4 s, so 3.9 s leaves about 0.02 and 4.1 s is past the
        // end. The last step may dip slightly below zero, which the lower bound allows.
        Seconds(3.9);
        EXPECT_GT(black->color.a, 0.0f) << weather;
        Seconds(0.2);
        EXPECT_LE(black->color.a, 0.0f) << weather;
        EXPECT_GT(black->color.a, -0.01f) << weather;
    }
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"chicken", "chicken", "chicken"}));
}

TEST_F(Background, TheWaveSweepsAcrossAndSwapsThePictures) {
    bg->SetMapWeather(MapWeather("day", 0));
    back->sprite = pictures[1];
    Frame();
    // Seeding makes the random choice repeatable. The chosen index is then read back instead of
    // being written into the test.
    app.random().Seed(7);
    ResponseDispatcher::Dispatch("change_wave", {});
    const int chosen = bg->bgIndex;
    EXPECT_TRUE(wave->gameObject().activeSelf());
    EXPECT_EQ(WavePosition(), bg->fro);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"wave"}));
    EXPECT_NEAR(bg->WipeSpeed(), 510.0f / 1750.0f, 1e-6);

    Seconds(2);  // halfway
    // The sweep takes 4 s from x = 640 to -1400, which is 510 units per second with its middle at
    // -380. The tolerance of 12 covers a frame's travel of about 8.
    EXPECT_NEAR(WavePosition().x, (640.0f - 1400.0f) / 2, 12);
    EXPECT_NEAR(front->fillAmount, 1 - 2 * 510.0f / 1750.0f, 0.01);
    // At 510 / 1750, or about 0.29 per second, the wipe finishes after 3.43 s, between this check
    // and the end of the 4 s sweep.
    Seconds(1.5);  // the old picture is gone before the wave has left
    EXPECT_EQ(front->fillAmount, 0.0f);
    EXPECT_GT(WavePosition().x, bg->to.x);
    EXPECT_EQ(bg->bgContainer->child(1), &front->gameObject());

    Seconds(0.6);  // past the sweep: the revealed picture is the back image's, now in front
    EXPECT_EQ(bg->bgContainer->child(1), &back->gameObject());
    EXPECT_EQ(bg->bgContainer->child(0), &front->gameObject());
    EXPECT_EQ(front->fillAmount, 1.0f);
    EXPECT_EQ(back->sprite, pictures[1]);
    EXPECT_TRUE(wave->gameObject().activeSelf());

    Seconds(1);  // the hold is over: the wave parks and the back gets the next picture
    EXPECT_FALSE(wave->gameObject().activeSelf());
    EXPECT_EQ(WavePosition(), bg->posStart);
    // The index moves on by one from the choice made at the start. The variable front still names
    // the same object, which now lies behind, so it is the one that gets the next picture.
    EXPECT_EQ(bg->bgIndex, (chosen + 1) % 3);
    EXPECT_EQ(front->sprite, pictures[(chosen + 1) % 3]);
}

TEST_F(Background, TheLastPictureWrapsToTheFirstForTheNextChange) {
    Frame();
    bg->bgIndex = 1;
    bg->ChangeBackground();  // ends on index 2 + 1
    // Set after the call, so the index being stepped from is known whatever the call chose: 2 + 1
    // = 3 wraps to 0.
    bg->bgIndex = 2;
    Seconds(5.1);
    EXPECT_EQ(bg->bgIndex, 0);
    EXPECT_EQ(bg->BackImage()->sprite, pictures[0]);
}

TEST_F(Background, TheDarknessPulseHoldsNineSeconds) {
    Frame();
    bg->GoBlack();
    Seconds(0.8);
    EXPECT_GE(black->color.a, 0.8f - 1e-5f);
    // Now 9.8 s after the call and still fully dark. By 10.3 s the overlay is below 0.5 and by
    // 10.8 s it is gone, far quicker than the 4 s of a normal dawn.
    Seconds(9);
    EXPECT_GE(black->color.a, 0.8f - 1e-5f);
    Seconds(0.5);
    EXPECT_LT(black->color.a, 0.5f);
    Seconds(0.5);
    EXPECT_LE(black->color.a, 0.0f);
}

}  // namespace

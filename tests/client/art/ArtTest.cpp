/*
 * Holds the game's registered art and audio to what the scenes ask of them. The fixture fills a
 * new App's resources with the art, and tests then either load sprites by path and inspect their
 * RGBA bytes, or decorate a GameObject and advance the app by fixed time steps. The animated
 * sprite, the skeleton and the gun's recoil are read back through their clocks and frame numbers.
 * The audio test calls the managers' methods through tables of member pointers and checks the
 * clips that were played.
 */
#include "client/art/AnimatedSprite.h"
#include "client/art/Art.h"
#include "client/art/FishArt.h"
#include "client/art/ItemArt.h"
#include "client/ui/MusicManager.h"
#include "client/ui/SoundManager.h"
#include "engine/anim/SkeletonComponent.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

// The fish kinds of the game's catalogue (server/data/fish.json).
const char* kFishKinds[] = {"canho", "cavangnho", "cachuon", "canoc", "caxanh", "saobien", "ech",
                            "cahe", "cua", "cachinh", "rua", "casutu", "cadenlong", "caduoi",
                            "cacanhbuom", "camap", "casutuaura", "bachtuoc", "casau", "brisca", "tienca",
                            "cavoi", "cuavang", "bachtuocvang", "casauvang", "cavoivang", "jackpot"};

// gtest builds a new fixture for each test, so each test has its own App, and SetUp registers the
// art before the test body loads or decorates anything.
class ArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {}
    void SetUp() override { finshot::art::RegisterAll(app.resources()); }
    App app;
};

// The names are gathered first and then checked in one loop, so a new family of pictures needs
// only another push_back here.
TEST_F(ArtTest, EveryPictureTheScenesNameIsRegistered) {
    auto& res = app.resources();
    std::vector<std::string> wanted;
    for (const char* kind : kFishKinds) {
        wanted.push_back(std::string("Fishes/") + kind);
        // Each kind has a still picture plus numbered swim frames counted from 0, for example
        // "Fishes/rua" and "Fishes/rua/0".
        for (int i = 0; i < finshot::art::kSwimFrames; ++i) wanted.push_back(std::string("Fishes/") + kind + "/" + std::to_string(i));
    }
    for (const char* a : {"caduoi", "denlong", "nemo", "rua", "sua"}) wanted.push_back(std::string("avatar/") + a);
    for (int g = 1; g <= 8; ++g) {
        wanted.push_back("Guns/gun" + std::to_string(g));
        wanted.push_back("Bullets/bulletGun" + std::to_string(g));
        wanted.push_back("Luoi/LuoibulletGun" + std::to_string(g));
    }
    for (const char* e : {"Effect1", "Effect4", "Effect5", "Effect8", "EffectCaMap", "EffectCaChep", "EffectJackpot",
                          "KillJackpotGold"})
        wanted.push_back(std::string("Effects/") + e);
    for (const char* n : {"Others/coin", "Others/gem", "Backgrounds/bg1", "Backgrounds/bg4", "Backgrounds/night",
                          "Backgrounds/wave", "UI/panel", "UI/button", "UI/messageBox", "Images/vip/equip"})
        wanted.push_back(n);
    for (const std::string& n : wanted) {
        // Fatal checks, because the lines after them dereference the sprite and its pixel buffer.
        ASSERT_TRUE(res.HasSprite(n)) << n;
        auto s = res.LoadSprite(n);
        ASSERT_TRUE(s->rgba) << n;
        // Four bytes for each pixel: a 64 by 64 picture must hold exactly 16384 bytes.
        EXPECT_EQ(s->rgba->size(), static_cast<std::size_t>(s->width * s->height * 4)) << n;
    }
    // The listing matches what is registered.
    for (const std::string& n : finshot::art::PictureNames()) EXPECT_TRUE(res.HasSprite(n)) << n;
    // Templates the pool takes without game logic.
    EXPECT_TRUE(res.HasTemplate("Prefabs/Luoi/LuoibulletGun1"));
    EXPECT_TRUE(res.HasTemplate("Prefabs/EffectFishDie/Effect5"));
    ASSERT_NE(res.LoadTemplate("Prefabs/EffectFishDie/EffectCaMap"), nullptr);
}

// A dialog's picture is one fill inside its edge: stretched over a tall dialog, a band in
// it would lie behind the dialog's first lines (the message box's, the shop's).
TEST_F(ArtTest, TheDialogPicturesHaveNoBandBehindTheirFirstLines) {
    for (const char* name : {"UI/messageBox", "UI/dialog"}) {
        ASSERT_TRUE(app.resources().HasSprite(name)) << name;
        auto box = app.resources().LoadSprite(name);
        // Copies the four bytes of one pixel, so a comparison covers alpha as well as colour. Rows
        // are stored one after another: with a width of 100, pixel (50, 12) starts at (12 * 100 +
        // 50) * 4 = 5000.
        auto pixel = [&](int x, int y) {
            const std::size_t at = (static_cast<std::size_t>(y) * box->width + x) * 4;
            return std::vector<std::uint8_t>(box->rgba->begin() + at, box->rgba->begin() + at + 4);
        };
        const int x = box->width / 2;
        // Samples every fourth row down the middle column against the middle row. The outer 12
        // rows at top and bottom are left out because the edge is drawn there.
        for (int y = 12; y < box->height - 12; y += 4)
            EXPECT_EQ(pixel(x, y), pixel(x, box->height / 2)) << name << " row " << y;
    }
}

TEST_F(ArtTest, FishKindsDifferInSizeAndColourAndFramesMove) {
    std::set<std::pair<int, int>> sizes;
    for (const char* kind : kFishKinds) {
        ASSERT_EQ(finshot::art::LookOf(kind).type, kind);
        auto f0 = app.resources().LoadSprite(std::string("Fishes/") + kind + "/0");
        auto f2 = app.resources().LoadSprite(std::string("Fishes/") + kind + "/2");
        // The buffers are dereferenced so that the pixels are compared; two separate buffers would
        // differ as pointers even with the same picture in them.
        EXPECT_NE(*f0->rgba, *f2->rgba) << kind << " does not move while it swims";
        sizes.insert({f0->width, f0->height});
        // Painted, not blank: a good share of opaque pixels.
        int opaque = 0;
        // Starting at byte 3 and stepping by 4 visits the alpha bytes alone, and each comparison
        // adds 0 or 1. A frame of 60 by 40 needs more than 400 such pixels to pass.
        for (std::size_t i = 3; i < f0->rgba->size(); i += 4) opaque += (*f0->rgba)[i] > 128;
        EXPECT_GT(opaque, f0->width * f0->height / 6) << kind;
    }
    auto small = app.resources().LoadSprite("Fishes/canho");
    auto whale = app.resources().LoadSprite("Fishes/cavoi");
    EXPECT_GT(whale->width, small->width * 3);  // size follows the hit radius
    // Kinds may share a size, but the 27 of them must give at least 16 different ones.
    EXPECT_GT(sizes.size(), 15u);
}

// The skeleton is built by hand and is already swimming when the fish is decorated, so the sprite
// has to take its time from that existing component.
TEST_F(ArtTest, SwimFramesFollowTheSkeletonClockAndItsThrashScale) {
    auto data = std::make_shared<anim::SkeletonData>("rua");
    data->AddAnimation("swim", 1.0f);
    auto* fish = GameObject::Create("rua");
    auto* ske = fish->AddComponent<anim::SkeletonAnimation>();
    ske->SetSkeletonData(data);
    ske->state().SetAnimation(0, "swim", true);
    finshot::art::DecorateFish(*fish, "rua");
    auto* look = fish->GetComponent<finshot::art::AnimatedSprite>();
    ASSERT_NE(look, nullptr);
    app.RunFrames(10, 0.01);
    // Ten steps of 0.01 s at normal speed put about 0.1 on the clock. This reading is the
    // yardstick for the faster run below.
    const float calm = look->Clock();
    ske->timeScale = 6;
    app.RunFrames(10, 0.01);
    // At a time scale of 6 the same ten steps should add about 0.6, six times the calm reading. A
    // sprite that kept its own time would add only another 0.1.
    EXPECT_NEAR(look->Clock() - calm, 6 * (calm), 0.02f);
    EXPECT_EQ(look->FrameAt(0), 0);
    // Nine frame lengths in, a cycle of eight frames has wrapped once and shows frame 1 again.
    EXPECT_EQ(look->FrameAt(1.0f / look->framesPerSecond * 9), 1);  // loops
}

TEST_F(ArtTest, EffectsRestartWhenShownAgainAndHoldTheirLastFrame) {
    auto* fx = GameObject::Create("Effect5");
    finshot::art::DecorateEffect(*fx, "Effect5", 0.6f);
    auto* a = fx->GetComponent<finshot::art::AnimatedSprite>();
    // 30 steps of 0.05 s make 1.5 s, well past the 0.6 given to DecorateEffect. A looping sprite
    // would have wrapped by then, while an effect must stay on its last frame.
    app.RunFrames(30, 0.05);
    EXPECT_EQ(a->FrameAt(a->Clock()), finshot::art::kEffectFrames - 1);
    fx->SetActive(false);
    // No step runs between showing the effect and reading its frame, so the restart has to happen
    // during activation. A pooled effect would otherwise reappear on its last frame.
    fx->SetActive(true);
    EXPECT_EQ(a->FrameAt(a->Clock()), 0);
}

TEST_F(ArtTest, EverySoundAndMusicTheManagersAskForExists) {
    auto* go = GameObject::Create("audio");
    auto* sounds = go->AddComponent<finshot::SoundManager>();
    auto* music = GameObject::Create("music")->AddComponent<finshot::MusicManager>();
    app.Step(0.02);
    using SM = finshot::SoundManager;
    // The table is written by hand: a sound method added to SoundManager is not covered until it
    // is listed here.
    void (SM::*effects[])() = {&SM::ButtonSound, &SM::AN_Ca_To, &SM::YaySound, &SM::WaveSound, &SM::ChickenDock,
                               &SM::ARENA_WIN, &SM::ARENA_LOSE, &SM::MoBat, &SM::MissionComplete, &SM::GoldChestFull,
                               &SM::WinChest, &SM::Kaching, &SM::SpinSound, &SM::SpinStopSound, &SM::ClickSpinSound,
                               &SM::SlotWinNormalSound, &SM::SlotWinJackpotSound, &SM::Thang, &SM::Thua, &SM::XocDia,
                               &SM::ChipMove, &SM::Clock, &SM::SapBatDau, &SM::CaMapKeu};
    std::uint64_t before = sounds->source->playSerial();
    for (auto fn : effects) (sounds->*fn)();
    for (int gun = 1; gun <= 8; ++gun) sounds->ShootSound(gun);
    // Each call must start exactly one sound, so the 24 listed methods and 8 gun shots raise the
    // serial by 32. A method that plays nothing leaves the difference short.
    EXPECT_EQ(sounds->source->playSerial() - before, std::size(effects) + 8);
    for (const auto& p : sounds->source->played()) {
        ASSERT_TRUE(p.clip->samples);
        EXPECT_FALSE(p.clip->samples->empty()) << p.clip->name;
        EXPECT_GT(p.clip->length, 0) << p.clip->name;
    }

    void (finshot::MusicManager::*tracks[])() = {&finshot::MusicManager::PlayMenuMusic,
                                                &finshot::MusicManager::PlayInGameMusic,
                                                &finshot::MusicManager::Play2XTimeMusic,
                                                &finshot::MusicManager::PlaySlotMachine,
                                                &finshot::MusicManager::PlayInGameBauCua};
    for (auto fn : tracks) {
        // The serial is read again for each track, so one that starts nothing cannot be hidden by
        // another that starts two.
        std::uint64_t n = music->source->playSerial();
        (music->*fn)();
        EXPECT_EQ(music->source->playSerial(), n + 1);
        EXPECT_TRUE(music->source->loop);
        EXPECT_GT(music->source->clip->length, 2.0f);
    }
    EXPECT_EQ(music->menu.size(), 2u);
}

// Unlike the clock test, no skeleton is attached beforehand: DecorateFish has to supply one that
// is already swimming and knows the "special" animation.
TEST_F(ArtTest, FishGetASkeletonThatWearsTheRoomsSkins) {
    auto* fish = GameObject::Create("rua");
    finshot::art::DecorateFish(*fish, "rua");
    app.Step(0.02);
    auto* ske = fish->GetComponent<anim::SkeletonComponent>();
    ASSERT_NE(ske, nullptr);
    ASSERT_NE(ske->state().GetCurrent(0), nullptr);
    EXPECT_EQ(ske->state().GetCurrent(0)->animation().name, "swim");
    ASSERT_NE(ske->skeletonData()->FindAnimation("special"), nullptr);
    for (const char* skin : {"1", "2"}) EXPECT_TRUE(ske->skeleton().SetSkin(skin)) << skin;
    EXPECT_TRUE(app.resources().HasSprite("Fishes/rua/2/0"));
    // Registering a skin's frames is not enough: the same frame in skins 1 and 2 must differ in
    // its pixels.
    EXPECT_NE(*app.resources().LoadSprite("Fishes/rua/2/0")->rgba, *app.resources().LoadSprite("Fishes/rua/1/0")->rgba);
    for (const char* skin : {"tien tim", "tien xanh la"}) EXPECT_TRUE(app.resources().HasSprite(std::string("Fishes/jackpot/") + skin + "/0"));
    for (const char* skin : {"kim cuong", "vang"}) EXPECT_TRUE(app.resources().HasSprite(std::string("Fishes/tienca/") + skin + "/0"));
}

// RecoilAt takes the time since the shot, so the whole curve can be checked without firing: zero
// at the start, full at 0.04 s, partly back at 0.1 s and at rest by 0.5 s.
TEST_F(ArtTest, GunsRecoilOnShotAndSettle) {
    auto* gun = GameObject::Create("gun");
    finshot::art::DecorateGun(*gun, 13);
    app.Step(0.02);
    auto* look = gun->GetComponent<finshot::art::GunSprite>();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->sprite, nullptr);
    EXPECT_EQ(look->sprite->name, "Guns/gun13");
    EXPECT_FLOAT_EQ(look->RecoilAt(0), 0);
    EXPECT_NEAR(look->RecoilAt(0.04f), look->recoil, 1e-5);
    EXPECT_GT(look->RecoilAt(0.1f), 0);
    EXPECT_LT(look->RecoilAt(0.1f), look->recoil);
    EXPECT_FLOAT_EQ(look->RecoilAt(0.5f), 0);
    auto* ske = gun->GetComponent<anim::SkeletonComponent>();
    ASSERT_NE(ske->state().SetAnimation(0, "shot", false), nullptr);
}

// A name without a usable model number gives model 1 instead of an error. That covers a missing
// digit, an empty name and "bulletGun12", which is not read as gun 12.
TEST(ArtNamesTest, GunModelOfBulletTemplates) {
    struct Case {
        const char* name;
        int model;
    } cases[] = {{"bulletGun1", 1}, {"bulletGun7", 7}, {"bulletGun8", 8}, {"bulletGun", 1}, {"bulletGun12", 1}, {"", 1}};
    for (const Case& c : cases) EXPECT_EQ(finshot::art::GunModelOf(c.name), c.model) << c.name;
}

}  // namespace

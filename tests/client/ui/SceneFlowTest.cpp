/*
 * Checks what happens around a scene change: the loading panel and its advertisement, objects that
 * survive a load, the record of the last scene, stored audio levels and components limited to a
 * number of runs per launch. The fixture registers small scenes, and tests ask for a load and then
 * step frames, because the switch happens at the end of a frame. Platform calls are replaced by
 * hooks that record them. Much of the tested state is static, such as the single instances and the
 * list of kept objects, so several tests empty or unhook it before they end.
 */
#include "UiTest.h"

#include "client/core/AppInfo.h"
#include "client/core/GlobalData.h"
#include "client/ui/AppFunctions.h"
#include "client/ui/Immortal.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/MessageBox.h"
#include "client/ui/LogLastSceneName.h"
#include "client/ui/MusicManager.h"
#include "client/ui/PersistAcrossScenes.h"
#include "client/ui/SetScreenTimeout.h"
#include "client/ui/SoundManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace finshot;

namespace {

// Registers the scenes the client moves between. A loaded scene can be recognised by an object
// named after it with " root" appended.
class SceneFlow : public test::UiTest {
protected:
    SceneFlow() {
        for (const auto& name : {GlobalData::sceneMenu, GlobalData::scenePlayCoin, GlobalData::scenePlayGem,
                                 GlobalData::sceneArena})
            RegisterScene(name);
        // Counts requests for an advertisement instead of showing one.
        PlatformHooks::ShowInterstitialAd = [this] { ++ads; };
    }

    // The loading panel as a scene lays it out: the component on an object that stays active.
    LoadLevel* MakeLoadLevel() {
        auto* root = engine::GameObject::Create("LoadLevel");
        auto* level = root->AddComponent<LoadLevel>();
        level->loadingPanel = engine::GameObject::Create("Panel", root);
        // Panel and bar both start hidden, and separately, so the tests can see that showing the
        // panel switches on each of them.
        level->loadingPanel->SetActive(false);
        level->progressBar = engine::GameObject::Create("Bar", level->loadingPanel)->AddComponent<engine::ui::Slider>();
        level->progressBar->gameObject().SetActive(false);
        level->slide = engine::GameObject::Create("Fill", level->loadingPanel)->AddComponent<engine::ui::Image>();
        level->content = engine::GameObject::Create("Caption", level->loadingPanel)->AddComponent<engine::ui::Text>();
        return level;
    }

    int ads = 0;
};

TEST_F(SceneFlow, LoadShowsProgressUpToAFullBarAndKeepsThePanelUp) {
    auto* level = MakeLoadLevel();
    level->ShowLoadingPanel(GlobalData::scenePlayGem, "Loading room data...");
    EXPECT_TRUE(level->loadingPanel->activeSelf());
    EXPECT_TRUE(level->progressBar->gameObject().activeSelf());
    EXPECT_EQ(level->content->text(), "Loading room data...");
    EXPECT_EQ(level->progressBar->value(), 0);
    // Already false when the call returns: the load has made its single request, so later frames
    // make none.
    EXPECT_FALSE(level->isShowAds);
    EXPECT_EQ(ads, 1);  // on the load's first frame

    // The background load reports 0.3, 0.6, 0.9 at the ends of three frames, then switches at
    // the end of the next; the bar shows each figure on the frame after.
    std::vector<float> seen;
    // Takes one sample after each frame, ending with the frame in which the new scene becomes
    // active.
    while (!InActiveScene("PlayGem root")) {
        Frame();
        seen.push_back(level->slide->fillAmount);
        // Stops a load that never switches from looping forever.
        ASSERT_LT(seen.size(), 10u);
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], 0);
    // Progress is divided by 0.9, the figure at which a background load is ready to switch: 0.3 /
    // 0.9 is a third.
    EXPECT_NEAR(seen[1], 1.0f / 3, 1e-6);
    EXPECT_NEAR(seen[2], 2.0f / 3, 1e-6);
    EXPECT_EQ(seen[3], 1.0f);  // 0.9 is a full bar
    EXPECT_FLOAT_EQ(level->progressBar->value(), 1.0f);
    Frames(3);
    EXPECT_EQ(ads, 1);  // never again in this load
    EXPECT_EQ(LoadLevel::Instance, level);  // survived the switch
    EXPECT_TRUE(level->loadingPanel->activeSelf());  // the new scene hides it
    level->HideLoadingPanel();
    EXPECT_FALSE(level->loadingPanel->activeSelf());
}

TEST_F(SceneFlow, InterstitialOnlyForRoomAndArenaScenes) {
    const std::pair<std::string, int> cases[] = {
        {GlobalData::sceneMenu, 0}, {GlobalData::scenePlayCoin, 1}, {GlobalData::scenePlayGem, 1},
        {GlobalData::sceneArena, 1}};
    // One panel serves all four loads, so whether to show an advertisement has to be decided
    // afresh for each.
    auto* level = MakeLoadLevel();
    for (const auto& [scene, expected] : cases) {
        SCOPED_TRACE(scene);
        ads = 0;
        level->ShowLoadingPanel(scene);
        // A load takes four frames, so six leave some to spare.
        Frames(6);
        EXPECT_TRUE(InActiveScene(scene + " root"));
        EXPECT_EQ(ads, expected);
        // Without a caption argument the text is emptied, so nothing is left from an earlier load.
        EXPECT_EQ(level->content->text(), "");
    }
}

// A scene this build does not have fails where the player sees it and gives the screen back.
TEST_F(SceneFlow, UnknownSceneSaysSoAndTakesThePanelDown) {
    engine::GameObject::Create("box")->AddComponent<MessageBox>();
    std::vector<std::string> shown;
    // The event is static and the listener refers to a local, hence the Clear at the end of the
    // test.
    MessageBox::onShown.Add([&](const std::string&, const std::string& text) { shown.push_back(text); });
    auto* level = MakeLoadLevel();
    level->ShowLoadingPanel("Nowhere", "x");
    Frames(5);
    EXPECT_FALSE(level->loadingPanel->activeSelf());
    EXPECT_EQ(shown, std::vector<std::string>{"This game is not available."});
    EXPECT_EQ(ads, 0);
    // A failed load takes down the panel but not the component, which can be used for the next
    // load.
    EXPECT_EQ(LoadLevel::Instance, level);
    MessageBox::onShown.Clear();
}

// Every persistent presentation object keeps its first instance across loads; a later copy
// removes its whole object when created.
template <class T>
T*& InstanceOf();
// Returns the static pointer itself by reference. The classes spell it differently, Instance or
// instance, so the typed test reaches it through the type.
template <> LoadLevel*& InstanceOf<LoadLevel>() { return LoadLevel::Instance; }
template <> Immortal*& InstanceOf<Immortal>() { return Immortal::instance; }
template <> MusicManager*& InstanceOf<MusicManager>() { return MusicManager::Instance; }
template <> SoundManager*& InstanceOf<SoundManager>() { return SoundManager::Instance; }

// Adds nothing of its own; it exists so that one test body runs for each type in Persistent.
template <class T>
class SecondCopy : public SceneFlow {};
using Persistent = ::testing::Types<LoadLevel, Immortal, MusicManager, SoundManager>;
TYPED_TEST_SUITE(SecondCopy, Persistent);

TYPED_TEST(SecondCopy, DestroysItselfAndTheFirstSurvivesSceneLoads) {
    auto* first = engine::GameObject::Create("first")->template AddComponent<TypeParam>();
    EXPECT_EQ(InstanceOf<TypeParam>(), first);
    // The fixture's members come from a base class that depends on TypeParam, so they are found
    // only through this->.
    this->app.scenes().LoadScene(GlobalData::sceneMenu);
    this->Frame();
    ASSERT_EQ(InstanceOf<TypeParam>(), first);
    // Surviving a load works by moving the object into the app's kept scene.
    EXPECT_EQ(first->gameObject().scene(), &this->app.keptScene());

    engine::Ref<engine::GameObject> second(engine::GameObject::Create("second"));
    second->AddComponent<TypeParam>();
    // Added after the component, to show that the removal takes the whole object with its
    // children.
    engine::GameObject::Create("child", second.Get());
    this->Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(InstanceOf<TypeParam>(), first);

    engine::Destroy(&first->gameObject());
    this->Frame();
    // Destroying the owner must clear the pointer. If it dangled, a later copy would take itself
    // for a duplicate and remove itself.
    EXPECT_EQ(InstanceOf<TypeParam>(), nullptr);  // a later one may take over
}

TEST_F(SceneFlow, KeptObjectsSurviveLoadsAndAreFoundByName) {
    auto* a = engine::GameObject::Create("Shop");
    PersistentObjectsManager::KeepAcrossScenes(a);
    auto* b = engine::GameObject::Create("Shop");  // same name: the first kept wins
    // The component is the other way into the same list that KeepAcrossScenes fills.
    b->AddComponent<PersistAcrossScenes>();
    auto* gone = engine::GameObject::Create("Gone");
    PersistentObjectsManager::KeepAcrossScenes(gone);
    PersistentObjectsManager::KeepAcrossScenes(nullptr);
    engine::Ref<engine::GameObject> scenic(engine::GameObject::Create("Scenic"));

    app.scenes().LoadScene(GlobalData::sceneMenu);
    Frame();
    EXPECT_FALSE(scenic);
    // The three are a, b and gone; the null was ignored.
    ASSERT_EQ(PersistentObjectsManager::_keptObjects.size(), 3u);
    EXPECT_EQ(a->scene(), &app.keptScene());
    EXPECT_EQ(b->scene(), &app.keptScene());

    PersistentObjectsManager::DeActiveObject("Shop");
    EXPECT_FALSE(a->activeSelf());
    // Lookup by name stops at the first match, so the second Shop is untouched.
    EXPECT_TRUE(b->activeSelf());
    PersistentObjectsManager::ActiveObject("Shop");
    EXPECT_TRUE(a->activeSelf());
    PersistentObjectsManager::DeActiveObject("Nobody");  // no such object: nothing happens

    engine::Destroy(gone);
    Frame();
    // The raw pointers dangle after the next frame, so the outcome is read through Refs.
    engine::Ref<engine::GameObject> ra(a), rb(b);
    // The list still has an entry for the object destroyed above, which must not be destroyed
    // twice.
    PersistentObjectsManager::DestroyAll();  // skips the one already gone
    EXPECT_TRUE(PersistentObjectsManager::_keptObjects.empty());
    Frame();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
}

TEST_F(SceneFlow, LeavingASceneRecordsItsName) {
    // The second argument fills the scene when it loads, so the logger belongs to it and goes away
    // with it.
    RegisterScene("WithLogger", [] { engine::GameObject::Create("logger")->AddComponent<LogLastSceneName>(); });
    app.scenes().LoadScene("WithLogger");
    Frame();
    // Entering a scene records nothing; the name is written as the logger's scene is left.
    EXPECT_EQ(AppInfo::LastSceneName, "");
    app.scenes().LoadScene(GlobalData::scenePlayCoin);
    Frame();
    EXPECT_EQ(AppInfo::LastSceneName, "WithLogger");

    auto* functions = engine::GameObject::Create("fn")->AddComponent<AppFunctions>();
    // Sets the record directly, without a scene change.
    functions->SetLastSceneName(GlobalData::sceneMenu);
    EXPECT_EQ(AppInfo::LastSceneName, "Menu");
    std::vector<std::string> opened;
    // Captures the address instead of handing it to the platform.
    PlatformHooks::OpenURL = [&](const std::string& url) { opened.push_back(url); };
    functions->OpenURL("https://finshot.example/news");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://finshot.example/news"}));
}

// Adds a mixer with both channels exposed at 5, a level that neither on nor off produces here, so
// an untouched channel can be recognised.
class AudioSettings : public SceneFlow {
protected:
    Immortal* MakeImmortal() {
        auto* immortal = engine::GameObject::Create("Immortal")->AddComponent<Immortal>();
        immortal->audioMixer = mixer;
        return immortal;
    }
    float Level(const std::string& name) const {
        // An impossible level: if the mixer does not know the name and leaves the value alone, the
        // comparison fails visibly.
        float db = 1234;
        mixer->GetFloat(name, db);
        return db;
    }
    std::shared_ptr<engine::audio::AudioMixer> mixer = [] {
        auto m = std::make_shared<engine::audio::AudioMixer>();
        m->Expose("musicVol", 5);
        m->Expose("soundVol", 5);
        return m;
    }();
};

TEST_F(AudioSettings, MusicToggleWithNothingStoredTurnsMusicOffAndStoresMinus80) {
    // Set to something else first, so that the 60 below can only come from creating Immortal.
    app.targetFrameRate = 30;
    auto* immortal = MakeImmortal();
    EXPECT_EQ(app.targetFrameRate, 60);
    EXPECT_TRUE(immortal->MusicButtonState());  // absent counts as on
    // The return value is the new state, not the one before the press.
    EXPECT_FALSE(immortal->MusicButton());
    EXPECT_FALSE(immortal->MusicButtonState());
    EXPECT_EQ(Level("musicVol"), -80);
    EXPECT_EQ(Level("soundVol"), 5);  // the other channel is untouched
    EXPECT_TRUE(immortal->SoundButtonState());

    // Stored at once, so it survives the run.
    engine::StoredSettings::Shared().Reload();
    // The fallback of 99 tells a missing entry from a stored level.
    EXPECT_EQ(engine::StoredSettings::Shared().GetFloat("musicVol", 99), -80);
    // Reading a channel's state must not store anything for it.
    EXPECT_FALSE(engine::StoredSettings::Shared().Has("soundVol"));

    EXPECT_TRUE(immortal->MusicButton());
    EXPECT_EQ(Level("musicVol"), 0);
    EXPECT_EQ(engine::StoredSettings::Shared().GetFloat("musicVol", 99), 0);
}

TEST_F(AudioSettings, SetAudioAppliesTheStoredLevels) {
    // Written before Immortal exists, as if left by an earlier run.
    engine::StoredSettings::Shared().SetFloat("soundVol", -80);
    auto* immortal = MakeImmortal();
    // Differs from the default of 0, which shows that the level for on is taken from this field
    // and is not fixed.
    immortal->unmute = -3;
    immortal->SetAudio();
    EXPECT_EQ(Level("musicVol"), -3);  // absent: on
    EXPECT_EQ(Level("soundVol"), -80);
    EXPECT_FALSE(immortal->SoundButtonState());
    EXPECT_TRUE(immortal->SoundButton());
    EXPECT_EQ(Level("soundVol"), -3);
    // Any stored level other than unmute counts as off.
    engine::StoredSettings::Shared().SetFloat("musicVol", -20);
    EXPECT_FALSE(immortal->MusicButtonState());
    // -20 is not unmute, so the press counts as switching on and gives -3, not -80.
    EXPECT_TRUE(immortal->MusicButton());
    EXPECT_EQ(Level("musicVol"), -3);
}

// The stored choice must not depend on a mixer being assigned; it can be applied when there is
// one.
TEST_F(AudioSettings, ToggleWithoutAMixerStillStoresTheChoice) {
    auto* immortal = engine::GameObject::Create("Immortal")->AddComponent<Immortal>();
    EXPECT_FALSE(immortal->SoundButton());
    EXPECT_EQ(engine::StoredSettings::Shared().GetFloat("soundVol", 99), -80);
}

// How often each of the three events fired for one component.
struct RunCounts {
    int awake = 0, enable = 0, start = 0;
};

template <class T>
T* MakeRunLimited(engine::App& app, std::int16_t limit, RunCounts& counts, bool active = true) {
    // Awake is held back while this scope lives, so the limit and the listeners set after
    // AddComponent are in place when it runs.
    engine::App::CreationScope scope(app);
    auto* go = engine::GameObject::Create("runLimited");
    go->SetActive(active);
    auto* r = go->AddComponent<T>();
    r->RunTimesPerGameLaunch = limit;
    // The listeners keep a reference to counts, so the caller's counter must outlive the
    // component's events.
    r->AwakeEvent.Add([&counts] { ++counts.awake; });
    r->EnableEvent.Add([&counts] { ++counts.enable; });
    r->StartEvent.Add([&counts] { ++counts.start; });
    return r;
}

TEST_F(SceneFlow, RunLimitedEventsStopOnceTheRunsAreUsedUp) {
    RunCounts once;
    auto* r = MakeRunLimited<RunFixedTimePerLaunchBehaviour>(app, 1, once);
    Frame();
    EXPECT_EQ(once.awake, 1);
    EXPECT_EQ(once.enable, 1);
    EXPECT_EQ(once.start, 1);
    // Awake, enable and start of one activation share a single run; otherwise a limit of 1 would
    // already block the enable event.
    EXPECT_EQ(r->timesRan(), 1);
    r->gameObject().SetActive(false);
    r->gameObject().SetActive(true);  // the one run is used up
    Frame();
    EXPECT_EQ(once.enable, 1);

    RunCounts twice;
    auto* r2 = MakeRunLimited<RunFixedTimePerLaunchBehaviour>(app, 2, twice);
    Frame();
    r2->gameObject().SetActive(false);
    r2->gameObject().SetActive(true);
    EXPECT_EQ(twice.enable, 2);  // one run so far of two
    EXPECT_EQ(twice.start, 1);   // a component starts once

    RunCounts none;
    // With a limit of 0 not even the first activation raises an event.
    MakeRunLimited<RunFixedTimePerLaunchBehaviour>(app, 0, none);
    Frame();
    EXPECT_EQ(none.awake + none.enable + none.start, 0);
}

TEST_F(SceneFlow, ScreenTimeoutIsSetWhenTheComponentFirstRuns) {
    std::vector<int> timeouts;
    PlatformHooks::SetScreenSleepTimeout = [&](int s) { timeouts.push_back(s); };
    RunCounts counts;
    auto* s = MakeRunLimited<SetScreenTimeout>(app, 1, counts, false);
    Frame();
    EXPECT_TRUE(timeouts.empty());  // inactive: not created yet
    s->gameObject().SetActive(true);
    Frame();
    // -1 is passed on as it stands, and only once although a frame has gone by.
    EXPECT_EQ(timeouts, (std::vector<int>{-1}));
    EXPECT_EQ(counts.start, 1);

    // A copy sets its own timeout, not through the original, which may be gone.
    s->SecondsUntilTimeout = 30;
    // The copy takes over the limit of 1 and the one run already counted, so it has no run left.
    auto* copy = engine::Instantiate(*s);
    copy->SecondsUntilTimeout = 45;
    // Destroyed before the frame runs, so a copy still tied to the original would show it here.
    engine::Destroy(&s->gameObject());
    Frame();
    EXPECT_EQ(timeouts, (std::vector<int>{-1}));  // the copy counted the original's run
    EXPECT_EQ(copy->timesRan(), 1);
}

}  // namespace

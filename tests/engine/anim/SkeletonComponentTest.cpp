/*
 * Checks how skeleton components follow game time, copy from templates and react to a change of
 * asset. The fixture puts one small asset into a static registry, the components look it up by
 * name, and stepping the App moves their track clocks. The tests then read track entries, skins
 * and captured log lines to see what a step or call changed.
 */
#include "engine/anim/SkeletonComponent.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::anim;

namespace {

class Skeletons : public ::testing::Test {
protected:
    // The app member is built before this body runs and outlives the destructor body, so the
    // registry entry exists only while an App does.
    Skeletons() {
        auto data = std::make_shared<SkeletonData>("gun");
        data->AddAnimation("idle", 1.0f);
        data->AddAnimation("shot", 0.5f).AddEvent("fire", 0.25f);
        data->AddSkin("gold");
        data->AddSkin("blue");
        SkeletonDataRegistry::Register("test/gun", data);
    }
    ~Skeletons() override { SkeletonDataRegistry::Remove("test/gun"); }

    SkeletonAnimation* Make(GameObject* parent = nullptr) {
        auto* go = GameObject::Create("gun", parent);
        auto* ske = go->AddComponent<SkeletonAnimation>();
        ske->SetSkeletonData("test/gun");
        return ske;
    }

    App app;
};

TEST_F(Skeletons, AdvancesByFrameTimeTimesTheTimeScales) {
    auto* ske = Make();
    auto e = ske->state().SetAnimation(0, "idle", true);
    app.Step(0.25);
    EXPECT_FLOAT_EQ(e->trackTime(), 0.25f);
    // The scales multiply. This step adds 0.25 * 0.5 = 0.125, giving 0.375, and the next adds 0.25
    // * 0.5 * 0.5 = 0.0625, giving 0.4375.
    ske->timeScale = 0.5f;
    app.Step(0.25);
    EXPECT_FLOAT_EQ(e->trackTime(), 0.375f);
    app.time().timeScale = 0.5f;  // game time slows it as well
    app.Step(0.25);
    EXPECT_FLOAT_EQ(e->trackTime(), 0.4375f);
}

TEST_F(Skeletons, StartingAnimationPlaysWhenCreatedAndInactiveObjectsStandStill) {
    auto tmpl = GameObject::CreateTemplate("tmpl");
    auto* ske = tmpl->AddComponent<SkeletonGraphic>();
    ske->SetSkeletonData("test/gun");
    ske->startingAnimation = "shot";
    ske->initialSkinName = "gold";
    ske->skeleton().color = Color{1, 0, 0, 1};

    GameObject* copy = Instantiate(*tmpl);
    auto* live = copy->GetComponent<SkeletonGraphic>();
    ASSERT_NE(live, ske);
    ASSERT_TRUE(live->state().GetCurrent(0));
    EXPECT_EQ(live->state().GetCurrent(0)->animationName(), "shot");
    EXPECT_EQ(live->skeleton().skinName(), "gold");
    EXPECT_EQ(live->skeleton().color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(ske->state().GetCurrent(0), nullptr);  // the template never plays

    int fired = 0;
    live->state().onEvent += [&](TrackEntryPtr, const AnimationEventData& ev) { fired += ev.name == "fire"; };
    copy->SetActive(false);
    // This second would pass both the event at 0.25 and the end of the shot at 0.5 if the clock
    // ran. As it stands still, the 0.3 step after reactivation crosses the event once.
    app.Step(1.0);
    EXPECT_EQ(fired, 0);
    copy->SetActive(true);
    app.Step(0.3);
    EXPECT_EQ(fired, 1);
}

TEST_F(Skeletons, SkinsAndUnknownNames) {
    finshot::log::Capture capture;
    auto* ske = Make();
    EXPECT_EQ(ske->skeleton().skinName(), "default");
    EXPECT_TRUE(ske->skeleton().SetSkin("blue"));
    // A failed lookup returns false, writes the name to the log and leaves the earlier choice in
    // place, for skins here and for assets below.
    EXPECT_FALSE(ske->skeleton().SetSkin("red"));
    EXPECT_EQ(ske->skeleton().skinName(), "blue");
    EXPECT_FALSE(ske->SetSkeletonData("test/none"));
    EXPECT_EQ(ske->skeletonData()->name(), "gun");
    EXPECT_TRUE(capture.Contains("red"));
    EXPECT_TRUE(capture.Contains("test/none"));
}

TEST_F(Skeletons, NewAssetEndsWhatPlayed) {
    auto* ske = Make();
    auto e = ske->state().SetAnimation(0, "idle", true);
    ske->skeleton().SetSkin("gold");
    auto other = std::make_shared<SkeletonData>("other");
    other->AddAnimation("idle", 2.0f);
    // The entry e is held across the swap to show that the old track is ended, not just dropped
    // from the state.
    ske->SetSkeletonData(other);
    EXPECT_TRUE(e->ended());
    EXPECT_EQ(ske->state().GetCurrent(0), nullptr);
    EXPECT_EQ(ske->skeleton().skinName(), "default");
    EXPECT_TRUE(ske->state().SetAnimation(0, "idle", false));
}

}  // namespace

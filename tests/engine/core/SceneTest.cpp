/*
 * Checks scene loading at once, in the background and with kept objects. Scenes are registered as
 * functions that build their root objects, and a load request takes effect during later App steps.
 * Marker counts destroyed components, which shows what a switch removed.
 */
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Marker : Component {
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        // The count is static and carries over between tests, so it starts again from 0 here.
        Marker::destroyed = 0;
        app.scenes().Register("Start", [] { GameObject::Create("start-root")->AddComponent<Marker>(); });
        app.scenes().Register("Menu", [] { GameObject::Create("menu-root"); });
    }
    App app;
};

TEST_F(Scenes, LoadReplacesTheActiveSceneAtTheEndOfTheFrame) {
    ASSERT_TRUE(app.scenes().LoadScene("Start"));
    // A true result means the name is known and the load is queued; the active scene has not
    // changed yet.
    EXPECT_EQ(app.scenes().ActiveSceneName(), "");
    app.Step(0.016);
    EXPECT_EQ(app.scenes().ActiveSceneName(), "Start");
    ASSERT_NE(app.activeScene().FindRoot("start-root"), nullptr);

    app.scenes().LoadScene("Menu");
    app.Step(0.016);
    EXPECT_EQ(app.scenes().ActiveSceneName(), "Menu");
    EXPECT_EQ(app.activeScene().FindRoot("start-root"), nullptr);
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_FALSE(app.scenes().LoadScene("Nowhere"));
}

TEST_F(Scenes, BackgroundLoadReportsProgressThenCompletesLater) {
    app.scenes().LoadScene("Start");
    app.Step(0.016);
    auto load = app.scenes().LoadSceneAsync("Menu");
    ASSERT_TRUE(load);
    std::vector<float> seen;
    while (!load->isDone) {
        app.Step(0.016);
        seen.push_back(load->progress);
        // This bound makes a load that never completes fail the test instead of looping forever.
        ASSERT_LT(seen.size(), 20u);
    }
    // The index size() - 2 below is unsigned and would wrap around with fewer than two values.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f);  // reached 0.9 one frame before the switch
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    for (std::size_t i = 0; i + 2 < seen.size(); ++i) EXPECT_LT(seen[i], 0.9f);
    EXPECT_EQ(app.scenes().ActiveSceneName(), "Menu");
}

TEST_F(Scenes, KeptObjectsSurviveLoads) {
    app.scenes().LoadScene("Start");
    app.Step(0.016);
    auto* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Marker>();
    auto* child = GameObject::Create("child", keeper);
    DontDestroyOnLoad(child);  // keeps the whole root
    Ref<GameObject> ref(keeper);
    app.scenes().LoadScene("Menu");
    app.Step(0.016);
    EXPECT_TRUE(ref);
    EXPECT_EQ(Marker::destroyed, 1);  // only the start scene's marker
    // The keeper now lives in a separate scene that loads do not clear, so its own marker is not
    // counted.
    EXPECT_EQ(keeper->scene(), &app.keptScene());
}

}  // namespace

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        render::Renderer::Of(app).SetScreenSize({1280, 720});
        auto* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<render::Camera>();
    }
    App app;
    render::Camera* camera = nullptr;
};

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

TEST_F(CameraTest, ProjectsWorldToScreenAndBackWithPositionAndRotation) {
    // Half height 5 over 720 pixels: 72 pixels per unit, centre at (640, 360).
    EXPECT_EQ(render::Camera::Main(), camera);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {640, 360, 0});
    ExpectNear(camera->WorldToScreenPoint({1, -1, 0}), {712, 288, 0});
    ExpectNear(camera->WorldToViewportPoint({-640.0f / 72, 5, 0}), {0, 1, 0});

    camera->transform().SetPosition({2, 1, -10});
    camera->transform().SetRotation(90);
    // The view turns with the camera: a point one unit above a camera turned a quarter
    // left shows one unit to the right of the centre.
    Vec3 s = camera->WorldToScreenPoint({2, 2, 0});
    ExpectNear(s, {712, 360, 10});
    ExpectNear(camera->ScreenToWorldPoint(s), {2, 2, 0});
    ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint({-3, 4, 0})), {-3, 4, 0});
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    auto* other = GameObject::Create("Other")->AddComponent<render::Camera>();
    EXPECT_EQ(render::Camera::Main(), camera);
    camera->gameObject().SetActive(false);
    EXPECT_EQ(render::Camera::Main(), other);
    other->SetEnabled(false);
    EXPECT_EQ(render::Camera::Main(), nullptr);
}

}  // namespace

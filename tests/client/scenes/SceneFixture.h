#pragma once
// A fresh client with the "Start" and "Menu" scenes registered on a 1280 x 720 screen, and
// the bot's view of the screen (find, press, type by name).
#include "tests/client/core/ClientTest.h"

#include "client/bot/UiActions.h"
#include "client/scenes/MenuScene.h"
#include "client/scenes/StartScene.h"
#include "engine/render/Renderer.h"

namespace finshot::test {

class SceneTest : public ClientTest {
protected:
    SceneTest() : ui(app) { engine::render::Renderer::Of(app).SetScreenSize({1280, 720}); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
    }
    void LoadMenu() {
        scenes::RegisterMenuScene(app);
        app.scenes().LoadScene("Menu");
        Frames(2);
    }

    bot::UiActions ui;
};

}  // namespace finshot::test

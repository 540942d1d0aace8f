#pragma once
// The client fixture plus a 1280 x 720 screen with one canvas at scale 1 (canvas units are
// screen pixels), scenes registered by name, and the registry of kept objects emptied.
#include "tests/client/core/ClientTest.h"

#include "client/ui/PersistentObjectsManager.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <string>

namespace finshot::test {

class UiTest : public ClientTest {
protected:
    UiTest() {
        PersistentObjectsManager::_keptObjects.clear();
        engine::render::Renderer::Of(app).SetScreenSize({1280, 720});
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
    }
    ~UiTest() override { PersistentObjectsManager::_keptObjects.clear(); }

    // A scene that holds one root object with the scene's name plus whatever build adds.
    void RegisterScene(const std::string& name, std::function<void()> build = {}) {
        app.scenes().Register(name, [name, build] {
            engine::GameObject::Create(name + " root");
            if (build) build();
        });
    }
    bool InActiveScene(const std::string& objectName) { return app.activeScene().FindRoot(objectName) != nullptr; }

    // An element whose screen rectangle is (x, y, w, h), under parent (default: the canvas).
    engine::GameObject* Element(const std::string& name, float x, float y, float w, float h,
                                engine::GameObject* parent = nullptr) {
        parent = parent ? parent : canvas;
        engine::Vec2 origin = parent->GetComponent<engine::ui::RectTransform>()->GetWorldCorners()[0].xy();
        auto* go = engine::GameObject::Create(name, parent);
        go->AddComponent<engine::ui::RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, engine::Vec2{x, y} - origin,
                                                           {w, h});
        return go;
    }
    engine::input::Input& input() { return engine::input::Input::Of(app); }
    void Frame() { app.Step(1.0 / 60); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    engine::GameObject* canvas = nullptr;
};

}  // namespace finshot::test

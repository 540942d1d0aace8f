#pragma once
// Builds the app's draw list in its render phase and hands it to the back end (headless
// until a window replaces it). It also holds the screen size.
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

#include <memory>

namespace engine {
class App;
}

namespace engine::render {

class Renderer {
public:
    explicit Renderer(App& app);

    // The app's renderer, made on first use.
    static Renderer& Of(App& app);
    static Renderer& Current();
    static Renderer* Find(App& app);

    Vec2 screenSize() const { return screen_; }
    void SetScreenSize(Vec2 pixels) { screen_ = pixels; }

    void SetBackend(std::shared_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    // The back end when it is the headless one, else null.
    HeadlessBackend* headless() { return dynamic_cast<HeadlessBackend*>(backend_.get()); }

    // What would be drawn now (lays the canvases out first).
    DrawList Build();

    static void Attach(App& app, const std::shared_ptr<Renderer>& self);

private:
    void RenderFrame();
    App& app_;
    Vec2 screen_{1280, 720};
    std::shared_ptr<RenderBackend> backend_;
};

}  // namespace engine::render

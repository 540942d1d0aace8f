#pragma once
// Where finished frames go: a window, an off-screen picture, or (headless) nowhere but memory.
#include "engine/render/DrawList.h"

#include <cstdint>

namespace engine::ui {
class FontMetrics;
}

namespace engine::render {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Present(const DrawList& list) = 0;
    // The sizes of text as this back end draws it; null when it draws no text.
    virtual ui::FontMetrics* fontMetrics() { return nullptr; }
};

// Keeps the last frame's list, for tests and tools that look at what would be on screen.
class HeadlessBackend : public RenderBackend {
public:
    void Present(const DrawList& list) override {
        last_ = list;
        ++frames_;
    }
    const DrawList& last() const { return last_; }
    std::uint64_t framesPresented() const { return frames_; }

private:
    DrawList last_;
    std::uint64_t frames_ = 0;
};

}  // namespace engine::render

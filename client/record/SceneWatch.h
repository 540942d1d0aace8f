#pragma once
// Which scene the app shows, and the fixed step it began at. A scene switches in at the end
// of a frame, after that frame's ticks, so it begins at the step the last frame's Update saw.
// The recorder notes each new scene with that step and a replay lines its room up by it.
#include "engine/app/App.h"
#include "engine/object/GameObject.h"

#include <cstdint>
#include <optional>
#include <string>

namespace finshot::client::record {

class SceneWatch {
public:
    struct Change {
        std::string name;
        std::uint64_t began = 0;
    };

    // The scene shown now, when it is another than at the last look (a scene loaded again
    // under the same name is another: its first object is new). `inUpdate`: called from the
    // frame's Update, whose step the next scene begins at.
    std::optional<Change> Look(engine::App& app, bool inUpdate);
    const std::string& scene() const { return scene_; }
    std::uint64_t began() const { return began_; }

private:
    std::string scene_;
    engine::Ref<engine::GameObject> root_;
    std::uint64_t began_ = 0;
    std::uint64_t lastUpdateStep_ = 0;
};

}  // namespace finshot::client::record

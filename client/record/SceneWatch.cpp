/*
 * Compares the active scene with the one remembered from the last look and reports each difference
 * once.
 */
#include "client/record/SceneWatch.h"

#include "engine/scene/Scene.h"

namespace finshot::client::record {

std::optional<SceneWatch::Change> SceneWatch::Look(engine::App& app, bool inUpdate) {
    std::optional<Change> change;
    engine::Scene& active = app.activeScene();
    const std::string& name = app.scenes().ActiveSceneName();
    const bool replaced = root_.Get() == nullptr && active.rootCount() > 0;
    if (!name.empty() && (name != scene_ || replaced)) {
        scene_ = name;
        root_ = active.rootCount() > 0 ? active.root(0) : nullptr;
        began_ = lastUpdateStep_;
        change = Change{name, began_};
    }
    // Stored after the comparison, so a scene found in this Update begins at the previous Update's
    // step, not at this one.
    if (inUpdate) lastUpdateStep_ = app.time().tickCount;
    return change;
}

}  // namespace finshot::client::record

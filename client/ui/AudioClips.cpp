/*
 * Loads clips by path from the running app's resources; without an app, lookups give null.
 */
#include "client/ui/AudioClips.h"

#include "engine/app/App.h"

namespace finshot::AudioClips {

engine::audio::AudioClipPtr Find(const std::string& path) {
    auto* app = engine::App::CurrentOrNull();
    return app ? app->resources().LoadClip(path) : nullptr;
}

std::vector<engine::audio::AudioClipPtr> FindNumbered(const std::string& path) {
    std::vector<engine::audio::AudioClipPtr> out;
    // Numbering must have no gaps: with 1, 2 and 4 present, only 1 and 2 are returned.
    for (int i = 1;; ++i) {
        auto clip = Find(path + "/" + std::to_string(i));
        if (!clip) break;
        out.push_back(std::move(clip));
    }
    return out;
}

}  // namespace finshot::AudioClips

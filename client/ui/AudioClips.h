#pragma once
// Sounds and music are looked up in the app's resources by path when a scene leaves a clip
// field empty. They may not be registered at all (headless runs, a build without sounds), so
// a missing clip is silence, never an error.
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

namespace finshot::AudioClips {

// The clip at path, or null.
engine::audio::AudioClipPtr Find(const std::string& path);
// The clips at path + "/1", "/2", ... up to the first one missing.
std::vector<engine::audio::AudioClipPtr> FindNumbered(const std::string& path);

}  // namespace finshot::AudioClips

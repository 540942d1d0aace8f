#pragma once
// A sound: a name and a length; the audio back end may carry samples.
#include <memory>
#include <string>

namespace engine::audio {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine::audio

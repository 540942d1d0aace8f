/*
 * Records play requests in a list capped at 64 entries, dropping the oldest, and counts those that
 * had a clip.
 */
#include "engine/audio/AudioSource.h"

namespace engine::audio {

namespace {
constexpr std::size_t kHistory = 64;
}

void AudioSource::Play() {
    // Without a clip, Play leaves the source not playing and records nothing.
    playing_ = clip != nullptr;
    if (clip) {
        played_.push_back({clip, volume, false});
        ++serial_;
    }
    if (played_.size() > kHistory) played_.erase(played_.begin());
}

void AudioSource::Stop() { playing_ = false; }

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot) return;
    played_.push_back({std::move(oneShot), volume * volumeScale, true});
    ++serial_;
    if (played_.size() > kHistory) played_.erase(played_.begin());
}

}  // namespace engine::audio

#pragma once
// Plays what the app's audio sources ask for through SDL_mixer. Each frame it looks at every
// source: new one-shots start on a free channel, a new main clip replaces the source's
// previous one (looping when the source loops), and every sounding channel follows the
// source's volume times the gain of its mixer level. Clips that carry samples are played;
// others are silent.
#include "engine/audio/AudioClip.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace engine {
class App;
namespace audio {
class AudioMixer;
class AudioSource;
}  // namespace audio
}  // namespace engine

namespace engine::sdl {

// SDL_mixer channel volume (0..128) for a source volume and a mixer gain.
int ChannelVolume(float sourceVolume, float gain);

class SdlAudio {
public:
    // Opens the audio device; false when there is none (the game then runs silent).
    bool Open();
    ~SdlAudio();

    // Where the mixer levels come from (it may appear later than the audio itself).
    void SetMixer(std::function<const audio::AudioMixer*()> mixer) { mixer_ = std::move(mixer); }
    bool isOpen() const { return open_; }

    // Once a frame.
    void Update(App& app);

private:
    struct SourceState {
        Ref<audio::AudioSource> source;
        std::uint64_t serial = 0;
        int mainChannel = -1;
        audio::AudioClipPtr mainClip;
    };
    Mix_Chunk* ChunkOf(const audio::AudioClipPtr& clip);
    // The source's main clip still sounds on its channel.
    bool Owns(const SourceState& st);
    float Gain(const audio::AudioSource& source) const;

    bool open_ = false;
    int rate_ = 44100;
    int channels_ = 2;
    std::function<const audio::AudioMixer*()> mixer_;
    std::map<const audio::AudioSource*, SourceState> sources_;
    struct CachedChunk {
        std::weak_ptr<const audio::AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        std::vector<std::int16_t> pcm;
    };
    std::map<const audio::AudioClip*, CachedChunk> chunks_;
};

}  // namespace engine::sdl

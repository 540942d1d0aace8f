/*
 * Mirrors the app's AudioSources onto SDL_mixer channels, one pass per Update. A pass gathers the
 * live sources, compares each one's play serial with the last one seen, and starts the new plays.
 * A source has at most one tracked main channel, whose volume and stop are followed on each pass;
 * one-shots are started and left alone. ChunkOf converts clips to the device's rate and channels
 * and caches the result. Until Open succeeds, Update does nothing.
 */
#include "engine/sdl/SdlAudio.h"

#include "engine/app/App.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "platform/log/Log.h"

#ifndef __EMSCRIPTEN__
#include <alsa/asoundlib.h>
#endif
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace engine::sdl {

namespace {
constexpr int kChannels = 32;

// An inactive or dying object ends the descent, so its children are not visited either.
void Collect(GameObject& go, std::vector<audio::AudioSource*>& out) {
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    for (auto* s : go.GetComponents<audio::AudioSource>())
        if (s->isActiveAndEnabled()) out.push_back(s);
    for (std::size_t i = 0; i < go.childCount(); ++i) Collect(*go.child(i), out);
}
}  // namespace

#ifndef __EMSCRIPTEN__
namespace {
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace
#endif

// The source volume is capped at 1 before the gain, so a gain above 1 can lift a quiet source, up
// to the mixer's maximum of 128. Volume 0.5 with gain 0.5 gives 0.25 * 128 = 32; with gain 3 it
// gives 192, cut to 128.
int ChannelVolume(float sourceVolume, float gain) {
    float v = std::clamp(sourceVolume, 0.0f, 1.0f) * std::max(gain, 0.0f);
    return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

bool SdlAudio::Open() {
    if (open_) return true;
    // Without a sound card ALSA prints a screenful of its own errors; the one line below
    // says what it means (the game plays silent).
#ifndef __EMSCRIPTEN__
    snd_lib_error_set_handler(QuietAlsa);
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        finshot::log::Warn("no audio device ({}); playing silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        finshot::log::Warn("audio output failed to open ({}); playing silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    // Asks what was really opened: ChunkOf resamples to this rate and channel count.
    Mix_QuerySpec(&rate_, &format, &channels_);
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Channels stop first, since they read the chunks' samples, and those samples live in chunks_
    // until after this body.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::ChunkOf(const audio::AudioClipPtr& clip) {
    if (!clip || !clip->samples || clip->samples->empty() || clip->sampleRate <= 0) return nullptr;
    const std::vector<float>& samples = *clip->samples;
    // The key is a bare address that a later clip may reuse; the weak reference confirms it is
    // still the same clip without keeping it alive.
    if (auto it = chunks_.find(clip.get()); it != chunks_.end() && it->second.clip.lock() == clip)
        return it->second.chunk;
    // To the device's rate and channel count, by linear interpolation.
    CachedChunk cached;
    cached.clip = clip;
    // Source samples per output frame: a 22050 Hz clip on a 44100 Hz device has step 0.5, so twice
    // as many frames, and frame 3 sits at 1.5, halfway between samples 1 and 2.
    const double step = static_cast<double>(clip->sampleRate) / rate_;
    const std::size_t frames = static_cast<std::size_t>(samples.size() / step);
    cached.pcm.reserve(frames * channels_);
    for (std::size_t i = 0; i < frames; ++i) {
        double at = i * step;
        std::size_t k = static_cast<std::size_t>(at);
        float a = samples[std::min(k, samples.size() - 1)];
        float b = samples[std::min(k + 1, samples.size() - 1)];
        float v = std::clamp(a + (b - a) * static_cast<float>(at - k), -1.0f, 1.0f);
        auto s = static_cast<std::int16_t>(std::lround(v * 32767));
        for (int c = 0; c < channels_; ++c) cached.pcm.push_back(s);
    }
    // The chunk points into pcm without copying it. Moving the vector into the cache keeps its
    // buffer in place, so the pointer holds.
    cached.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(cached.pcm.data()),
                                     static_cast<Uint32>(cached.pcm.size() * sizeof(std::int16_t)));
    if (auto it = chunks_.find(clip.get()); it != chunks_.end() && it->second.chunk) {
        // A freed clip's address reused: stop whatever still plays the old samples first.
        for (int ch = 0; ch < kChannels; ++ch)
            if (Mix_GetChunk(ch) == it->second.chunk) Mix_HaltChannel(ch);
        Mix_FreeChunk(it->second.chunk);
    }
    Mix_Chunk* chunk = cached.chunk;
    chunks_[clip.get()] = std::move(cached);
    return chunk;
}

// A finished sound's channel may have been handed to another, so the channel must be playing and
// hold this clip's chunk before it is touched.
bool SdlAudio::Owns(const SourceState& st) {
    if (st.mainChannel < 0 || !Mix_Playing(st.mainChannel)) return false;
    auto it = chunks_.find(st.mainClip.get());
    return it != chunks_.end() && Mix_GetChunk(st.mainChannel) == it->second.chunk;
}

float SdlAudio::Gain(const audio::AudioSource& source) const {
    const audio::AudioMixer* mixer = mixer_ ? mixer_() : nullptr;
    return mixer && !source.mixerGroup.empty() ? mixer->Gain(source.mixerGroup) : 1.0f;
}

void SdlAudio::Update(App& app) {
    if (!open_) return;
    std::vector<audio::AudioSource*> live;
    for (Scene* scene : {&app.activeScene(), &app.keptScene()})
        for (std::size_t i = 0; i < scene->rootCount(); ++i) Collect(*scene->root(i), live);

    std::set<const audio::AudioSource*> seen;
    for (audio::AudioSource* src : live) {
        seen.insert(src);
        auto [it, fresh] = sources_.try_emplace(src);
        SourceState& st = it->second;
        if (fresh || st.source.Get() != src) {
            // New here: what it played before it was seen is history, not news.
            st = SourceState{};
            st.source = src;
            st.serial = src->playSerial();
            // Music started before the audio opened still sounds.
            if (src->isPlaying() && src->clip) {
                st.mainClip = src->clip;
                if (Mix_Chunk* chunk = ChunkOf(src->clip)) st.mainChannel = Mix_PlayChannel(-1, chunk, src->loop ? -1 : 0);
            }
        }
        const float gain = Gain(*src);
        const auto& played = src->played();
        // Plays since the last look, limited to the entries still held; the newest are taken from
        // the end. With serial 9 against 7 and 8 entries, indexes 6 and 7 are started.
        std::uint64_t fresh_count = std::min<std::uint64_t>(src->playSerial() - st.serial, played.size());
        for (std::size_t i = played.size() - fresh_count; i < played.size(); ++i) {
            const auto& p = played[i];
            Mix_Chunk* chunk = ChunkOf(p.clip);
            if (p.oneShot) {
                if (!chunk) continue;
                int ch = Mix_PlayChannel(-1, chunk, 0);
                // Set once at the start; later changes of volume or gain do not reach a one-shot.
                if (ch >= 0) Mix_Volume(ch, ChannelVolume(p.volume, gain));
            } else {
                if (Owns(st)) Mix_HaltChannel(st.mainChannel);
                st.mainChannel = -1;
                st.mainClip = p.clip;
                if (chunk) st.mainChannel = Mix_PlayChannel(-1, chunk, src->loop ? -1 : 0);
            }
        }
        st.serial = src->playSerial();
        if (!Owns(st)) {
            st.mainChannel = -1;  // a clip that ended, its channel maybe taken by another sound
        } else {
            if (!src->isPlaying()) {
                Mix_HaltChannel(st.mainChannel);
                st.mainChannel = -1;
            } else {
                Mix_Volume(st.mainChannel, ChannelVolume(src->volume, gain));
            }
        }
    }
    // Sources gone or switched off stop their main clip; their one-shots ring out.
    for (auto it = sources_.begin(); it != sources_.end();) {
        // The address alone could belong to a new object, so the stored reference must agree too.
        if (seen.count(it->first) && it->second.source.Get() == it->first) {
            ++it;
            continue;
        }
        if (Owns(it->second)) Mix_HaltChannel(it->second.mainChannel);
        it = sources_.erase(it);
    }
}

}  // namespace engine::sdl

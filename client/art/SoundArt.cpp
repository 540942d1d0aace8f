/*
 * Synthesises the sound effects and the music as one channel of float samples. A Writer mixes
 * notes and noise into a growing buffer, and its Clip method turns the buffer into an AudioClip.
 * MakeSound and MakeMusic choose by name what goes into the buffer, and RegisterSounds renders the
 * whole set at once. The noise starts from a fixed seed, so a name gives the same samples each
 * time.
 */
#include "client/art/SoundArt.h"

#include "engine/core/Resources.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

namespace finshot::art {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// One Writer makes one clip, because Clip moves the samples out. Tone and Burst add to what is
// already in s, so sounds may overlap and be written in any order.
struct Writer {
    std::vector<float> s;
    std::uint32_t noise = 0x1234567;

    // Grows the buffer with silence and leaves a longer one alone, so a short early note can't cut
    // off a later one.
    void Ensure(std::size_t n) {
        if (s.size() < n) s.resize(n, 0);
    }
    float Noise() {
        // A linear congruential step that relies on unsigned wrap-around. The low bits of such a
        // generator repeat soon, so the upper 24 are used; a float holds them exactly, and the
        // result lies in [-1, 1).
        noise = noise * 1664525u + 1013904223u;
        return static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    }
    // A note with a quick attack and an exponential decay; freq may slide to freqEnd.
    void Tone(float at, float seconds, float freq, float freqEnd, float gain, float decay = 6, bool square = false) {
        std::size_t start = static_cast<std::size_t>(at * kSampleRate), n = static_cast<std::size_t>(seconds * kSampleRate);
        Ensure(start + n);
        float phase = 0;
        for (std::size_t i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            float f = freq + (freqEnd - freq) * (static_cast<float>(i) / n);
            // The phase is summed up in cycles from the momentary frequency. Taking f * t instead
            // would overshoot a slide: from 1400 to 900 Hz it would end sounding like 400 Hz.
            phase += f / kSampleRate;
            // The attack reaches full level after 5 ms (0.005 * 200 = 1), which avoids a click.
            // The decay is relative to the note's length: with decay 6 a note ends near exp(-6),
            // about 0.0025, however long it is.
            float env = std::min(1.0f, t * 200) * std::exp(-decay * t / seconds);
            float v = square ? (std::fmod(phase, 1.0f) < 0.5f ? 0.6f : -0.6f) : std::sin(phase * kTau);
            s[start + i] += v * env * gain;
        }
    }
    void Burst(float at, float seconds, float gain, float colour = 0.5f) {
        std::size_t start = static_cast<std::size_t>(at * kSampleRate), n = static_cast<std::size_t>(seconds * kSampleRate);
        Ensure(start + n);
        float low = 0;
        for (std::size_t i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / n;
            // A one-pole low-pass: a colour of 0.05 follows the noise slowly and sounds dull, 0.9
            // lets most of it through. The fade is squared, so a quarter of the level is left
            // halfway.
            low += (Noise() - low) * colour;
            s[start + i] += low * (1 - t) * (1 - t) * gain;
        }
    }
    engine::audio::AudioClipPtr Clip(const std::string& name) {
        for (float& v : s) v = std::tanh(v);  // soft limit where notes overlap
        // The length is read here, before the samples are moved out of s below.
        auto clip = std::make_shared<engine::audio::AudioClip>(name, static_cast<float>(s.size()) / kSampleRate);
        clip->sampleRate = kSampleRate;
        clip->samples = std::make_shared<const std::vector<float>>(std::move(s));
        return clip;
    }
};

// Equal temperament, where 12 semitones double the frequency: 0 gives 440 Hz, 12 gives 880 and -5
// about 330.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

void Arpeggio(Writer& w, float at, const std::vector<int>& notes, float step, float gain, bool square = false) {
    // A note lasts 1.6 steps and so rings into the next: with a step of 0.09 s it sounds for 0.144
    // s.
    for (std::size_t i = 0; i < notes.size(); ++i) w.Tone(at + i * step, step * 1.6f, Note(notes[i]), Note(notes[i]), gain, 4, square);
}

}  // namespace

const std::vector<std::string>& SoundNames() {
    static const std::vector<std::string> names{
        "buttonClick", "caTo",      "yay",       "waveSound",   "chicken",       "win",         "lose",
        "moBat",       "missionComplete", "goldChestFull", "winChest", "kaching", "slotspin", "slotstop",
        "btnslotspin", "slotwinnorlam",   "slotjackpot",   "thang",    "thua",    "xocDia",   "chipMove",
        "clock",       "sapBatDau", "caMap"};
    return names;
}

const std::vector<std::string>& MusicNames() {
    static const std::vector<std::string> names{"doubleTimeMusic", "bgmSlot", "inGameBauCua"};
    return names;
}

engine::audio::AudioClipPtr MakeSound(const std::string& name) {
    Writer w;
    if (name == "buttonClick" || name == "btnslotspin" || name == "chipMove") {
        w.Tone(0, 0.06f, 1400, 900, 0.5f, 8);
        w.Burst(0, 0.02f, 0.2f, 0.9f);
    } else if (name == "caTo" || name == "caMap") {
        w.Tone(0, 0.6f, 110, 55, 0.8f, 3);
        w.Burst(0, 0.4f, 0.6f, 0.2f);
        w.Tone(0.05f, 0.4f, 220, 330, 0.3f, 4);
    } else if (name == "yay" || name == "win" || name == "thang" || name == "missionComplete" || name == "winChest" ||
               name == "slotjackpot") {
        Arpeggio(w, 0, {3, 7, 10, 15, 19}, 0.09f, 0.35f);
        w.Tone(0.45f, 0.5f, Note(15), Note(15), 0.3f, 3);
    } else if (name == "lose" || name == "thua") {
        Arpeggio(w, 0, {7, 4, 0, -5}, 0.16f, 0.35f, true);
    } else if (name == "waveSound") {
        w.Burst(0, 2.0f, 0.5f, 0.05f);
        w.Burst(0.6f, 1.4f, 0.3f, 0.08f);
    } else if (name == "chicken") {
        for (int i = 0; i < 3; ++i) w.Tone(i * 0.12f, 0.1f, 900, 1300, 0.35f, 3, true);
    } else if (name == "kaching" || name == "goldChestFull" || name == "slotwinnorlam") {
        w.Tone(0, 0.08f, Note(24), Note(24), 0.4f, 5);
        w.Tone(0.07f, 0.35f, Note(31), Note(31), 0.4f, 4);
        w.Burst(0, 0.05f, 0.2f, 0.9f);
    } else if (name == "slotspin") {
        // Sixteen ticks fill 0.8 s, and their starting pitch cycles through 700, 790, 880 and 970
        // Hz.
        for (int i = 0; i < 16; ++i) w.Tone(i * 0.05f, 0.04f, 700 + (i % 4) * 90, 650, 0.25f, 6, true);
    } else if (name == "slotstop" || name == "moBat") {
        w.Tone(0, 0.15f, 300, 120, 0.6f, 5);
        w.Burst(0, 0.08f, 0.4f, 0.4f);
    } else if (name == "xocDia") {
        for (int i = 0; i < 10; ++i) w.Burst(i * 0.06f, 0.04f, 0.4f, 0.7f);
    } else if (name == "clock") {
        w.Tone(0, 0.03f, 2000, 2000, 0.4f, 10);
        w.Tone(0.5f, 0.03f, 1500, 1500, 0.4f, 10);
    } else if (name == "sapBatDau") {
        Arpeggio(w, 0, {0, 0, 0, 12}, 0.3f, 0.35f, true);
    } else {
        // A name without a branch of its own still gets a sound, a short falling tone, so the
        // result is never null.
        w.Tone(0, 0.15f, 660, 440, 0.4f, 5);
    }
    return w.Clip(name);
}

engine::audio::AudioClipPtr MakeMusic(const std::string& name, int variant) {
    // Four bars of a chord loop with a bass line and a light tune; it loops seamlessly.
    static const std::vector<std::vector<int>> progressions{
        {0, 7, 9, 5}, {0, 5, 7, 5}, {-3, 5, 0, 7}, {0, 9, 5, 7}};
    // The name shifts the choice, so tunes with the same variant differ: "menu" 1 takes
    // progression 1, "inGame" 1 takes 2, and "bgmSlot" with 0 takes 3. "inGameBauCua" matches none
    // of the names and stays at 0.
    std::size_t pick = static_cast<std::size_t>(variant + (name == "inGame" ? 1 : 0) + (name == "doubleTimeMusic" ? 2 : 0) +
                                                (name == "bgmSlot" ? 3 : 0));
    const auto& prog = progressions[pick % progressions.size()];
    const float beat = name == "doubleTimeMusic" ? 0.2f : name == "inGame" ? 0.28f : 0.36f;
    Writer w;
    const float bar = beat * 4;
    for (std::size_t b = 0; b < prog.size() * 2; ++b) {
        // For an entry of 0 the bass plays Note(-24), 110 Hz, and the tune starts two octaves up
        // at Note(0), 440 Hz.
        int root = prog[b % prog.size()] - 12;
        float at = b * bar;
        for (int k = 0; k < 4; ++k) w.Tone(at + k * beat, beat * 0.9f, Note(root - 12), Note(root - 12), 0.22f, 3);
        Arpeggio(w, at, {root + 12, root + 16, root + 19, root + 16}, beat, 0.1f);
        if (b % 2 == 1) w.Tone(at + beat * 2, beat * 1.8f, Note(root + 24), Note(root + 24), 0.08f, 2);
    }
    w.Ensure(static_cast<std::size_t>(prog.size() * 2 * bar * kSampleRate));
    // Cuts the clip to eight whole bars. The last tune note starts on beat 3 and lasts 1.6 beats,
    // so it would hang 0.6 beats over the end and make the loop come in late.
    w.s.resize(static_cast<std::size_t>(prog.size() * 2 * bar * kSampleRate));
    return w.Clip(name);
}

void RegisterSounds(engine::Resources& resources) {
    for (const std::string& n : SoundNames()) resources.RegisterClip("Sounds/" + n, MakeSound(n));
    // One shot sound per gun model: a pitch per gun, a puff of noise.
    for (int gun = 1; gun <= 8; ++gun) {
        Writer w;
        // Gun 1 sweeps from 840 to 280 Hz and gun 8 from 420 to 140; even guns use the square
        // wave.
        w.Tone(0, 0.12f, 900 - gun * 60, 300 - gun * 20, 0.45f, 6, gun % 2 == 0);
        w.Burst(0, 0.07f, 0.35f, 0.5f);
        resources.RegisterClip("Sounds/shootSounds/" + std::to_string(gun), w.Clip("shoot" + std::to_string(gun)));
    }
    for (const std::string& n : MusicNames()) resources.RegisterClip("Music/" + n, MakeMusic(n, 0));
    for (int i = 1; i <= 2; ++i) {
        resources.RegisterClip("Music/menu/" + std::to_string(i), MakeMusic("menu", i));
        resources.RegisterClip("Music/inGame/" + std::to_string(i), MakeMusic("inGame", i));
    }
}

}  // namespace finshot::art

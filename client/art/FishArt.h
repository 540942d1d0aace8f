#pragma once
// The look of every fish kind: a body plan, colours and a size that follows the kind's hit
// radius, painted as a loop of swim frames (tail beat, fin or leg strokes). Frame pictures
// are "Fishes/<type>/<n>" for n in 0..kSwimFrames-1; "Fishes/<type>" is the first.
#include "client/art/Bitmap.h"

#include <string>
#include <string_view>
#include <vector>

namespace finshot::art {

enum class BodyPlan { Fish, Puffer, Star, Crab, Turtle, Ray, Octopus, Eel, Frog, Fairy };

struct FishLook {
    std::string type;
    BodyPlan plan = BodyPlan::Fish;
    float radius = 0.3f;  // the kind's hit radius, world units
    Rgba body, fin;
    float aspect = 0.55f;  // height over length for fish bodies
    bool stripes = false, spines = false, lure = false, dorsal = false, forkTail = false;
    float beatsPerSecond = 2;  // swim cycles per second of animation time
    // Skins the room may put on (named as the room names them) and their body colours;
    // frames "Fishes/<type>/<skin>/<n>".
    std::vector<std::pair<std::string, Rgba>> skins;
};

constexpr int kSwimFrames = 8;
constexpr float kPixelsPerUnit = 100;

// Every kind of the fish catalogue, in catalogue order.
const std::vector<FishLook>& FishLooks();
// The look of a kind; a plain grey fish for an unknown one.
const FishLook& LookOf(std::string_view type);
// The same look wearing a skin (unknown skins keep the look).
FishLook Skinned(const FishLook& look, const std::string& skin);
// One swim frame; phase in 0..1 of the cycle.
Bitmap PaintFish(const FishLook& look, float phase);

}  // namespace finshot::art

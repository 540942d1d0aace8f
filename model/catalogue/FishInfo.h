#pragma once
// One row of the fish catalogue.
#include <cstdint>
#include <string>

namespace finshot::model {

struct FishInfo {
    std::string Type;        // "type": catalogue key and name of the fish's object template
    float Speed = 0.0f;      // "speed": kept, not used for movement
    std::int32_t Mutiplie = 0;  // "mutiplie": payout multiplier
    float Radius = 0.0f;     // "radius": half-width of the square hit box
    std::string Name;        // "name": display name
};

}  // namespace finshot::model

#pragma once
// One live fish as the room snapshot describes it.
#include <cstdint>
#include <optional>
#include <string>

namespace finshot::model {

// Where the fish is now on the server: enough to go on from there exactly, where a replay
// from the start would miss any burst of speed it had on the way.
struct FishNow {
    float posX = 0.0f;
    float posY = 0.0f;
    std::int32_t currentAngle = 0;
    std::int32_t nextAngle = 0;
    std::int32_t directorIndex = 0;
};

struct AllFish {
    std::string id;
    std::string type;
    std::string path;
    std::int32_t frame = 0;   // movement steps already made
    std::string init;         // position as "x_y"
    float posX = 0.0f;
    float posY = 0.0f;
    float speedbonus = 0.0f;  // the burst left now (with `now`), else the burst from the start
    float speed = 0.0f;
    std::int64_t born = -1;   // room tick of the spawn; -1 when the server did not say
    std::optional<FishNow> now;  // "x", "y", "angle", "nextangle", "director"
};

}  // namespace finshot::model

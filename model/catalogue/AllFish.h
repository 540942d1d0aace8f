#pragma once
// One live fish as the room snapshot describes it.
#include <cstdint>
#include <string>

namespace finshot::model {

struct AllFish {
    std::string id;
    std::string type;
    std::string path;
    std::int32_t frame = 0;   // movement steps already made
    std::string init;         // position as "x_y"
    float posX = 0.0f;
    float posY = 0.0f;
    float speedbonus = 0.0f;
    float speed = 0.0f;
    std::int64_t born = -1;   // room tick of the spawn; -1 when the server did not say
};

}  // namespace finshot::model

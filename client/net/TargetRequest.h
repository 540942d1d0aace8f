#pragma once
// The fish target request of the skill pick mode; the fish component sends it when touched.
#include <string>

namespace finshot {

class TargetRequest {
public:
    // bulletType: the room's bullet type at the player's bullet index; bulletCost: the
    // room's bullet value at the current gun index.
    static void SendTarget(const std::string& fishId, const std::string& bulletType, int bulletCost);
};

}  // namespace finshot

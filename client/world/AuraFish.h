#pragma once
// Spins a fish's glow rings: each tick every ring turns by -speed degrees, eased over the tick.
#include "engine/object/Component.h"
#include "engine/object/Object.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace finshot {

class AuraFish : public engine::Component {
public:
    std::vector<engine::GameObject*> listAura;
    float speed = 0.0f;

    void FixedUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override {
        for (auto*& aura : listAura) map.Remap(aura);
    }
};

}  // namespace finshot

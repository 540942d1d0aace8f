#pragma once
// Keeps spent fish, bullets, nets, effects and score texts as inactive children of one
// holder per kind and hands them out again; a template is loaded from the resources only
// when its holder is empty. Each kind has a cap: an object returned to a holder that
// already holds more than the cap is destroyed instead.
//
// A holder's name is the name of what it holds, and a new object drops "(Clone)" from its
// name, so an object's name always leads back to its holder.
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace finshot {

class PoolingSystem : public engine::Component {
public:
    static inline PoolingSystem* instance = nullptr;  // the newest pool

    static constexpr std::size_t kFishCap = 50;
    static constexpr std::size_t kBulletCap = 50;
    static constexpr std::size_t kSnareCap = 30;
    static constexpr std::size_t kCoinTextCap = 10;
    static constexpr float kCoinTextSeconds = 1.2f;

    engine::Ref<engine::GameObject> fishContainer;    // parent of live fish
    engine::Ref<engine::GameObject> bulletContainer;  // parent of live bullets
    engine::Ref<engine::GameObject> coinCanvas;       // parent of floating score texts
    std::map<std::string, engine::Ref<engine::GameObject>> dicParentFish;  // fish type -> holder
    engine::Vec3 coinScale{0.3f, 0.3f, 1};

    // The bullet template of a bullet type: "bullet200" -> "bulletGun2", unknown -> "bulletGun1".
    static std::string SearchBullt(std::string_view bulletName);

    // Taking: each returns the object, active, or null when it cannot be made.
    engine::GameObject* SpawnFish(std::string_view fishName);
    engine::GameObject* SpawnBullet(std::string_view bulletName);
    // snareName is the bullet object's name: holder "Luoi" + it.
    engine::GameObject* SpawnSnare(std::string_view snareName, engine::Vec3 position);
    engine::GameObject* SpawnEffect(std::string_view snareName, engine::Vec3 position);
    engine::GameObject* SpawnObject(engine::Vec3 position, std::string_view name);
    engine::GameObject* SpawnCoin(engine::Vec3 position, const std::string& text);
    engine::GameObject* SpawnCoin(engine::Vec3 position, const std::string& text, const std::string& roomType);
    engine::GameObject* SpawnCoinJackpot();
    // A floating score under the coin canvas, back in the pool after 1.2 s.
    void INIT_COIN(engine::Vec3 posFish, std::int64_t coinFish, const std::string& roomType);

    // Returning.
    void RemoveFish(engine::GameObject* fish, const std::string& fishName);
    void RemoveBullet(engine::GameObject* bullet, const std::string& bulletName);
    // After waitTime seconds, back to the holder named like the object (or destroyed when
    // that holder has more than childCount children).
    void RemoveObject(engine::GameObject* ga, float waitTime, std::size_t childCount);
    engine::Routine CouRemoveObject(engine::Ref<engine::GameObject> ga, float waitTime, std::size_t childCount);
    // The same at once.
    void ReturnObject(engine::GameObject* ga, std::size_t childCount);

    // The child holder of that name, or null.
    engine::GameObject* Holder(std::string_view name) const;

    void Awake() override;
    void OnDestroy() override;

private:
    // The first pooled object of holder, or a new one from the template at path.
    engine::GameObject* Take(engine::GameObject* holder, const std::string& path, const engine::Vec3* position);
    // Taken, activated, out of its holder and at position.
    engine::GameObject* TakeLoose(std::string_view holderName, const std::string& path, engine::Vec3 position);
    engine::GameObject* TakeInto(engine::GameObject* holder, const std::string& path, engine::GameObject* parent);
    // Under holder, named after it, inactive; destroyed when the holder holds more than cap.
    bool Park(engine::GameObject* go, engine::GameObject* holder, std::size_t cap, bool worldOrigin);
};

}  // namespace finshot

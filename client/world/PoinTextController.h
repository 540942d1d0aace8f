#pragma once
// The floating score of a kill: "+" and the amount, growing to a size that tells how big
// the catch was for the room's stake.
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace finshot {

class PoinTextController : public engine::Component {
public:
    static constexpr engine::Vec3 kRestScale{0.3f, 0.3f, 1};

    engine::Ref<engine::GameObject> tranform;  // what is scaled; this object when empty
    std::int32_t int_RoomValue = 100;
    std::string sceneName;  // not used
    engine::Ref<engine::ui::Text> txtContent;  // this object's text when empty
    float scaleLimit = 0.45f;

    // The size a win gets: by how many times the room value it is.
    static float ScaleLimitFor(std::int64_t amount, std::int64_t roomValue);

    void SetTextContent(const std::string& content);
    void SetTextContent(const std::string& content, const std::string& roomType);
    engine::Routine ScaleOut();

    void Awake() override;
    void OnDisable() override;

private:
    engine::GameObject* Scaled() const;
    engine::ui::Text* Label() const;
};

}  // namespace finshot

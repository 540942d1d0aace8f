#pragma once
// Shows a wait indicator while HTTP API requests are under way: one indicator at a time,
// shared by overlapping requests and removed by the first completion.
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class GameObject;
}

namespace finshot {

class ShowObjectWhileWaitingForNetwork : public engine::Component {
public:
    engine::GameObject* TemplateToCreateObject = nullptr;

    void OnEnable() override;
    void OnDisable() override;

    engine::GameObject* CreatedObject() const { return _createdObject.Get(); }

private:
    void CreateIndicator();
    void DestroyIndicator();

    engine::Ref<engine::GameObject> _createdObject;
};

}  // namespace finshot

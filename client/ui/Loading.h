#pragma once
// The blocking wait panel and the notification ticker. Kept across scene loads; a second
// copy removes itself when created.
#include "engine/object/Component.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace finshot {

class Loading : public engine::Component {
public:
    static Loading* instance;

    // Scene references. Left empty, the overlay builds plain ones of its own when created.
    engine::GameObject* loadingPanel = nullptr;
    engine::GameObject* notiPanel = nullptr;
    // Notification lines waiting to scroll, oldest first.
    std::vector<std::string> listNoti;
    bool isRun = false;

    void Awake() override;
    void OnDestroy() override;

    // Calls do not nest: one Hide ends any number of Shows.
    void Show();
    void Hide();
    void ShowNotification(const std::string& content);

    bool IsShowing() const;
};

}  // namespace finshot

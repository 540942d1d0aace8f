#pragma once
// The blocking wait panel and the notification ticker. Kept across scene loads; a second
// copy removes itself when created.
#include "engine/core/Event.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
}

namespace finshot {

class Loading : public engine::Component {
public:
    static Loading* instance;

    // Scene references. Left empty, the overlay builds plain ones of its own when created,
    // each object named after its field.
    engine::GameObject* loadingPanel = nullptr;
    // The ticker strip; its first child's first child holds the scrolling lines.
    engine::GameObject* notiPanel = nullptr;
    // Notification texts waiting for their turn, oldest first. A line object is made when
    // its turn comes, so waiting lines never pile up at the strip's edge.
    std::vector<std::string> listNoti;
    // Lines on the strip, oldest first.
    std::vector<engine::GameObject*> gobs;
    // One line: a Text on a RectTransform (a template, never run itself).
    const engine::GameObject* formNoti = nullptr;
    // Its horizontal scale folds and unfolds the strip.
    engine::ui::Image* imgBgNoti = nullptr;
    bool isRun = false;

    // Every notification handed to the ticker (the scripted client reports them).
    static engine::Event<const std::string&> onNotification;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Calls do not nest: one Hide ends any number of Shows.
    void Show();
    void Hide();
    void ShowNotification(const std::string& content);
    // The lines come from listNoti; the argument is not read.
    engine::Routine runNoti(std::string _content);

    bool IsShowing() const;
    // Where new lines enter, and how far past the strip's anchor they leave.
    static constexpr float kEnterX = 400;
    static constexpr float kLeaveX = -400;
    static constexpr float kStep = 3;  // units per fixed tick

private:
    void BuildDefaultLayout();
    engine::GameObject* LineContainer() const;
    // Makes the line of the next waiting text and puts it on the strip.
    void TakeNext();

    std::shared_ptr<engine::GameObject> ownFormNoti_;  // the plain line, when the scene gives none
};

}  // namespace finshot

#pragma once
// The lobby's Fairness panel: the last visit's checked strikes, mismatches, gems spent and
// won, and the observed return beside the expected and the declared one. Opening it asks
// the server for the seeds of periods that ended after the player left.
#include "engine/core/Event.h"
#include "engine/object/Component.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace finshot {

class FairnessPanel : public engine::Component {
public:
    engine::GameObject* panel = nullptr;
    // The value labels, in the order of the rows.
    engine::ui::Text* checked = nullptr;
    engine::ui::Text* mismatches = nullptr;
    engine::ui::Text* spent = nullptr;
    engine::ui::Text* won = nullptr;
    engine::ui::Text* observed = nullptr;
    engine::ui::Text* expected = nullptr;
    engine::ui::Text* declared = nullptr;
    engine::ui::Text* status = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void Open();
    void Close();
    void CheckNow();
    void OpenOdds();
    // Fills the labels from the tracker's record.
    void Refresh();

private:
    engine::Handler<> changed_;
};

}  // namespace finshot

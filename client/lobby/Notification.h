#pragma once
// A toast template: copies of its object carry one message each and run from there.
#include "engine/object/Component.h"

#include <string>

namespace engine::ui {
class Text;
}

namespace finshot {

class Notification : public engine::Component {
public:
    engine::ui::Text* ContentText = nullptr;

    // The copy, placed beside the template; nothing when the template has no text label.
    Notification* InstantiateWithMessage(const std::string& message) const;

    void RemapReferences(const engine::CloneMap& map) override { map.Remap(ContentText); }
};

}  // namespace finshot

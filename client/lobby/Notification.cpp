/*
 * Copies the toast template under the same parent and writes the message into the copy's label if
 * it has one.
 */
#include "client/lobby/Notification.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"

namespace finshot {

Notification* Notification::InstantiateWithMessage(const std::string& message) const {
    auto* copy = engine::Instantiate(*this, gameObject().parent());
    if (!copy) return nullptr;
    if (copy->ContentText) copy->ContentText->SetText(message);
    return copy;
}

}  // namespace finshot

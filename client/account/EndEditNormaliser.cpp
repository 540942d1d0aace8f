/*
 * Ties a field's end-of-edit event to the time the component is enabled: OnEnable adds the
 * listener, OnDisable removes it, and each event puts the text through the derived class's
 * Normalise.
 */
#include "client/account/EndEditNormaliser.h"

namespace finshot {

void EndEditNormaliser::OnEnable() {
    if (auto* field = BaseComp())
        field->onEndEdit.Add(engine::Event<std::string>::HandlerType::Bind<&EndEditNormaliser::OnEndEdit>(this));
}

void EndEditNormaliser::OnDisable() {
    if (auto* field = BaseComp())
        field->onEndEdit.Remove(engine::Event<std::string>::HandlerType::Bind<&EndEditNormaliser::OnEndEdit>(this));
}

void EndEditNormaliser::OnEndEdit(std::string /*edited*/) {
    if (auto* field = BaseComp()) field->SetText(Normalise(field->text()));
}

}  // namespace finshot

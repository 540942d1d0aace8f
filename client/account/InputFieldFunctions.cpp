/*
 * Copies a field's text to the stored settings or to another field. Both operations do nothing
 * when the component has no field.
 */
#include "client/account/InputFieldFunctions.h"

#include "engine/settings/StoredSettings.h"
#include "platform/log/Log.h"

namespace finshot {

void InputFieldFunctions::SaveContentToStoredSettings(const std::string& key) {
    auto* field = BaseComp();
    if (!field) return;
    // Decided by the field's content type, not by the key, and before the settings are touched.
    if (field->contentType == engine::ui::ContentType::Password) {
        log::Warn("not remembering password field '{}' under '{}'", gameObject().name(), key);
        return;
    }
    auto& settings = engine::StoredSettings::Shared();
    settings.SetString(key, field->text());
    settings.Save();
}

void InputFieldFunctions::CopyContentToInputField(engine::ui::InputField* targetField) {
    auto* field = BaseComp();
    if (field && targetField) targetField->SetText(field->text());
}

}  // namespace finshot

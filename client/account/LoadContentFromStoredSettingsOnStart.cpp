/*
 * Puts remembered text back into the field at start. Without a field, a key or a stored value,
 * nothing is changed.
 */
#include "client/account/LoadContentFromStoredSettingsOnStart.h"

#include "engine/settings/StoredSettings.h"

namespace finshot {

void LoadContentFromStoredSettingsOnStart::Start() {
    auto* field = BaseComp();
    const auto& settings = engine::StoredSettings::Shared();
    if (field && !KeyToLoad.empty() && settings.Has(KeyToLoad)) field->SetText(settings.GetString(KeyToLoad));
}

}  // namespace finshot

/*
 * Opens the fan page through the platform's URL hook, or shows a message box when pageId is unset
 * or returns an empty id. A second component keeps its object across scene loads.
 */
#include "client/account/FBConnector.h"

#include "client/core/PlatformHooks.h"
#include "client/core/Texts.h"
#include "client/ui/MessageBox.h"
#include "engine/object/GameObject.h"

namespace finshot {

void FBConnector::OPEN_FANPAGE() {
    const std::string id = pageId ? pageId() : std::string{};
    if (id.empty()) {
        if (MessageBox::instance) MessageBox::instance->Show(Tr("The fan page is not available yet."));
        return;
    }
    if (PlatformHooks::OpenURL) PlatformHooks::OpenURL("fb://page/" + id);
}

void CreateAndMaintainFacebookSession::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

}  // namespace finshot

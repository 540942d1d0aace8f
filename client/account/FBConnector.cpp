/*
 * Opens the fan page through the platform's URL hook once a page id is known, and keeps the
 * session object alive across scenes.
 */
#include "client/account/FBConnector.h"

#include "client/core/PlatformHooks.h"
#include "engine/object/GameObject.h"
#include "platform/log/Log.h"

namespace finshot {

void FBConnector::OPEN_FANPAGE() {
    // An unset callback counts as an empty id.
    const std::string id = pageId ? pageId() : std::string{};
    if (id.empty()) {
        log::Debug("no fan page id yet");
        return;
    }
    if (PlatformHooks::OpenURL) PlatformHooks::OpenURL("fb://page/" + id);
}

void CreateAndMaintainFacebookSession::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

}  // namespace finshot

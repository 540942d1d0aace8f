/*
 * Publishes the dialog through Instance while it lives and connects the profile links when it
 * wakes.
 */
#include "client/account/RegistryLogin.h"

#include "client/account/UserManagerOperations.h"

namespace finshot {

void RegistryLogin::Awake() {
    Instance = this;
    UserManager::ConnectProfileLinks();
}

void RegistryLogin::OnDestroy() {
    // A newer dialog may have taken the slot, and its pointer must survive this one's end.
    if (Instance == this) Instance = nullptr;
}

}  // namespace finshot

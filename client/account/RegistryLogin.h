#pragma once
// The sign-in dialog of the lobby. The lobby closes it on every game-server sign-in.
#include "engine/object/Component.h"

namespace finshot {

class RegistryLogin : public engine::Component {
public:
    static inline RegistryLogin* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Nothing to close: the lobby's own panels switch.
    void DangNhap_CLOSE() {}
};

}  // namespace finshot

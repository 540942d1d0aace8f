#pragma once
// Asks for the server directory when the start scene begins.
#include "client/core/ExtensionBehaviour.h"
#include "client/core/NetworkInstance.h"

namespace finshot {

class ResetNetworkOnStart : public ExtensionBehaviour<NetworkInstance> {
public:
    void Start() override {
        if (auto* instance = BaseComp()) instance->OnReset.Invoke();
    }
};

}  // namespace finshot

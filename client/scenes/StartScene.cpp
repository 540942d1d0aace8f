#include "client/scenes/StartScene.h"

#include "client/core/GetServerInfoOnReset.h"
#include "client/core/GlobalData.h"
#include "client/core/NetworkInstance.h"
#include "client/core/ResetNetworkOnStart.h"
#include "client/core/Texts.h"
#include "client/scenes/StartSceneFlow.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"

namespace finshot::scenes {

bool IsUsableHost(const std::string& host) { return GetServerInfoOnReset::BuildDirectory(host).has_value(); }

void RegisterStartScene(engine::App& app, const StartSceneOptions& options) {
    app.scenes().Register(GlobalData::sceneStart, [options] {
        // Every screen is built after this, in the language the player chose.
        texts::UseStored();
        auto* network = engine::GameObject::Create("NetworkInstance");
        network->AddComponent<NetworkInstance>();
        // The directory builder subscribes in its Start, so it must come before the reset;
        // the flow listens from its Awake for the directory the reset builds.
        network->AddComponent<GetServerInfoOnReset>()->ip = options.host;
        auto* flow = network->AddComponent<StartSceneFlow>();
        flow->httpPort = options.httpPort;
        flow->gamePort = options.gamePort;
        network->AddComponent<ResetNetworkOnStart>();
    });
}

}  // namespace finshot::scenes

#pragma once
// The start scene's sequence once the server directory exists: the directory's ports are
// replaced where the options say so; unless a game port is given, the HTTP API is asked for
// the live game servers and, when it lists several, the directory points at one of them;
// then the run's kept objects are created (the game-server session reads its address when
// created, so never earlier), and "Menu" is loaded.
#include "client/core/NetworkModel.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace finshot::scenes {

class StartSceneFlow : public engine::Component {
public:
    std::uint16_t httpPort = 0;  // 0: the directory's own
    std::uint16_t gamePort = 0;

    void Awake() override;
    void OnDestroy() override;

    // Replaces the port of every entry of the directory.
    static void ApplyPortOverrides(NetworkModel& directory, std::uint16_t httpPort, std::uint16_t gamePort);

    // How long the list of game servers may take before the directory is used as built.
    static constexpr double kNodeListSeconds = 3.0;

private:
    struct NodeListAnswer {
        bool done = false;
        std::optional<std::string> text;
    };
    void OnDirectory();
    static std::shared_ptr<NodeListAnswer> AskForNodes();
    engine::Routine PickNode();
    void Proceed();
    bool subscribed_ = false;
    std::shared_ptr<NodeListAnswer> nodeAnswer_;
    std::chrono::steady_clock::time_point nodeDeadline_;
};

// The objects that live for the whole run; a second call makes copies that remove themselves.
void CreatePersistentObjects();

}  // namespace finshot::scenes

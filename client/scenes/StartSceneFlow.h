#pragma once
// The start scene's sequence once the server directory exists: the directory's ports are
// replaced where the options say so, the run's kept objects are created (the game-server
// session reads its address when created, so never earlier), and "Menu" is loaded.
#include "client/core/NetworkModel.h"
#include "engine/object/Component.h"

#include <cstdint>

namespace finshot::scenes {

class StartSceneFlow : public engine::Component {
public:
    std::uint16_t httpPort = 0;  // 0: the directory's own
    std::uint16_t gamePort = 0;

    void Awake() override;
    void OnDestroy() override;

    // Replaces the port of every entry of the directory.
    static void ApplyPortOverrides(NetworkModel& directory, std::uint16_t httpPort, std::uint16_t gamePort);

private:
    void OnDirectory();
    bool subscribed_ = false;
};

// The objects that live for the whole run; a second call makes copies that remove themselves.
void CreatePersistentObjects();

}  // namespace finshot::scenes

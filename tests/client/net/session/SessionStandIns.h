#pragma once
// What the session and menu fixtures share: a catalogue store that only counts mission
// uploads, and the teardown that lets the game-server client forget its login.
#include "client/net/SFSManager.h"
#include "client/net/owners/ICatalogueStore.h"
#include "engine/object/Object.h"

#include <chrono>
#include <string>
#include <thread>

namespace finshot::test {

struct StubCatalogueStore : ICatalogueStore {
    void Bullet(const std::string&) override {}
    void Fish(const std::string&) override {}
    void Path(const std::string&) override {}
    void Quest(const std::string&) override {}
    void Responsecode(const std::string&) override {}
    void SetGemNumber(const platform::typed::Object&) override {}
    void SetGoldNumber(const platform::typed::Object&) override {}
    void DropUser(const platform::typed::Object&) override {}
    void SendUpdateMission() override { ++missionUploads; }
    int missionUploads = 0;
    engine::Object life;
};

// The client forgets its login only when it delivers the loss, which the I/O thread queues a
// moment after the close; nothing of one test may reach the next.
inline void DisconnectGameClient() {
    auto& client = SFSManager::sfs();
    client.Disconnect();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((client.IsConnected() || client.IsLoggedIn()) && std::chrono::steady_clock::now() < deadline) {
        client.ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client.ProcessEvents();
}

}  // namespace finshot::test

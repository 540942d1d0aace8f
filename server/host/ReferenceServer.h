#pragma once
// The whole reference server in one object: storage, catalogues, the HTTP API and the game
// server on an io_context with threads of its own. `finshot serve` runs it alone;
// `finshot play` embeds it on loopback.
#include "server/api/ApiOptions.h"
#include "server/cluster/ClusterOptions.h"
#include "server/game/GameServer.h"

#include <cstdint>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::config {
class Settings;
}

namespace finshot::server {

struct ReferenceServerOptions {
    ApiOptions api;                  // port 0: any free port
    GameServerOptions game;
    std::filesystem::path database;  // empty: DefaultDatabasePath()
    std::string storeUrl;            // set: PostgreSQL at this URL instead of the SQLite file
    std::filesystem::path dataDir;   // empty: the catalogue folder of the source tree
    int threads = 2;                 // for the listeners, the zone and the HTTP API
    std::int64_t startingGems = 10000;  // credited to every new account
    // The ledger starts a group commit no sooner than this after the previous one.
    std::chrono::microseconds commitWindow{0};
    cluster::ClusterOptions cluster;    // the other servers on the same database
    bool stressData = false;            // game.test_stress_data (server/host/StressData.h)
    // The browser build served at /play/; empty: build-web/play beside the binary's build.
    std::filesystem::path webRoot;
};

// Declares every server setting (api.*, game.*, server.*, cipher.*, cluster.*) on `settings`.
void DeclareServerSettings(platform::config::Settings& settings);
// Options from declared settings (file and environment already loaded). Throws
// platform::config::ConfigError for a value out of range.
ReferenceServerOptions OptionsFromSettings(const platform::config::Settings& settings);


class ReferenceServer {
public:
    // Opens storage and catalogues, binds every listener and starts serving. Throws
    // std::runtime_error with a message fit for the operator when any of that fails.
    ReferenceServer(const ReferenceServerOptions& options, const platform::config::Settings& settings);
    ~ReferenceServer();  // Stop()
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    std::uint16_t HttpPort() const;
    std::uint16_t GamePort() const;
    std::uint16_t WsPort() const;
    // One line per listener, for the operator.
    std::vector<std::string> Listeners() const;
    // Where its data is, one line each ("database: FILE (SQLite)", "game data: FOLDER",
    // "web build: FOLDER").
    std::vector<std::string> DataLocations() const;
    // The address that opens the game in a browser (http://HOST:PORT/play/), and whether
    // there is a browser build to serve there.
    std::string PlayAddress() const;
    bool HasWebBuild() const;

    // Closes every listener and connection and joins the threads; safe more than once.
    void Stop();

    // Operator pushes to every signed-in player.
    void Notify(const std::string& message);

private:
    // Passes the operator's ticker lines of the SQLite file on to the players, once a second.
    void PollTickers();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace finshot::server

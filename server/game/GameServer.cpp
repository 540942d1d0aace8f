/*
 * Forwards the public server calls to one shared core. Stop and SetFunctions post their work to
 * the core's strand, and each job holds its own share of the core, so the core outlives this
 * object while a job waits. If listening fails, the constructor stops and shuts down the core
 * itself, because no destructor runs after a throw.
 */
#include "server/game/GameServer.h"

#include "server/game/ServerCore.h"

#include "server/cluster/Cluster.h"

namespace finshot::server {

GameServer::GameServer(boost::asio::io_context& io, Storage& storage, std::shared_ptr<const CatalogueSet> catalogues,
                       GameServerOptions options)
    : core_(std::make_shared<game::ServerCore>(io, storage, std::move(catalogues), std::move(options))) {
    try {
        core_->Listen();
    } catch (...) {
        // Nothing runs on the strand yet: stop right here.
        core_->Stop();
        core_->Shutdown();
        throw;
    }
}

// Stop only queues its work, whereas Shutdown is called directly on the destroying thread.
GameServer::~GameServer() {
    Stop();
    core_->Shutdown();
}

std::uint16_t GameServer::TcpPort() const { return core_->tcpPort(); }
std::uint16_t GameServer::WsPort() const { return core_->wsPort(); }

std::string GameServer::MetricsText() const { return core_->MetricsText(); }
GameMetrics& GameServer::Metrics() { return core_->metrics(); }

void GameServer::Stop() {
    boost::asio::post(core_->strand(), [core = core_] { core->Stop(); });
}

void GameServer::Notify(const std::string& message) { core_->cluster().Ticker(message); }

void GameServer::PushJackpots() { core_->cluster().PushJackpots(); }

void GameServer::SetFunctions(const std::string& functions) {
    boost::asio::post(core_->strand(), [core = core_, functions] { core->lobby().SetFunctions(functions); });
}

}  // namespace finshot::server

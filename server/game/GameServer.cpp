#include "server/game/GameServer.h"

#include "server/game/ServerCore.h"

namespace finshot::server {

GameServer::GameServer(boost::asio::io_context& io, Storage& storage, std::shared_ptr<const CatalogueSet> catalogues,
                       GameServerOptions options)
    : core_(std::make_shared<game::ServerCore>(io, storage, std::move(catalogues), std::move(options))) {
    core_->Listen();
}

GameServer::~GameServer() { Stop(); }

std::uint16_t GameServer::TcpPort() const { return core_->tcpPort(); }
std::uint16_t GameServer::WsPort() const { return core_->wsPort(); }

void GameServer::Stop() {
    boost::asio::post(core_->strand(), [core = core_] { core->Stop(); });
}

void GameServer::Notify(const std::string& message) {
    boost::asio::post(core_->strand(), [core = core_, message] {
        platform::typed::Object p;
        p.PutUtfString("message", message);
        core->BroadcastCommand("notification", p);
    });
}

void GameServer::PushJackpots() {
    boost::asio::post(core_->strand(), [core = core_] { core->ForEachTrusted([&](game::Session& s) { core->SendJackpots(s); }); });
}

void GameServer::SetFunctions(const std::string& functions) {
    boost::asio::post(core_->strand(), [core = core_, functions] { core->SetFunctions(functions); });
}

}  // namespace finshot::server

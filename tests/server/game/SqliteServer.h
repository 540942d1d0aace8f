#pragma once
// A game server on loopback over the real SQLite storage, in a directory of its own that
// goes with it.
#include "TestServer.h"

#include "server/store/SqliteStorage.h"

#include <boost/asio.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace finshot::server::testing {

struct SqliteServer {
    std::filesystem::path dir;
    std::unique_ptr<SqliteStorage> storage;
    boost::asio::io_context io;
    std::unique_ptr<GameServer> server;
    std::thread thread;

    // The database is `name`.db; the path in `o` is ignored.
    SqliteServer(const std::string& name, SqliteOptions o, GameServerOptions options = TestOptions()) {
        dir = std::filesystem::temp_directory_path() / ("finshot-" + name + "-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        o.path = (dir / (name + ".db")).string();
        storage = std::make_unique<SqliteStorage>(o);
        server = std::make_unique<GameServer>(io, *storage, SharedCatalogues(), options);
        thread = std::thread([this] { io.run(); });
    }
    ~SqliteServer() {
        if (server) server->Stop();
        server.reset();
        if (thread.joinable()) thread.join();
        storage.reset();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace finshot::server::testing

#pragma once
// A throw-away PostgreSQL server for tests, from the Debian package's binaries, in a
// temporary folder, on a free loopback port with trust authentication (loopback and its own
// socket folder only).
//
// Under ctest one server serves the whole run: the `postgres.start` fixture starts it and
// `postgres.stop` removes it (tests/CMakeLists.txt). A test binary run by hand starts its
// own on first use and removes it at exit. Either way each test takes a fresh database:
//
//     auto db = finshot::test::PostgresServer::Shared().CreateDatabase();
//     PgStorage store(PgOptions{.url = db.Url(), ...});
//
// Missing binaries throw with a message naming the package (run scripts/bootstrap).
#include <filesystem>
#include <memory>
#include <string>

namespace finshot::test {

class PostgresServer;

// A fresh, empty database, dropped (with any open connection) when this goes.
class TestDatabase {
public:
    TestDatabase(const PostgresServer& server, std::string name);
    ~TestDatabase();
    TestDatabase(TestDatabase&& other) noexcept;
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;
    TestDatabase& operator=(TestDatabase&&) = delete;

    const std::string& name() const { return name_; }
    std::string Url() const;

private:
    const PostgresServer* server_;
    std::string name_;
};

class PostgresServer {
public:
    // The server of this process: the ctest run's, or one started now.
    static PostgresServer& Shared();
    // A new server in a new temporary folder; stopped and removed by the destructor.
    // Test servers skip fsync; durable ones (benchmarks) flush every commit as in production.
    static std::unique_ptr<PostgresServer> Start(bool durable = false);
    // A server started by another process, as described by its state file (see WriteState).
    static std::unique_ptr<PostgresServer> Attach(const std::filesystem::path& stateFile);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    int port() const { return port_; }
    const std::filesystem::path& folder() const { return folder_; }
    // postgresql://postgres@127.0.0.1:<port>/<database>
    std::string Url(const std::string& database = "postgres") const;
    TestDatabase CreateDatabase() const;

    // For the ctest fixture: the state file names the folder and port; the server then
    // outlives this object until Stop(stateFile).
    void WriteState(const std::filesystem::path& stateFile);
    static void Stop(const std::filesystem::path& stateFile);

private:
    PostgresServer() = default;
    void StopAndRemove();

    std::filesystem::path folder_;
    std::filesystem::path bin_;
    int port_ = 0;
    bool owned_ = false;  // this object stops the server and removes the folder
    int owner_ = 0;       // the process that started it
};

}  // namespace finshot::test

/*
 * Runs a throw-away PostgreSQL server and hands out databases on it. Shared() attaches to the
 * server described by a state file, or falls back to Start(), which runs initdb and pg_ctl in a
 * new temporary folder. Ownership decides who cleans up: Start() takes it, WriteState() gives it
 * up so that the server outlives the process, and Stop() later finds the server through the file.
 * WriteState(), Attach() and Stop() must agree on the file's three lines: port, folder, binaries.
 * A TestDatabase keeps a plain pointer to its server and must be destroyed before it.
 */
#include "tests/support/PostgresServer.h"

#include "server/store/Pq.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace finshot::test {

namespace fs = std::filesystem;

namespace {

#ifndef FINSHOT_TEST_PG_STATE
#define FINSHOT_TEST_PG_STATE ""
#endif

// The server's binaries: the newest /usr/lib/postgresql/<version>/bin, else pg_config's.
fs::path FindBinaries() {
    std::vector<fs::path> found;
    // With an error code a missing directory gives an empty loop instead of an exception, so
    // pg_config still gets its turn.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const auto bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl")) found.push_back(bin);
    }
    // Compares versions as numbers: as text, 9 would sort after 15.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
    });
    if (!found.empty()) return found.back();
    if (FILE* p = ::popen("pg_config --bindir 2>/dev/null", "r")) {
        char line[512] = {};
        const bool read = std::fgets(line, sizeof line, p) != nullptr;
        ::pclose(p);
        std::string dir = read ? line : "";
        while (!dir.empty() && (dir.back() == '\n' || dir.back() == ' ')) dir.pop_back();
        // pg_config can be installed without the server programs, so its answer is checked too.
        if (!dir.empty() && fs::exists(fs::path(dir) / "initdb") && fs::exists(fs::path(dir) / "pg_ctl")) return dir;
    }
    throw std::runtime_error(
        "PostgreSQL server binaries (initdb, pg_ctl) not found under /usr/lib/postgresql/*/bin or pg_config "
        "--bindir: install the postgresql-15 package (scripts/bootstrap does)");
}

bool RunningAsRoot() { return ::geteuid() == 0; }

// Runs a program (as the postgres user when we are root: the server refuses root), its
// output appended to `log`. Returns its exit status.
int Run(std::vector<std::string> argv, const fs::path& log, const fs::path& folder) {
    if (RunningAsRoot()) argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
    // The pointers are taken only after the insertion above, which may move the strings. The list
    // must end with a null pointer.
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in the order added, so standard error joins the log only once descriptor 1
    // points to it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The postgres user may not be allowed into the caller's folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    // A signal can interrupt the wait; without the retry the status would be read before the child
    // has ended.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program killed by a signal has no exit status; 128 makes callers see a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The last 2000 characters of a log, for error messages; a file that cannot be opened gives empty
// text.
std::string Tail(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Binds to port 0 so that the kernel picks a port, then reads the number back. The socket is
// closed before returning, so another process may take the port first; Start() therefore tries
// again with a new one.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t size = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("no free loopback port");
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

// mkdtemp makes a folder only its creator can enter, so when root made it, the postgres user needs
// to own it before initdb runs.
void GiveToPostgres(const fs::path& folder) {
    if (!RunningAsRoot()) return;
    const passwd* user = ::getpwnam("postgres");
    if (!user) throw std::runtime_error("running as root, but there is no postgres user to run the server as");
    if (::chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
        throw std::runtime_error("cannot give " + folder.string() + " to the postgres user");
    }
}

// Gives names such as t4711_90210_3: the process id, a random part in case that id is reused, and
// a counter within the process. Lower case with a leading letter lets the name stand unquoted in
// SQL and still match the one in the URL.
std::string UniqueName() {
    static std::atomic<int> counter{0};
    static const unsigned salt = std::random_device{}();
    return "t" + std::to_string(::getpid()) + "_" + std::to_string(salt % 100000) + "_" + std::to_string(++counter);
}

}  // namespace

TestDatabase::TestDatabase(const PostgresServer& server, std::string name) : server_(&server), name_(std::move(name)) {}

TestDatabase::TestDatabase(TestDatabase&& other) noexcept : server_(other.server_), name_(std::move(other.name_)) {
    // Disarms the moved-from object, so the database is dropped only once.
    other.server_ = nullptr;
}

TestDatabase::~TestDatabase() {
    if (!server_ || name_.empty()) return;
    // An exception must not leave a destructor, so a failed drop is only reported.
    try {
        // Connects to the default database, because PostgreSQL refuses to drop the one a session
        // is using.
        server::pq::Connection admin(server_->Url());
        // The name is ours (letters, digits, underscores), never outside input.
        admin.ExecScript(("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)").c_str());
    } catch (const std::exception& e) {
        std::cerr << "test database " << name_ << " not dropped: " << e.what() << "\n";
    }
}

std::string TestDatabase::Url() const { return server_->Url(name_); }

PostgresServer& PostgresServer::Shared() {
    // Initialised once, on first use, and destroyed at exit; that stops a server started here but
    // leaves an attached one running.
    static std::unique_ptr<PostgresServer> server = [] {
        // The environment variable wins over the path compiled in.
        const char* env = std::getenv("FINSHOT_TEST_PG_STATE");
        const fs::path state = env && *env ? fs::path(env) : fs::path(FINSHOT_TEST_PG_STATE);
        if (!state.empty() && fs::exists(state)) {
            try {
                return Attach(state);
            } catch (const std::exception& e) {
                std::cerr << "the test run's PostgreSQL is not answering (" << e.what() << "); starting one\n";
            }
        }
        return Start();
    }();
    return *server;
}

std::unique_ptr<PostgresServer> PostgresServer::Start(bool durable) {
    std::unique_ptr<PostgresServer> server(new PostgresServer);
    server->bin_ = FindBinaries();
    std::string pattern = (fs::temp_directory_path() / "finshot-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for PostgreSQL in /tmp");
    server->folder_ = pattern;
    // Set before anything can fail below: if a later step throws, the destructor stops the server
    // and removes the folder.
    server->owned_ = true;
    server->owner_ = ::getpid();
    GiveToPostgres(server->folder_);

    const fs::path log = server->folder_ / "commands.log";
    const fs::path data = server->folder_ / "data";
    const int init = Run({(server->bin_ / "initdb").string(), "-D", data.string(), "-A", "trust", "-U", "postgres",
                          "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"},
                         log, server->folder_);
    if (init != 0) {
        // The log is read into the message now, because the folder is deleted while the exception
        // leaves this function.
        const std::string why = Tail(log);
        throw std::runtime_error("initdb failed in " + server->folder_.string() + ":\n" + why);
    }
    // Throw-away data: no fsync. Connections: many test processes with pools share it.
    for (int attempt = 0;; ++attempt) {
        // Up to five attempts, each on a fresh port.
        server->port_ = FreePort();
        const std::string options = "-p " + std::to_string(server->port_) + " -k " + server->folder_.string() +
                                    " -c listen_addresses=127.0.0.1 -c max_connections=400 -c shared_buffers=32MB" +
                                    (durable ? "" : " -c fsync=off -c full_page_writes=off");
        // With -w, pg_ctl returns success only once the server is ready, waiting at most 60
        // seconds. The options travel as one argument, which pg_ctl hands on to the server.
        const int started = Run({(server->bin_ / "pg_ctl").string(), "-D", data.string(), "-l",
                                 (server->folder_ / "server.log").string(), "-w", "-t", "60", "-o", options, "start"},
                                log, server->folder_);
        if (started == 0) break;
        if (attempt == 4) {
            const std::string why = Tail(server->folder_ / "server.log");
            throw std::runtime_error("PostgreSQL did not start in " + server->folder_.string() + ":\n" + why);
        }
    }
    return server;
}

std::unique_ptr<PostgresServer> PostgresServer::Attach(const fs::path& stateFile) {
    std::ifstream in(stateFile);
    std::unique_ptr<PostgresServer> server(new PostgresServer);
    std::string folder, bin;
    // Skipping white space drops the line break after the port, which would otherwise read as an
    // empty folder. Whole lines are read so that paths may contain spaces.
    if (!(in >> server->port_) || !std::getline(in >> std::ws, folder) || !std::getline(in, bin)) {
        throw std::runtime_error("unreadable PostgreSQL state file " + stateFile.string());
    }
    server->folder_ = folder;
    server->bin_ = bin;
    // Opened only to see whether the server answers; Shared() relies on an exception here to start
    // its own. Ownership stays off, so this object never stops the server.
    server::pq::Connection probe(server->Url());
    return server;
}

PostgresServer::~PostgresServer() {
    if (owned_) StopAndRemove();
}

void PostgresServer::StopAndRemove() {
    // A forked test child must not stop its parent's server.
    if (owner_ != 0 && ::getpid() != owner_) return;
    // Immediate mode skips an orderly shutdown, which is fine as the data is deleted next. Waiting
    // matters: the server should be gone before its folder is.
    Run({(bin_ / "pg_ctl").string(), "-D", (folder_ / "data").string(), "-m", "immediate", "-w", "stop"},
        folder_ / "commands.log", folder_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
    owned_ = false;
}

std::string PostgresServer::Url(const std::string& database) const {
    return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

TestDatabase PostgresServer::CreateDatabase() const {
    const std::string name = UniqueName();
    // CREATE DATABASE has to be sent from an existing database, here the default one.
    server::pq::Connection admin(Url());
    admin.ExecScript(("CREATE DATABASE " + name).c_str());
    return TestDatabase(*this, name);
}

void PostgresServer::WriteState(const fs::path& stateFile) {
    fs::create_directories(stateFile.parent_path());
    std::ofstream out(stateFile);
    out << port_ << "\n" << folder_.string() << "\n" << bin_.string() << "\n";
    // Ownership is given up only after the file is written. If writing fails, the destructor still
    // stops the server, which nobody could find otherwise.
    if (!out.flush()) throw std::runtime_error("cannot write " + stateFile.string());
    owned_ = false;
}

void PostgresServer::Stop(const fs::path& stateFile) {
    // Nothing to stop is not an error, so the fixture can call this before every start.
    if (!fs::exists(stateFile)) return;
    std::unique_ptr<PostgresServer> server(new PostgresServer);
    std::ifstream in(stateFile);
    std::string folder, bin;
    if (in >> server->port_ && std::getline(in >> std::ws, folder) && std::getline(in, bin)) {
        server->folder_ = folder;
        server->bin_ = bin;
        // Without a data folder the server was already removed, and only the state file is left to
        // delete.
        if (fs::exists(server->folder_ / "data")) server->StopAndRemove();
    }
    in.close();
    fs::remove(stateFile);
}

}  // namespace finshot::test

// Sign-in costs at production hashing strength: a wrong password and an unknown name must
// cost the same, and a version check must stay quick while 200 wrong-password sign-ins run.
#include "platform/config/Settings.h"
#include "platform/crypto/CipherSettings.h"
#include "platform/log/Log.h"
#include "server/api/ApiServer.h"
#include "server/data/CatalogueSet.h"
#include "server/store/SqliteStorage.h"

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

using namespace finshot::server;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Times failed sign-ins directly against a SQLite storage, for a known and an unknown name, and
// then a version check sent over HTTP while 200 threads post wrong passwords. Each benchmark opens
// its own database file, removed beforehand so that no earlier accounts remain. In the HTTP case
// the server and the requests share one cipher, and the flood has to end before the server is
// taken down.
std::string TempDb(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / ("finshot-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::filesystem::remove(path);
    return path.string();
}

// The lookup function has no value for any key, so the cipher is built from the declared defaults
// and does not depend on the machine's environment.
platform::crypto::Cipher DefaultCipher() {
    platform::config::Settings settings([](const std::string&) { return std::optional<std::string>{}; });
    settings.Declare(platform::crypto::CipherKeys());
    return platform::crypto::CipherFromSettings(settings);
}

// Escapes the three characters of Base64 text that matter in a form body, where a bare '+' would
// be read as a space: "a+b=" becomes "a%2Bb%3D". Others pass unchanged, so this does not suit text
// with '&' or '%'.
std::string FormEscape(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '+' ? "%2B" : c == '/' ? "%2F" : c == '=' ? "%3D" : std::string(1, c);
    return out;
}

// Opening the database and registering the account happen before the timed loop. The two callers
// differ just in the name, so their times can be compared directly.
void SignIn(benchmark::State& state, const char* name) {
    finshot::log::SetLevel("off");
    SqliteOptions o;
    o.path = TempDb("signin.db");
    SqliteStorage storage(o);  // production iterations
    storage.Register("marlin42", "reef-pass");
    for (auto _ : state) benchmark::DoNotOptimize(storage.SignInPassword(name, "wrong-pass"));
}

void BM_SignInWrongPassword(benchmark::State& state) { SignIn(state, "marlin42"); }
void BM_SignInUnknownName(benchmark::State& state) { SignIn(state, "nosuchname"); }
// A fixed count keeps the library from repeating the slow setup and hashing to find one itself.
BENCHMARK(BM_SignInWrongPassword)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SignInUnknownName)->Unit(benchmark::kMillisecond)->Iterations(10);

// One request on a fresh connection; returns when the answer is in.
void Ask(std::uint16_t port, const std::string& endpoint, const std::string& data) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(60));
    stream.connect({asio::ip::make_address("127.0.0.1"), port});
    // Beast writes the HTTP version as a number: 11 is HTTP/1.1.
    http::request<http::string_body> req{http::verb::post, "/API_Brisca-1/webresources/" + endpoint, 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/x-www-form-urlencoded");
    req.body() = "data=" + FormEscape(data);
    // Sets Content-Length from the body, so it has to follow the assignment above.
    req.prepare_payload();
    // These calls throw when the connection fails. The flood threads catch that, while in the
    // timed loop it ends the benchmark.
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
}

void BM_VersionCheckDuring200WrongPasswords(benchmark::State& state) {
    finshot::log::SetLevel("off");
    SqliteOptions o;
    o.path = TempDb("flood.db");
    SqliteStorage storage(o);
    storage.Register("marlin42", "reef-pass");
    const auto catalogues = CatalogueSet::Load(CatalogueSet::DefaultDir());
    const auto cipher = DefaultCipher();
    ApiOptions options;
    // The system picks a free port; server.Port() tells the clients which.
    options.port = 0;
    // The flood comes from one address: lift the per-address caps so that it reaches the hashing.
    options.maxConnectionsPerAddress = 1024;
    options.signInLimits.failuresPerName = 1'000'000;
    options.signInLimits.failuresPerAddress = 1'000'000;
    asio::io_context io;
    ApiServer server(io, storage, *catalogues, cipher, options);
    std::vector<std::thread> ioThreads;
    // Started after the server exists, because run() returns at once on a context that has no
    // work.
    for (int i = 0; i < 2; ++i) ioThreads.emplace_back([&] { io.run(); });

    std::atomic<bool> stop{false};
    const std::string wrong = cipher.Encrypt(R"({"method":"login","username":"marlin42","password":"wrong-pass"})");
    std::vector<std::thread> flood;
    // Each thread waits for its answer before asking again, so at most 200 sign-ins are under way
    // at a time.
    for (int i = 0; i < 200; ++i)
        flood.emplace_back([&] {
            while (!stop) {
                // An exception that left the thread function would end the process, so a failed
                // request is dropped and the loop goes on.
                try {
                    Ask(server.Port(), "Login", wrong);
                } catch (const std::exception&) {
                }
            }
        });
    // Lets the flood build up before the first timed request.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string check = cipher.Encrypt(R"({"method":"checkversion"})");
    for (auto _ : state) Ask(server.Port(), "CheckVersion", check);
    // The flood is joined while the server still answers, so no thread is left waiting for a
    // reply. Then the server stops, and the io threads are joined last.
    stop = true;
    for (auto& t : flood) t.join();
    server.Stop();
    io.stop();
    for (auto& t : ioThreads) t.join();
}
// The measuring thread mostly waits on a socket, so wall time is reported rather than its CPU
// time.
BENCHMARK(BM_VersionCheckDuring200WrongPasswords)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

}  // namespace

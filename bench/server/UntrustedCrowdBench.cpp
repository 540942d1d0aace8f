// The server's CPU for 9,000 connections that log into the zone and ask for the lobby but
// never pass the token check (the clients run in a child process, so only the server is
// measured). Reported as counters: server CPU seconds and resident memory growth.
#include "server/data/CatalogueSet.h"
#include "server/game/GameServer.h"
#include "server/store/SqliteStorage.h"

#include "platform/log/Log.h"
#include "platform/wire/Packet.h"
#include "platform/wire/PacketReader.h"
#include "platform/wire/Requests.h"

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace finshot::server;
namespace asio = boost::asio;
namespace wire = platform::wire;

namespace {

// Both the child's loop and the reported session count use this number. The child and the server
// process each hold one socket per connection, so the open-file limit of each must be above it.
constexpr int kCrowd = 9000;

// Adds user and system time for the whole process, so the zone thread's work counts and the forked
// child's does not. With 1 s 500,000 us of user time and 250,000 us of system time the result is
// 1.75.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Walks the status file word by word until the VmRSS key and takes the number after it, which is
// in kB: 51200 gives 50. Without that key the result is 0.
double RssMb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    double kb = 0;
    while (status >> key)
        if (key == "VmRSS:") {
            status >> kb;
            break;
        }
    return kb / 1024;
}

// In the child: the crowd, each connection through handshake, zone login and lobby join.
int Crowd(int portPipe, int donePipe) {
    std::uint16_t port = 0;
    // Blocks until the parent sends the port, which it does only after the server is built.
    if (read(portPipe, &port, sizeof port) != sizeof port) return 1;
    asio::io_context io;
    std::vector<asio::ip::tcp::socket> sockets;
    sockets.reserve(kCrowd);
    // Sends one message and waits for the stated number of replies. The reader lives for one call,
    // so bytes received beyond the last counted reply are lost with it; the count must match what
    // the server sends.
    auto exchange = [](asio::ip::tcp::socket& s, const wire::Message& m, int replies) {
        asio::write(s, asio::buffer(wire::EncodePacket(m)));
        wire::PacketReader reader(wire::Limits{1 << 24, 1 << 24});
        std::array<std::uint8_t, 4096> buf;
        while (replies > 0) {
            while (reader.Next()) --replies;
            // One read can bring several replies, so the count is checked again before a read that
            // would otherwise block for data that is not coming.
            if (replies <= 0) break;
            const std::size_t n = s.read_some(asio::buffer(buf));
            reader.Feed({buf.data(), n});
        }
    };
    for (int i = 0; i < kCrowd; ++i) {
        sockets.emplace_back(io);
        sockets.back().connect({asio::ip::address_v4::loopback(), port});
        exchange(sockets.back(), wire::HandshakeRequest("1.8.6", "crowd"), 1);
        exchange(sockets.back(), wire::LoginRequest("Lagoonia", "crowd" + std::to_string(i), ""), 1);
        exchange(sockets.back(), wire::JoinRoomRequest("lobby"), 2);  // the join and get_token
    }
    const char done = 1;
    if (write(donePipe, &done, 1) != 1) return 1;
    char quit = 0;
    // The sockets stay open while the child waits here, so the parent takes its second readings
    // with the connections still up.
    if (read(portPipe, &quit, 1) != 1) return 1;
    return 0;
}

void BM_UntrustedCrowd(benchmark::State& state) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return state.SkipWithError("pipe");
    // The fork comes before the storage, the server and the zone thread exist, so the child
    // inherits none of them.
    const pid_t child = fork();
    if (child == 0) _exit(Crowd(toChild[0], fromChild[1]));

    finshot::log::SetLevel("warn");
    const auto dir = std::filesystem::temp_directory_path() / ("finshot-crowd-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    SqliteOptions store;
    store.path = (dir / "crowd.db").string();
    SqliteStorage storage(store);
    GameServerOptions o;
    o.tcpPort = 0;
    o.wsPort = 0;
    o.maxConnectionsPerAddress = 20000;  // the crowd comes from loopback
    o.tokenTimeout = std::chrono::minutes(10);
    asio::io_context io;
    // Keeps io.run() from returning while no handler is pending.
    auto work = asio::make_work_guard(io);
    GameServer server(io, storage, CatalogueSet::Load(CatalogueSet::DefaultDir()), o);
    std::thread zone([&] { io.run(); });

    for (auto _ : state) {
        // The baseline is taken before the port is sent, which leaves the server's start-up out of
        // the difference.
        const double cpu = CpuSeconds();
        const double rss = RssMb();
        const std::uint16_t port = server.TcpPort();
        if (write(toChild[1], &port, sizeof port) != sizeof port) return state.SkipWithError("pipe");
        char done = 0;
        if (read(fromChild[0], &done, 1) != 1) return state.SkipWithError("the crowd failed");
        state.counters["server_cpu_s"] = CpuSeconds() - cpu;
        state.counters["rss_growth_mb"] = RssMb() - rss;
        state.counters["sessions"] = kCrowd;
    }
    const char quit = 1;
    (void)!write(toChild[1], &quit, 1);
    waitpid(child, nullptr, 0);
    server.Stop();
    // With the guard gone, io.run() can return once its handlers are done. The join then ends the
    // thread before the server and storage it uses are destroyed.
    work.reset();
    zone.join();
    std::filesystem::remove_all(dir);
}
// One iteration only: after its crowd the child reads a single byte as the signal to quit, so a
// second pass's port would be taken for that signal.
BENCHMARK(BM_UntrustedCrowd)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

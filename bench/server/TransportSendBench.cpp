// The connection thread's CPU per packet sent: 200 TCP transports on one thread, each sent
// one shot echo at a time (as in play, where a connection rarely has two packets waiting),
// the peers reading in a child process. The thread's CPU includes the kernel's loopback
// delivery, as the load ramp's does. `posted`: Send from another thread (a room on another
// shard); `local`: from the connection's own thread.
#include "server/game/TcpTransport.h"

#include "platform/typed/Object.h"
#include "platform/wire/Packet.h"
#include "platform/wire/Replies.h"

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <future>
#include <thread>

using namespace finshot::server::game;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Both processes count on this number: the child connects this many sockets and the parent accepts
// as many, so a mismatch would leave the parent blocked in accept.
constexpr int kConnections = 200;

// In the child: connect every peer, then read and drop until the server closes.
int Peers(std::uint16_t port, int readyPipe) {
    asio::io_context io;
    std::vector<std::unique_ptr<tcp::socket>> sockets;
    // Sized once, so no buffer moves while a read is pending on it; the sockets sit behind
    // pointers because their vector still grows after the first reads start.
    std::vector<std::array<std::uint8_t, 65536>> buffers(kConnections);
    // Each completed read starts the next one on the same socket. An error ends that chain, and
    // io.run() returns once all chains have ended.
    std::function<void(std::size_t)> read = [&](std::size_t i) {
        sockets[i]->async_read_some(asio::buffer(buffers[i]), [&, i](boost::system::error_code ec, std::size_t) {
            if (!ec) read(i);
        });
    };
    for (int i = 0; i < kConnections; ++i) {
        sockets.push_back(std::make_unique<tcp::socket>(io));
        sockets.back()->connect({asio::ip::address_v4::loopback(), port});
        read(static_cast<std::size_t>(i));
    }
    const char ready = 1;
    if (write(readyPipe, &ready, 1) != 1) return 1;
    io.run();
    return 0;
}

Packet ShotEcho() {
    platform::typed::Object p;
    p.PutInt("message_code", 1)
        .PutUtfString("user", "player_0123")
        .PutFloat("angle", 12.5f)
        .PutInt("coin", 987654)
        .PutUtfString("bullettype", "bullet_1")
        .PutUtfString("initposition", "640,690")
        .PutUtfString("bulletid", "b-123456");
    return std::make_shared<const std::vector<std::uint8_t>>(
        platform::wire::EncodePacket(platform::wire::ExtensionResponse("res_user_shoot", p, 7)));
}

// Works for a thread other than the caller. Seconds and nanoseconds are joined, so 2 s and
// 500000000 ns give 2.5; a clock that can't be read gives 0.
double ThreadCpuSeconds(pthread_t thread) {
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_TransportSend(benchmark::State& state) {
    const bool local = state.range(0) != 0;
    asio::io_context io;
    // Keeps io.run() from returning while no handler is pending, as between rounds.
    auto work = asio::make_work_guard(io);
    // Port 0 lets the system pick a free one. The socket listens before the fork, so the child
    // knows the port and can connect at once.
    tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    const std::uint16_t port = acceptor.local_endpoint().port();
    int ready[2];
    if (pipe(ready) != 0) return state.SkipWithError("pipe");
    // Forked before the io thread exists, as a child gets only the calling thread. _exit keeps it
    // from running the parent's exit handlers.
    const pid_t child = fork();
    if (child == 0) _exit(Peers(port, ready[1]));

    std::vector<std::shared_ptr<TcpTransport>> transports;
    for (int i = 0; i < kConnections; ++i) {
        auto t = std::make_shared<TcpTransport>(acceptor.accept(), TransportLimits{});
        t->Start({});
        transports.push_back(std::move(t));
    }
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) return state.SkipWithError("the peers failed");
    std::thread thread([&] { io.run(); });
    const Packet packet = ShotEcho();
    // Waits until each queue is empty, so a round never piles a second packet onto a connection.
    auto drained = [&] {
        for (const auto& t : transports)
            while (t->QueuedBytes() > 0) std::this_thread::yield();
    };

    std::int64_t packets = 0;
    double cpu = 0;
    for (auto _ : state) {
        // Only the io thread's CPU is counted; the main thread's posting and yielding stay out of
        // it.
        const double before = ThreadCpuSeconds(thread.native_handle());
        for (int round = 0; round < 50; ++round) {
            if (local) {
                // One handler makes all 200 sends on the io thread. The wait keeps `sent`,
                // captured by reference, alive until the handler sets it.
                std::promise<void> sent;
                asio::post(io, [&] {
                    for (const auto& t : transports) t->Send(packet);
                    sent.set_value();
                });
                sent.get_future().wait();
            } else {
                for (const auto& t : transports) t->Send(packet);
            }
            drained();
        }
        cpu += ThreadCpuSeconds(thread.native_handle()) - before;
        packets += 50 * kConnections;
    }
    // For example, 0.05 s of CPU over one pass of 10000 packets is 5 us each.
    state.counters["thread_us_per_packet"] = benchmark::Counter(cpu * 1e6 / static_cast<double>(packets));
    state.SetItemsProcessed(packets);
    // The order matters: closing ends the child's reads, dropping the guard lets io.run() return
    // for the join, and only then is the child's exit awaited.
    for (const auto& t : transports) t->Close(std::chrono::milliseconds(0));
    work.reset();
    thread.join();
    waitpid(child, nullptr, 0);
}
BENCHMARK(BM_TransportSend)->ArgName("local")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

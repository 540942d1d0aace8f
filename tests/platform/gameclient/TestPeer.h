#pragma once
// A small game server on loopback for the client's tests, built on the wire code's
// server-side builders. By default it answers like the protocol's minimal server: handshake,
// login into "Lagoonia", join "lobby", ping-pong, and "get_coin" -> "res_get_coin".
#include "platform/wire/Message.h"

#include <boost/asio.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class TestPeer {
public:
    using Handler = std::function<std::vector<platform::wire::Message>(const platform::wire::Message&)>;

    TestPeer();
    ~TestPeer();

    std::uint16_t port() const { return port_; }

    // Replaces the default answers; return the messages to send back.
    void SetHandler(Handler handler);
    static std::vector<platform::wire::Message> DefaultAnswer(const platform::wire::Message& m);

    void Push(const platform::wire::Message& m);
    void SendRaw(std::vector<std::uint8_t> bytes);
    void CloseClient();

    // Every message received so far, in order; waits up to `timeout` for `count` of them.
    std::vector<platform::wire::Message> Received(std::size_t count = 0,
                                                  std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool ClientConnected(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    static constexpr const char* kToken = "5f0e";
    static constexpr int kUserId = 42;
    static constexpr int kLobbyId = 3;

private:
    void Accept();
    void Read();
    void Write(std::vector<std::uint8_t> bytes);

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::optional<boost::asio::ip::tcp::socket> socket_;
    std::array<std::uint8_t, 4096> buffer_{};
    std::deque<std::vector<std::uint8_t>> writes_;
    std::uint16_t port_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    Handler handler_;
    std::vector<platform::wire::Message> received_;
    bool connected_ = false;

    std::thread thread_;
};

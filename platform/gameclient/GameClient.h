#pragma once
// The game-server client over TCP: handshake, zone login, rooms, extension requests, lag
// monitor. Network I/O runs on a thread of its own; events wait in a queue until the owner
// calls ProcessEvents() on its own thread, so no listener ever runs on the I/O thread.
// Every other method is meant for that same owner thread.
#include "platform/gameclient/Event.h"
#include "platform/typed/Object.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::gameclient {

struct ClientOptions {
    std::string apiVersion = "1.8.6";
    std::string clientType = "C++";
    // From the start of a connect until the handshake reply; then the attempt fails.
    std::chrono::milliseconds connectTimeout{10000};
    // Largest packet accepted from the server, compressed or inflated.
    std::size_t maxIncomingMessageSize = 4 * 1024 * 1024;
};

// Command name, typed object and target room; no room addresses the zone's extension.
struct ExtensionRequest {
    std::string command;
    typed::Object params;
    std::optional<Room> room;
};

using Listener = std::function<void(const Event&)>;
using ListenerId = std::uint64_t;

class GameClient {
public:
    explicit GameClient(ClientOptions options = {});
    ~GameClient();  // closes the connection; never blocks on the peer
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    // Logs every message in and out (passwords left out).
    void SetDebug(bool enabled);

    ListenerId AddEventListener(EventType type, Listener listener);
    void RemoveEventListener(EventType type, ListenerId id);
    void RemoveAllEventListeners();

    // Connects and hand-shakes; the result arrives as a Connection event. Ignored while a
    // connection exists or is being made.
    void Connect(const std::string& host, std::uint16_t port);
    // Closes at once; reports ConnectionLost "manual" (or a failed Connection mid-connect).
    void Disconnect();
    // True from the handshake reply until the connection closes.
    bool IsConnected() const;

    // The senders return false when nothing was sent: not connected, not allowed in the
    // current state, or the message is too big for the server's limit (all logged).
    bool SendLogin(const std::string& userName, const std::string& password, const std::string& zone,
                   const std::optional<typed::Object>& params = std::nullopt);
    bool SendJoinRoom(const std::string& roomName);
    bool SendLogout();
    bool SendExtensionRequest(const ExtensionRequest& request);

    // Pings every `interval` (the first one interval after enabling) and reports the mean
    // of the last `queueSize` round trips. Only while logged in; stops on logout or when the
    // connection closes.
    bool EnableLagMonitor(bool enabled, std::chrono::milliseconds interval = std::chrono::seconds(4),
                          std::size_t queueSize = 10);

    std::optional<Room> GetRoomByName(const std::string& name) const;
    std::optional<Room> GetRoomById(std::int32_t id) const;
    std::optional<Room> LastJoinedRoom() const;
    std::optional<User> MySelf() const;
    bool IsLoggedIn() const;

    // Delivers the queued events to their listeners, in arrival order.
    void ProcessEvents();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::gameclient

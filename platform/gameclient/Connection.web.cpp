// The game connection in a browser: the server's WebSocket transport (binary frames, one
// packet per frame) through the browser's WebSocket. Everything runs on the page's one
// thread: the browser calls back between frames, and Drain() (once a frame) also runs the
// connect timeout and the lag monitor's pings.
#include "platform/gameclient/Connection.h"

#include "platform/gameclient/ConnectionSteps.h"

#include "platform/log/Log.h"
#include "platform/wire/Actions.h"
#include "platform/wire/Packet.h"
#include "platform/wire/PacketReader.h"
#include "platform/wire/Requests.h"
#include "platform/wire/WireError.h"

#include <emscripten/websocket.h>

#include <optional>

namespace platform::gameclient::detail {

using Clock = std::chrono::steady_clock;

namespace {
enum class State { Disconnected, Connecting, Connected };
// The server's WebSocket transport listens on this path.
constexpr const char* kPath = "/BlueBox/websocket";
}  // namespace

struct Connection::Io {
    explicit Io(const ClientOptions& o) : options(o) {}
    // The callbacks hold a plain pointer to this object, so they must be unhooked before it goes;
    // Shut does that.
    ~Io() { Shut(false, "", ""); }

    void Start(const std::string& host, std::uint16_t port) {
        if (socket > 0) return;  // one connection at a time
        // Nothing of the last connection may carry over: a half-read packet, its negotiated limits
        // or its token.
        reader = wire::PacketReader(wire::Limits{options.maxIncomingMessageSize, options.maxIncomingMessageSize});
        sendOptions = wire::EncodeOptions{wire::kDefaultCompressionThreshold, wire::kHandshakeMaxMessageSize, wire::kBigLengthAbove};
        token.clear();
        const std::string url = "ws://" + host + ":" + std::to_string(port) + kPath;
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        // The attributes only point at the text, so `url` has to live until
        // emscripten_websocket_new has returned.
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        attributes.createOnMainThread = EM_TRUE;
        const EMSCRIPTEN_WEBSOCKET_T created = emscripten_websocket_new(&attributes);
        state = State::Connecting;
        connectDeadline = Clock::now() + options.connectTimeout;
        // `socket` is still 0 here, so Shut would return without a word; Failed queues the event
        // itself.
        if (created <= 0) return Failed("cannot open a WebSocket to " + url);
        socket = created;
        // Hooking up after the creation misses nothing, because the browser delivers events only
        // once this call has returned to it.
        emscripten_websocket_set_onopen_callback(socket, this, OnOpen);
        emscripten_websocket_set_onmessage_callback(socket, this, OnMessage);
        emscripten_websocket_set_onerror_callback(socket, this, OnError);
        emscripten_websocket_set_onclose_callback(socket, this, OnClose);
    }

    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent* e, void* self) {
        auto* io = static_cast<Io*>(self);
        if (e->socket != io->socket) return EM_TRUE;
        // The handshake request needs an open socket, so it goes out here rather than in Start;
        // the state stays Connecting until the reply.
        io->Write(wire::EncodePacket(wire::HandshakeRequest(io->options.apiVersion, io->options.clientType)));
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
        auto* io = static_cast<Io*>(self);
        if (e->socket != io->socket) return EM_TRUE;
        if (e->isText) return EM_TRUE;  // the protocol is binary
        std::optional<wire::DisconnectReason> kicked;
        try {
            io->reader.Feed({e->data, e->numBytes});
            // Shut sets the handle to 0, so comparing it after each Handle shows whether the
            // connection ended inside the call. Reading on would hand the owner messages from a
            // closed connection.
            const auto socket = io->socket;
            while (auto m = io->reader.Next()) {
                io->Handle(std::move(*m), kicked);
                if (socket != io->socket) return EM_TRUE;  // the handshake was refused
            }
        } catch (const wire::WireError& error) {
            io->Shut(true, "unknown", std::string("broken stream: ") + error.what());
            return EM_TRUE;
        }
        // Closing waits until the loop is done, so the other packets of the frame are queued ahead
        // of the end notice.
        if (kicked) io->Shut(true, std::string(wire::ReasonName(*kicked)), "");
        return EM_TRUE;
    }

    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent* e, void* self) {
        auto* io = static_cast<Io*>(self);
        // The browser tells a page nothing about why; a close event follows.
        if (e->socket == io->socket) io->sawError = true;
        return EM_TRUE;
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
        auto* io = static_cast<Io*>(self);
        if (e->socket != io->socket) return EM_TRUE;
        // The text is chosen before Shut resets both `state` and `sawError`. While connecting,
        // code 1006 gives "cannot connect: the WebSocket closed (code 1006)"; after the handshake
        // an earlier error event gives "connection error (code 1006)", and without one the close
        // is put down to the server.
        const std::string detail = io->state == State::Connecting ? "cannot connect: the WebSocket closed (code " + std::to_string(e->code) + ")"
                                   : io->sawError ? "connection error (code " + std::to_string(e->code) + ")"
                                                  : "closed by the server";
        io->Shut(true, "unknown", detail);
        return EM_TRUE;
    }

    void Failed(const std::string& detail) {
        inbox.push_back(EndOf(false, "", detail, -1));
        state = State::Disconnected;
    }

    // Before the handshake only its reply gets through. Later, pongs feed the lag samples and the
    // rest goes through ForOwner, which may fill `kicked` for OnMessage to act on.
    void Handle(wire::Message m, std::optional<wire::DisconnectReason>& kicked) {
        if (state == State::Connecting) {
            // Nothing counts before the handshake.
            if (m.controller != wire::controller::kSystem || m.action != wire::action::kHandshake) return;
            const Handshake h = ReadHandshake(m, sendOptions);
            if (h.refused) return Shut(true, "unknown", h.error, h.errorCode);
            token = h.token;
            // These limits replace the handshake defaults for each later Send.
            sendOptions = h.sendOptions;
            state = State::Connected;
            Inbound connected;
            connected.kind = Inbound::Kind::Connected;
            inbox.push_back(std::move(connected));
            return;
        }
        if (IsPong(m)) return Pong();
        if (auto item = ForOwner(std::move(m), kicked)) inbox.push_back(std::move(*item));
    }

    void Write(const std::vector<std::uint8_t>& bytes) {
        if (socket <= 0) return;
        const EMSCRIPTEN_RESULT r = emscripten_websocket_send_binary(socket, const_cast<std::uint8_t*>(bytes.data()),
                                                                     static_cast<std::uint32_t>(bytes.size()));
        // A failed send shuts the connection inside this call, so callers must expect `socket`,
        // `state` and the lag monitor to be reset when Write returns.
        if (r != EMSCRIPTEN_RESULT_SUCCESS) Shut(true, "unknown", "send failed (" + std::to_string(r) + ")");
    }

    // Ends the current connection; with `report`, queues what the owner must hear.
    void Shut(bool report, const std::string& reason, const std::string& detail, int errorCode = -1) {
        if (socket <= 0) return;
        const EMSCRIPTEN_WEBSOCKET_T closing = socket;
        // The handle is cleared and the callbacks removed before closing, so the close event of
        // this socket cannot come back as a second report. Code 1000 is WebSocket's normal
        // closure.
        socket = 0;
        emscripten_websocket_set_onopen_callback(closing, nullptr, nullptr);
        emscripten_websocket_set_onmessage_callback(closing, nullptr, nullptr);
        emscripten_websocket_set_onerror_callback(closing, nullptr, nullptr);
        emscripten_websocket_set_onclose_callback(closing, nullptr, nullptr);
        emscripten_websocket_close(closing, 1000, "");
        emscripten_websocket_delete(closing);
        StopLag();
        sawError = false;
        const State was = state;
        state = State::Disconnected;
        if (report) inbox.push_back(EndOf(was == State::Connected, reason, detail, errorCode));
    }

    // The timers of the desktop's I/O thread, run from the frame.
    void Tick() {
        // Both times are checked only when Drain() calls, so an owner that stops draining gets
        // neither the timeout nor pings.
        const auto now = Clock::now();
        if (state == State::Connecting && socket > 0 && now >= connectDeadline)
            Shut(true, "unknown", "no handshake reply within " + std::to_string(options.connectTimeout.count()) + " ms");
        if (lagRunning && state == State::Connected && now >= nextPing) {
            // The sample and the next time are set before Write, which may shut the connection and
            // stop the monitor. After a pause a single ping goes out: if it was due at 4000 ms but
            // drained at 9000, the next is set for 13000.
            samples.Sent(now);
            nextPing = now + lagInterval;
            Write(wire::EncodePacket(wire::PingPong()));
        }
    }

    void StartLag(std::chrono::milliseconds interval, std::size_t queueSize) {
        // Without a finished handshake the request only stops a running monitor and is not
        // remembered.
        StopLag();
        if (state != State::Connected) return;
        lagInterval = interval;
        samples.Reset(queueSize);
        lagRunning = true;
        nextPing = Clock::now() + lagInterval;
    }

    void StopLag() {
        lagRunning = false;
        samples.Stop();
    }

    void Pong() {
        if (auto item = samples.Answered(Clock::now())) inbox.push_back(std::move(*item));
    }

    ClientOptions options;
    // 0 while there is no connection; above 0 from a successful Start until Shut.
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    State state = State::Disconnected;
    bool sawError = false;
    Clock::time_point connectDeadline;
    wire::PacketReader reader;
    wire::EncodeOptions sendOptions;
    std::string token;
    std::vector<Inbound> inbox;
    bool lagRunning = false;
    std::chrono::milliseconds lagInterval{4000};
    Clock::time_point nextPing;
    LagSamples samples;
};

Connection::Connection(const ClientOptions& options) : io_(std::make_unique<Io>(options)) {}
Connection::~Connection() = default;

void Connection::Connect(const std::string& host, std::uint16_t port) { io_->Start(host, port); }

// Without a connection Shut returns early and no "manual" event is queued.
void Connection::Close() { io_->Shut(true, "manual", "closed by the client"); }

bool Connection::IsConnected() const { return io_->state == State::Connected; }

bool Connection::Send(const wire::Message& message, std::string& error) {
    if (io_->state != State::Connected) {
        error = "not connected";
        return false;
    }
    try {
        // A send that the browser refuses still returns true here; it shows up as an event in the
        // next Drain().
        io_->Write(wire::EncodePacket(message, io_->sendOptions));
    } catch (const wire::WireError& e) {
        error = e.what();
        return false;
    }
    return true;
}

std::string Connection::Token() const { return io_->token; }

void Connection::StartLagMonitor(std::chrono::milliseconds interval, std::size_t queueSize) { io_->StartLag(interval, queueSize); }

void Connection::StopLagMonitor() { io_->StopLag(); }

std::vector<Inbound> Connection::Drain() {
    // Ticking before the swap puts a timeout found now into this batch instead of the next
    // frame's.
    io_->Tick();
    std::vector<Inbound> out;
    out.swap(io_->inbox);
    return out;
}

}  // namespace platform::gameclient::detail

#pragma once
// What the TCP and WebSocket transports share: a bounded output queue written one packet at a
// time, a close that lets the queue drain and waits out the grace, and a once-only finish
// that reports the reason on the strand. Each transport supplies its reads and its writes.
#include "server/game/Transport.h"

#include <boost/asio.hpp>

#include <deque>
#include <memory>

namespace finshot::server::game {

class QueuedTransport : public Transport, public std::enable_shared_from_this<QueuedTransport> {
public:
    void Start(Handlers handlers) final;
    void Send(Packet packet) final;
    void Close(std::chrono::milliseconds grace) final;
    const std::string& Describe() const final { return describe_; }

protected:
    // `socket` is the one the transport is about to take over: it names the peer ("tcp
    // 127.0.0.1:50312") and gives the strand.
    QueuedTransport(const char* kind, boost::asio::ip::tcp::socket& socket, TransportLimits limits);

    // After Start has taken the handlers: begin reading.
    virtual void Begin() = 0;
    // Whether a packet may go out now (the WebSocket only between upgrade and close frame).
    virtual bool Writable() const { return true; }
    // Writes the front of the queue and calls Written when done.
    virtual void WriteFront(const Packet& packet) = 0;
    // The queue is out and the grace is over: close the stream.
    virtual void Shut() { Finish(closeReason_); }
    // The socket underneath, closed by Finish.
    virtual boost::asio::ip::tcp::socket& Socket() = 0;

    void Written(const boost::system::error_code& ec);
    void Deliver(platform::wire::Message message) { handlers_.onMessage(std::move(message)); }
    // A packet that breaks the protocol: logged, then closed at once.
    void BadPacket(const std::exception& e);
    void Finish(const std::string& reason);
    void Write();

    template <class T>
    std::shared_ptr<T> Self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    bool closing() const { return closing_; }
    bool finished() const { return finished_; }
    const TransportLimits& limits() const { return limits_; }
    const std::string& closeReason() const { return closeReason_; }

private:
    void Flushed();

    boost::asio::steady_timer graceTimer_;
    TransportLimits limits_;
    std::deque<Packet> queue_;
    std::size_t queuedBytes_ = 0;
    Handlers handlers_;
    std::string describe_;
    std::chrono::milliseconds grace_{0};
    std::string closeReason_ = "closed by the server";
    bool writing_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

}  // namespace finshot::server::game

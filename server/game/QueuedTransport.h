#pragma once
// What the TCP and WebSocket transports share: a bounded output queue that any thread may
// fill and that goes out in batches, input taken one message at a time (the next only when
// the last one is served, so a busy server slows its clients instead of queueing without
// end), a close that lets the queue drain and waits out the grace, and a once-only finish.
// Everything but Send, Resume and Close runs on the socket's executor.
#include "server/game/Transport.h"

#include <boost/asio.hpp>

#include <atomic>
#include <mutex>
#include <vector>

namespace finshot::server::game {

class QueuedTransport : public Transport, public std::enable_shared_from_this<QueuedTransport> {
public:
    void Start(Handlers handlers) final;
    void Send(Packet packet) final;
    void Resume() final;
    void Close(std::chrono::milliseconds grace) final;
    const std::string& Describe() const final { return describe_; }
    std::size_t QueuedBytes() const final;

protected:
    // `socket` is the one the transport is about to take over: it names the peer ("tcp
    // 127.0.0.1:50312") and gives the executor.
    QueuedTransport(const char* kind, boost::asio::ip::tcp::socket& socket, TransportLimits limits);

    // After Start has taken the handlers: begin reading.
    virtual void Begin() = 0;
    // The delivered message is served: deliver the next one or read on.
    virtual void Continue() = 0;
    // Whether packets may go out now (the WebSocket only between upgrade and close frame).
    virtual bool Writable() const { return true; }
    // Writes every packet of `batch` in order and calls Written when done.
    virtual void WriteBatch(const std::vector<Packet>& batch) = 0;
    // The queue is out and the grace is over: close the stream.
    virtual void Shut() { Finish(closeReason_); }
    // The socket underneath, closed by Finish.
    virtual boost::asio::ip::tcp::socket& Socket() = 0;

    void Written(const boost::system::error_code& ec);
    // Hands one message to the owner; no more until Resume.
    void Deliver(platform::wire::Message message);
    // A packet that breaks the protocol: logged, then closed at once.
    void BadPacket(const std::exception& e);
    void Finish(const std::string& reason);
    void Write();

    // Input deadlines (TransportLimits): waiting for the next packet, or for the rest of a
    // started one (not pushed back by a trickle); none while a message is being served.
    void AwaitNextPacket();
    void AwaitRestOfPacket();
    void StopInputDeadline();
    // Input bytes now held by the connection, counted in the shared budget; false (and the
    // connection closing) when the budget is full.
    bool HoldInput(std::size_t bytes);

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
    void StartClose(std::chrono::milliseconds grace);

    void ArmInput(std::chrono::milliseconds after, const char* what);

    boost::asio::steady_timer graceTimer_;
    boost::asio::steady_timer inputTimer_;
    bool restOfPacket_ = false;  // the input deadline is a started packet's
    std::size_t heldInput_ = 0;  // counted in the budget
    TransportLimits limits_;
    Handlers handlers_;
    std::string describe_;
    std::chrono::milliseconds grace_{0};
    std::string closeReason_ = "closed by the server";

    // Filled by any thread; taken by the executor.
    mutable std::mutex queueMutex_;
    std::vector<Packet> queue_;
    std::size_t queuedBytes_ = 0;
    bool writePosted_ = false;
    std::atomic<bool> shut_{false};  // no more output taken

    std::vector<Packet> batch_;      // being written
    bool writing_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

}  // namespace finshot::server::game

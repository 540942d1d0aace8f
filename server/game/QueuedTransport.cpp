/*
 * Carries packets from any thread to one socket, and runs its input deadlines and its close on the
 * socket's executor. Send queues under queueMutex_ and posts a Write if none is pending; Write
 * swaps the queue into batch_, WriteBatch sends it, and Written returns the bytes and calls Write
 * again until the queue is empty. Close lets that loop drain, Flushed waits out the grace, then
 * Shut closes. Errors, full queues and missed deadlines skip the drain and go straight to Finish.
 */
#include "server/game/QueuedTransport.h"

#include "platform/log/Log.h"
#include "server/game/MemoryBudget.h"

namespace finshot::server::game {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
std::string Endpoint(const tcp::socket& socket) {
    // A peer that has already gone makes this lookup fail; the error_code overload keeps that from
    // throwing out of the constructor.
    boost::system::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return "unknown peer";
    return remote.address().to_string() + ":" + std::to_string(remote.port());
}
}  // namespace

QueuedTransport::QueuedTransport(const char* kind, tcp::socket& socket, TransportLimits limits)
    : graceTimer_(socket.get_executor()), inputTimer_(socket.get_executor()), limits_(limits), describe_(std::string(kind) + " " + Endpoint(socket)) {
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);  // ping-pong replies must not wait
}

void QueuedTransport::Start(Handlers handlers) {
    asio::dispatch(graceTimer_.get_executor(), [self = shared_from_this(), handlers = std::move(handlers)]() mutable {
        // The handlers must be in place before Begin, since reading can lead to Deliver.
        self->handlers_ = std::move(handlers);
        self->Begin();
    });
}

std::size_t QueuedTransport::QueuedBytes() const {
    std::lock_guard lock(queueMutex_);
    return queuedBytes_;
}

void QueuedTransport::Send(Packet packet) {
    if (!packet || shut_) return;
    bool post = false, overflow = false, budgetFull = false;
    std::size_t pending = 0;
    {
        std::lock_guard lock(queueMutex_);
        // Bytes being written still count, because only Written lowers queuedBytes_. With a limit
        // of 1000, 700 in flight and 200 queued, a packet of 100 fits and one of 101 overflows.
        pending = queuedBytes_ + packet->size();
        if (pending > limits_.maxQueuedBytes) {
            overflow = true;
            shut_ = true;
        } else if (limits_.budget && !limits_.budget->Take(packet->size())) {
            budgetFull = true;
            shut_ = true;
        } else {
            queuedBytes_ = pending;
            queue_.push_back(std::move(packet));
            post = !writePosted_;
            writePosted_ = true;
        }
    }
    if (overflow) {
        log::Warn("game: closing {}: {} bytes of output not taken by the client", describe_, pending);
        // Finish touches the timers and the socket, which belong to the executor, while Send may
        // be on any thread.
        asio::post(graceTimer_.get_executor(), [self = shared_from_this()] { self->Finish("output queue full"); });
        return;
    }
    if (budgetFull) {
        log::Warn("game: closing {}: the memory budget of all connections ({} bytes) is used up; it holds {} bytes "
                  "of unsent output", describe_, limits_.budget->Limit(), pending);
        asio::post(graceTimer_.get_executor(), [self = shared_from_this()] { self->Finish("memory budget full"); });
        return;
    }
    // One wake-up for everything queued until the executor gets to it: one write for all.
    if (post) asio::post(graceTimer_.get_executor(), [self = shared_from_this()] { self->Write(); });
}

void QueuedTransport::Write() {
    // One batch is in flight at a time; when it is done, Written calls back here for whatever was
    // queued since.
    if (writing_ || finished_) return;
    {
        std::lock_guard lock(queueMutex_);
        if (!Writable()) {
            writePosted_ = false;  // the upgrade calls Write again
            return;
        }
        // batch_ is empty here, so the swap empties the queue under a short lock. It then keeps
        // the packets alive until Written.
        batch_.swap(queue_);
        writePosted_ = !batch_.empty();  // Written looks again before anyone posts
    }
    if (batch_.empty()) {
        if (closing_) Flushed();
        return;
    }
    writing_ = true;
    WriteBatch(batch_);
}

void QueuedTransport::Written(const boost::system::error_code& ec) {
    writing_ = false;
    if (finished_) return;
    // The failed batch is still counted in queuedBytes_, so Finish gives its bytes back to the
    // budget.
    if (ec) return Finish("write failed: " + ec.message());
    std::size_t sent = 0;
    for (const Packet& p : batch_) sent += p->size();
    batch_.clear();
    {
        std::lock_guard lock(queueMutex_);
        sent = std::min(sent, queuedBytes_);
        queuedBytes_ -= sent;
    }
    if (limits_.budget) limits_.budget->Give(sent);
    Write();
}

void QueuedTransport::Resume() {
    // Posted, not dispatched, so an owner calling Resume from inside onMessage does not re-enter
    // Continue on the same stack.
    asio::post(graceTimer_.get_executor(), [self = shared_from_this()] {
        if (!self->finished_) self->Continue();
    });
}

void QueuedTransport::Deliver(platform::wire::Message message) {
    if (handlers_.onMessage) handlers_.onMessage(std::move(message));
}

void QueuedTransport::Close(std::chrono::milliseconds grace) {
    asio::dispatch(graceTimer_.get_executor(), [self = shared_from_this(), grace] { self->StartClose(grace); });
}

void QueuedTransport::StartClose(std::chrono::milliseconds grace) {
    // The first close wins: a later call cannot change the grace.
    if (closing_ || finished_) return;
    closing_ = true;
    grace_ = grace;
    // Nothing can go out before a WebSocket upgrade, so there is nothing to wait for.
    if (!Writable()) return Finish(closeReason_);
    // The input side is no longer served; keep reading so the client's own close is seen.
    Continue();
    // Needed even with nothing queued, because an empty Write is what reaches Flushed. If a batch
    // is in flight this returns at once, and Written carries on the drain.
    Write();
}

void QueuedTransport::Flushed() {
    // Closing alone does not make Send refuse packets; in an orderly close that starts here, once
    // the queue has drained.
    shut_ = true;
    if (grace_.count() <= 0) return Shut();
    graceTimer_.expires_after(grace_);
    graceTimer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        // Finish cancels the timer, which sets ec; finished_ covers a wait that had already
        // expired when Finish ran.
        if (!ec && !self->finished_) self->Shut();
    });
}

void QueuedTransport::BadPacket(const std::exception& e) {
    log::Warn("game: closing {}: bad packet: {}", describe_, e.what());
    // Set before StartClose, which may pass it to Finish before returning.
    closeReason_ = std::string("bad packet: ") + e.what();
    // Zero grace skips only the wait after the drain; output already queued is still written
    // first.
    StartClose(std::chrono::milliseconds(0));
}

void QueuedTransport::Finish(const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    shut_ = true;
    graceTimer_.cancel();
    inputTimer_.cancel();
    boost::system::error_code ignored;
    tcp::socket& socket = Socket();
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    {
        std::lock_guard lock(queueMutex_);
        // batch_ is left alone, since a write being aborted may still refer to its packets.
        queue_.clear();
        // Returns queued output, any batch in flight and held input together. Zeroing both counts
        // afterwards keeps them from being given back twice.
        if (limits_.budget) limits_.budget->Give(queuedBytes_ + heldInput_);
        queuedBytes_ = 0;
        heldInput_ = 0;
    }
    // Posted: the owner may be in the middle of handling this connection's message.
    asio::post(graceTimer_.get_executor(), [self = shared_from_this(), reason] {
        if (self->handlers_.onClosed) self->handlers_.onClosed(reason);
        // Dropping the handlers releases whatever they captured, which could otherwise keep this
        // object and its owner alive.
        self->handlers_ = {};
    });
}

void QueuedTransport::ArmInput(std::chrono::milliseconds after, const char* what) {
    if (after.count() <= 0 || finished_) return;
    // Setting a new expiry cancels the wait before it, so one timer serves both the idle and the
    // packet deadline. `what` is kept as a bare pointer until then, so it must be a string literal
    // or live as long.
    inputTimer_.expires_after(after);
    inputTimer_.async_wait([self = shared_from_this(), after, what](boost::system::error_code ec) {
        if (ec || self->finished_) return;
        log::Warn("game: closing {}: {} within {} ms", self->describe_, what, after.count());
        self->Finish(std::string(what) + " in time");
    });
}

void QueuedTransport::AwaitNextPacket() {
    restOfPacket_ = false;
    ArmInput(limits_.idleTimeout, "nothing received");
}

void QueuedTransport::AwaitRestOfPacket() {
    // Only the first call for a packet arms the timer: with a timeout of 5 s, bytes arriving at 1
    // s and 4 s leave the deadline unmoved.
    if (restOfPacket_) return;
    restOfPacket_ = true;
    ArmInput(limits_.packetTimeout, "a started packet was not completed");
}

void QueuedTransport::StopInputDeadline() {
    restOfPacket_ = false;
    inputTimer_.cancel();
}

bool QueuedTransport::HoldInput(std::size_t bytes) {
    if (finished_) return false;
    bool full = false;
    {
        std::lock_guard lock(queueMutex_);
        // `bytes` is the new total, not an increment: going from 100 to 300 takes 200, and then
        // dropping to 50 gives back 250.
        if (bytes > heldInput_) {
            if (limits_.budget && !limits_.budget->Take(bytes - heldInput_)) full = true;
        } else if (limits_.budget) {
            limits_.budget->Give(heldInput_ - bytes);
        }
        if (!full) heldInput_ = bytes;
    }
    if (full) {
        log::Warn("game: closing {}: the memory budget of all connections ({} bytes) is used up; it holds {} bytes "
                  "of unread input", describe_, limits_.budget->Limit(), bytes);
        // Called after the lock is released, because Finish locks queueMutex_ itself. heldInput_
        // still has its old value, so exactly what was taken is returned.
        Finish("memory budget full");
        return false;
    }
    return true;
}

}  // namespace finshot::server::game

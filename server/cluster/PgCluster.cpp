/*
 * Links the game servers through one PostgreSQL database with two threads, each on a connection of
 * its own. Callers queue jobs; Work runs them in order on the writer connection, adds the
 * heartbeats and deletes the node's row on the way out. Hear waits for notifications on the other
 * connection and passes them to Deliver, which runs the subscribed callbacks. A node's own
 * broadcasts come back to it by the same route, so sending delivers nothing locally. The queue and
 * the callbacks have separate mutexes, so a slow callback does not hold up posting.
 */
#include "server/cluster/PgCluster.h"

#include "platform/log/Log.h"
#include "server/store/Pq.h"

#include <nlohmann/json.hpp>

#include <future>
#include <stdexcept>

namespace finshot::server::cluster {

namespace {

using Json = nlohmann::json;

// Made by whichever node comes first; the lock keeps two starting nodes apart.
constexpr const char* kSchema = R"(
BEGIN;
SELECT pg_advisory_xact_lock(7460118213);
CREATE TABLE IF NOT EXISTS cluster_nodes (
    id           TEXT PRIMARY KEY,
    host         TEXT NOT NULL,
    http_port    INTEGER NOT NULL,
    game_port    INTEGER NOT NULL,
    ws_port      INTEGER NOT NULL,
    started_at   TIMESTAMPTZ NOT NULL DEFAULT now(),
    heartbeat_at TIMESTAMPTZ NOT NULL DEFAULT now()
);
CREATE SEQUENCE IF NOT EXISTS cluster_sign_ins;
COMMIT;
)";

// A notification's payload is at most 8000 bytes.
constexpr std::size_t kMaxPayload = 7900;

std::string Seconds(std::chrono::milliseconds ms) { return std::to_string(static_cast<double>(ms.count()) / 1000.0); }

// Bytes that are not valid UTF-8 are replaced; by default dump would throw on them and the message
// would be lost.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A database that does not answer must not hold a reconnect (or a stop) for minutes.
std::string WithConnectTimeout(const std::string& url) {
    // A timeout already in the string wins. Otherwise a key=value string gets one more pair after
    // a space, and a URL gets a query parameter, after "?" when it has no query yet and after "&"
    // when it has.
    if (url.find("connect_timeout") != std::string::npos) return url;
    if (!pq::IsUrl(url)) return url + " connect_timeout=5";
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=5";
}

std::unique_ptr<pq::Connection> Connect(const std::string& url) {
    try {
        return std::make_unique<pq::Connection>(url);
    } catch (const pq::PqError& e) {
        throw std::runtime_error(e.what());  // the wrapper masks the password
    }
}

}  // namespace

PgCluster::PgCluster(const std::string& url, ClusterOptions options)
    : url_(WithConnectTimeout(url)), options_(std::move(options)) {
    nodeId_ = NewNodeId();
    writer_ = Connect(url_);
    try {
        writer_->ExecScript(kSchema);
    } catch (const pq::PqError& e) {
        throw std::runtime_error(std::string("cannot make the cluster tables: ") + e.what());
    }
    listener_ = Connect(url_);
    try {
        listener_->Listen(kChannel);
    } catch (const pq::PqError& e) {
        throw std::runtime_error(std::string("cannot listen for the other servers: ") + e.what());
    }
    // The threads start last, because Work and Hear use the connections without a lock. If
    // anything above throws, there is no running thread to join.
    worker_ = std::thread([this] { Work(); });
    hearer_ = std::thread([this] { Hear(); });
    log::Info("cluster: node {} on a shared database", nodeId_);
}

PgCluster::~PgCluster() { Stop(); }

void PgCluster::Subscribe(ClusterEvents events) {
    std::lock_guard lock(eventsMutex_);
    events_ = std::move(events);
}

// Queues a job for the worker thread. False means the job was dropped and will not run, so a
// caller that waits for its result has to check.
bool PgCluster::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void PgCluster::Announce(const NodeAddress& self) {
    {
        std::lock_guard lock(mutex_);
        self_ = self;
    }
    // The first heartbeat writes the row.
    Post([this](pq::Connection& c) { Heartbeat(c); });
}

// Inserts this node's row the first time, later only refreshes heartbeat_at, then clears rows
// silent for six timeouts: with 10000 ms a node leaves LiveNodes after 10 seconds and its row goes
// after 60. Does nothing until Announce has given an address.
void PgCluster::Heartbeat(pq::Connection& c) {
    NodeAddress self;
    {
        std::lock_guard lock(mutex_);
        if (!self_) return;
        self = *self_;
    }
    // A row cleared away while this node was held up comes back with its start time.
    c.Exec("INSERT INTO cluster_nodes (id, host, http_port, game_port, ws_port) VALUES ($1, $2, $3, $4, $5) "
           "ON CONFLICT (id) DO UPDATE SET heartbeat_at = now()",
           {nodeId_, self.host, self.httpPort, self.gamePort, self.wsPort});
    // Nodes long gone (killed, their machine lost) leave the table.
    c.Exec("DELETE FROM cluster_nodes WHERE heartbeat_at < now() - make_interval(secs => $1::double precision)",
           {Seconds(options_.nodeTimeout * 6)});
}

// Worker loop. Jobs run one at a time in the order posted, and a due heartbeat runs between them
// even when the queue stays busy. On stopping, the queue is emptied first, so callers waiting on a
// job still get their answer.
void PgCluster::Work() {
    auto nextBeat = std::chrono::steady_clock::now() + options_.heartbeat;
    auto nextReset = std::chrono::steady_clock::time_point{};
    auto run = [&](const Job& job) {
        // An exception leaving the thread function would end the process, so a failed job is
        // logged and the loop goes on.
        try {
            const auto now = std::chrono::steady_clock::now();
            if (!writer_->Ok() && now >= nextReset) {
                // Set before Reset, so a failed attempt counts too: with the database down, a
                // burst of jobs tries to reconnect at most once a second.
                nextReset = now + std::chrono::seconds(1);
                writer_->Reset();
                log::Info("cluster: back in touch with the database");
            }
            job(*writer_);  // on a lost connection this throws, and the job answers its caller
        } catch (const pq::PqError& e) {
            log::Warn("cluster: {}", e.what());
        } catch (const std::exception& e) {
            log::Error("cluster: {}", e.what());
        }
    };
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // When the beat falls due with an empty queue, job stays empty and only the heartbeat
            // below runs.
            wake_.wait_until(lock, nextBeat, [&] { return stopping_ || !jobs_.empty(); });
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            } else if (stopping_) {
                break;
            }
        }
        // Runs without the lock, because Heartbeat takes mutex_ itself and callers must be able to
        // post meanwhile.
        if (job) run(job);
        if (const auto now = std::chrono::steady_clock::now(); now >= nextBeat) {
            // Counted from now, not from the missed time, so a long stall is followed by one beat
            // and not a burst.
            nextBeat = now + options_.heartbeat;
            run([this](pq::Connection& c) { Heartbeat(c); });
        }
    }
    // Out of the directory at once, rather than once the heartbeat is stale.
    bool announced = false;
    {
        std::lock_guard lock(mutex_);
        announced = self_.has_value();
    }
    if (announced) {
        try {
            if (!writer_->Ok()) writer_->Reset();
            writer_->Exec("DELETE FROM cluster_nodes WHERE id = $1", {nodeId_});
        } catch (const pq::PqError& e) {
            log::Warn("cluster: node {} not withdrawn ({}); it drops out once its heartbeat is stale", nodeId_, e.what());
        }
    }
}

// Tries until it succeeds or the node stops, waiting before each attempt: 200, 400, 800, 1600,
// 3200, then 5000 ms each time. The wait is on wake_, so Stop cuts it short.
std::unique_ptr<pq::Connection> PgCluster::ConnectListener() {
    for (auto wait = std::chrono::milliseconds(200);; wait = std::min(wait * 2, std::chrono::milliseconds(5000))) {
        {
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, wait, [&] { return stopping_; })) return nullptr;
        }
        try {
            auto c = std::make_unique<pq::Connection>(url_);
            c->Listen(kChannel);
            log::Warn("cluster: listening again; what the other servers sent meanwhile is lost");
            return c;
        } catch (const pq::PqError& e) {
            log::Warn("cluster: cannot listen for the other servers: {}", e.what());
        }
    }
}

void PgCluster::Hear() {
    while (!stopped_) {
        try {
            // The short wait bounds how long Stop has to wait for this thread, since stopped_ is
            // looked at only between waits.
            for (const auto& n : listener_->WaitNotifications(std::chrono::milliseconds(200)))
                if (n.channel == kChannel) Deliver(n.payload);
        } catch (const pq::PqError& e) {
            log::Warn("cluster: lost the notification connection: {}", e.what());
            listener_.reset();
            listener_ = ConnectListener();
            if (!listener_) return;
        }
    }
}

void PgCluster::Deliver(const std::string& payload) {
    // Without exceptions, malformed text gives a discarded value, which is not an object and so is
    // logged and dropped below. The kind is in "k"; a ticker has its text in "m", a sign-in its
    // account in "a" and its order in "o".
    const Json j = Json::parse(payload, nullptr, false);
    if (!j.is_object() || !j.contains("k") || !j["k"].is_string()) {
        log::Warn("cluster: a notification that is not ours ignored");
        return;
    }
    const std::string kind = j["k"];
    const std::string from = j.value("from", "");
    // Stays locked while the callback runs, so a callback must not call Subscribe or Stop.
    std::lock_guard lock(eventsMutex_);
    if (kind == "ticker" && j.contains("m") && j["m"].is_string()) {
        if (events_.ticker) events_.ticker(j["m"].get<std::string>());
    } else if (kind == "jackpots") {
        if (events_.jackpots) events_.jackpots();
    } else if (kind == "signin" && j.contains("a") && j["a"].is_number_integer() && j.contains("o") &&
               j["o"].is_number_integer()) {
        // This node hears its own sign-in too, and acting on it would drop the session just bound
        // here. Tickers and jackpots have no such check, because the sender's own players need
        // them as well.
        if (from != nodeId_ && events_.signedInElsewhere)
            events_.signedInElsewhere(j["a"].get<std::int64_t>(), j["o"].get<std::int64_t>());
    } else {
        log::Warn("cluster: notification \"{}\" not understood; ignored", kind.substr(0, 32));
    }
}

// Ends both threads, then clears the callbacks once neither thread can call them. stopping_ closes
// the queue and ends a reconnect wait, while stopped_ ends the listening loop. The worker's join
// also covers the jobs still queued and the removal of the node's row.
void PgCluster::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !worker_.joinable() && !hearer_.joinable()) return;
        stopping_ = true;
    }
    stopped_ = true;
    wake_.notify_all();
    if (hearer_.joinable()) hearer_.join();
    if (worker_.joinable()) worker_.join();
    Subscribe({});
}

bool PgCluster::Ticker(const std::string& message) {
    const std::string payload = Dump(Json{{"k", "ticker"}, {"from", nodeId_}, {"m", message}});
    // Both sizes count, because JSON escaping lengthens the text: 2000 control characters such as
    // 0x01 are within kMaxTickerBytes, but at six bytes each they make a payload of over 12000.
    if (message.size() > kMaxTickerBytes || payload.size() > kMaxPayload) {
        log::Error("cluster: ticker of {} bytes not sent: at most {}", message.size(), kMaxTickerBytes);
        return false;
    }
    Post([payload](pq::Connection& c) { c.Notify(kChannel, payload); });
    // True says only that the size was accepted. The sending happens later on the worker thread,
    // where a failure is logged.
    return true;
}

void PgCluster::PushJackpots() {
    const std::string payload = Dump(Json{{"k", "jackpots"}, {"from", nodeId_}});
    Post([payload](pq::Connection& c) { c.Notify(kChannel, payload); });
}

void PgCluster::SignedIn(std::int64_t account, std::function<void(std::int64_t)> done) {
    // The order and the notification in one statement: other nodes compare orders, so the
    // one that signed in later keeps its session whatever order the news arrives in.
    const std::string head = Dump(Json{{"k", "signin"}, {"from", nodeId_}, {"a", account}});
    Post([head, done](pq::Connection& c) {
        std::int64_t order = 0;
        // The destructor calls done on every way out of the job, so the caller is answered even
        // when Exec throws; order is then still 0.
        struct Answer {
            const std::function<void(std::int64_t)>& done;
            std::int64_t& order;
            ~Answer() {
                if (done) done(order);
            }
        } answer{done, order};
        // left(..., -1) cuts the closing brace so that the order can be added:
        // {"a":7,"from":"x","k":"signin"} with order 42 becomes
        // {"a":7,"from":"x","k":"signin","o":42}.
        const auto r = c.Exec(
            "SELECT s.n, pg_notify($1, left($2, -1) || ',\"o\":' || s.n || '}') FROM (SELECT nextval('cluster_sign_ins') AS n) s",
            {kChannel, head});
        order = r.Int(0, 0);
    });
}

// Has the worker thread run the query and waits up to three seconds. A timeout, a failed query or
// a stopping node gives an empty list. Must not be called on the worker thread, for example from a
// SignedIn callback, since it would wait for itself.
std::vector<Node> PgCluster::LiveNodes() {
    // Shared with the job, which may outlive this call: after a timeout it still sets the promise.
    auto promise = std::make_shared<std::promise<std::vector<Node>>>();
    auto answer = promise->get_future();
    const bool posted = Post([this, promise](pq::Connection& c) {
        std::vector<Node> nodes;
        try {
            const auto r = c.Exec(
                "SELECT id, host, http_port, game_port, ws_port, extract(epoch FROM started_at)::bigint FROM cluster_nodes "
                "WHERE heartbeat_at > now() - make_interval(secs => $1::double precision) ORDER BY started_at, id",
                {Seconds(options_.nodeTimeout)});
            for (int i = 0; i < r.Rows(); ++i)
                nodes.push_back(Node{r.Text(i, 0),
                                     {r.Text(i, 1), static_cast<std::uint16_t>(r.Int(i, 2)),
                                      static_cast<std::uint16_t>(r.Int(i, 3)), static_cast<std::uint16_t>(r.Int(i, 4))},
                                     r.Int(i, 5)});
        } catch (...) {
            // The waiting caller gets the failure through the promise, and the rethrow lets Work
            // log it.
            promise->set_exception(std::current_exception());
            throw;
        }
        promise->set_value(std::move(nodes));
    });
    if (!posted) return {};
    if (answer.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        log::Warn("cluster: the list of live servers took too long; answered without it");
        return {};
    }
    try {
        return answer.get();
    } catch (const std::exception&) {
        return {};  // the database failed it (logged)
    }
}

// Uses a connection of its own and needs no running node in this process. The nodes treat it like
// any other ticker, since Deliver compares the sender only for sign-ins.
void SendTicker(const std::string& url, const std::string& message) {
    if (message.size() > kMaxTickerBytes)
        throw std::runtime_error("a ticker is at most " + std::to_string(kMaxTickerBytes) + " bytes");
    auto c = Connect(WithConnectTimeout(url));
    try {
        c->Notify(PgCluster::kChannel, Dump(Json{{"k", "ticker"}, {"from", "operator"}, {"m", message}}));
    } catch (const pq::PqError& e) {
        throw std::runtime_error(e.what());
    }
}

}  // namespace finshot::server::cluster

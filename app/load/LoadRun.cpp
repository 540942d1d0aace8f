#include "app/load/LoadRun.h"

#include "platform/config/Settings.h"
#include "platform/crypto/CipherSettings.h"
#include "platform/typed/Object.h"
#include "platform/wire/Actions.h"
#include "platform/wire/Packet.h"
#include "platform/wire/PacketReader.h"
#include "platform/wire/Requests.h"
#include "platform/wire/WireError.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

namespace finshot::load {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace wire = platform::wire;
using platform::typed::Object;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Also the resolution of the firing schedule: a player fires at most once per tick, so no rate
// above about 500 shots per second can be reached.
constexpr auto kPoll = std::chrono::milliseconds(2);
// Time left after the last shot for late echoes to arrive before the sockets close.
constexpr auto kDrain = std::chrono::seconds(3);

// Percent-encodes a form value. Without it a '+' in the encrypted text would be read as a space;
// here it becomes "%2B" (0x2B: high digit 2, low digit 11, which is B). The unsigned char keeps
// bytes above 127 from becoming negative indices.
std::string FormEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// q-th quantile of sorted values (0 when there are none); q = 1 is the largest.
double Quantile(const std::vector<float>& sorted, double q) {
    if (sorted.empty()) return 0.0;
    // With 10 values, q = 0.5 gives index 5, the sixth smallest, and q = 1 gives 10, which is
    // clamped to 9.
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
}

struct Totals {
    std::uint64_t signInFailed = 0, seated = 0, refusedSeat = 0, sent = 0, echoed = 0, refused = 0, kills = 0,
                  disconnects = 0;
    std::vector<float> latencies;  // ms, echoes of shots sent while firing
};

class Run;

// Pending handlers hold a shared_ptr to their player, so it lives until the last of them has run.
// The member bodies follow Run because they use its fields.
class Player : public std::enable_shared_from_this<Player> {
public:
    Player(Run& run, int index);
    void Start();  // the HTTP sign-in, then the game server
    void Fire(Clock::time_point now);
    void Close();

    bool seated = false;
    // Set once and not cleared: sending, firing and further reads stop. Whoever sets it during
    // setup must also report SetupDone, or Tick waits for the deadline.
    bool dead = false;
    Clock::time_point nextShot;
    std::string user;
    std::int64_t lastAck = -1;  // balance the server reported with the last echo of our shot

private:
    void SignedIn(const std::string& body);
    void Connect();
    void Read();
    void OnMessage(const wire::Message& m);
    void Send(const wire::Message& m);
    void Write();
    void Lost();

    Run& run_;
    int index_;
    std::string device_, user_, token_;
    tcp::socket socket_;
    wire::PacketReader reader_{wire::Limits{1 << 24, 1 << 24}};
    std::array<std::uint8_t, 16384> buffer_{};
    std::deque<std::vector<std::uint8_t>> out_;
    std::vector<asio::const_buffer> gather_;
    // Packets at the front of out_ covered by the write in progress; 0 means no write is running.
    std::size_t writingCount_ = 0;
    // Echoes are matched to shots by order alone, so each answered shot must remove exactly one
    // entry.
    std::deque<Clock::time_point> inflight_;  // shots waiting for their echo, oldest first
};

class Run {
public:
    explicit Run(const LoadOptions& o) : options(o), cipher(MakeCipher()), poll(io) {
        // A random number and the clock make the prefix differ between runs, so a new run does not
        // sign in with the previous run's guests.
        if (options.devicePrefix.empty())
            options.devicePrefix = "load-" + std::to_string(std::random_device{}()) + "-" +
                                   std::to_string(Clock::now().time_since_epoch().count() % 1000000);
    }

    // The address of a listener that answers, found by name or number; throws with what to
    // check when there is none, so a run against a stopped server says so instead of
    // printing a summary of nothing.
    tcp::endpoint Reachable(const std::string& host, int port, const std::string& what, const std::string& option) {
        boost::system::error_code error;
        tcp::resolver resolver(io);
        const auto found = resolver.resolve(host, std::to_string(port), error);
        if (error || found.empty())
            throw std::runtime_error("cannot find the host " + host + " (--host): " + error.message());
        std::string why;
        for (const auto& entry : found) {
            tcp::socket probe(io);
            probe.connect(entry.endpoint(), error);
            if (!error) return entry.endpoint();
            why = error.message();
        }
        throw std::runtime_error("cannot reach " + what + " at " + host + " port " + std::to_string(port) + " (" + option +
                                 "): " + why + "; is the server running?");
    }

    static platform::crypto::Cipher MakeCipher() {
        platform::config::Settings settings;  // the environment's FINSHOT_CIPHER_* or the built-in pair
        settings.Declare(platform::crypto::CipherKeys());
        return platform::crypto::CipherFromSettings(settings);
    }

    std::string Go() {
        game = Reachable(options.host, options.gamePort, "the game server", "--game-port");
        api = Reachable(options.host, options.httpPort, "the HTTP API", "--http-port");
        for (int i = 0; i < options.players; ++i) players.push_back(std::make_shared<Player>(*this, i));
        setupDeadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.setupSeconds));
        StartSignIns();
        Tick();
        io.run();
        return Summary();
    }

    // The HTTP sign-ins, a few at a time.
    void StartSignIns() {
        while (signingIn < options.signInConcurrency && nextSignIn < players.size()) {
            ++signingIn;
            players[nextSignIn++]->Start();
        }
    }
    // Called for successes and failures alike, so a failed sign-in frees its slot for the next
    // player too.
    void SignInDone() {
        --signingIn;
        StartSignIns();
    }
    // Counts players whose setup has ended, whether seated or not; Tick starts firing when they
    // reach the number of players.
    void SetupDone() { ++settled; }

    // The clock of the run: it re-arms its own timer every 2 ms, which also keeps io.run() from
    // returning while nothing else is pending.
    void Tick() {
        const auto now = Clock::now();
        if (phase == Phase::Setup && (settled >= players.size() || now > setupDeadline)) {
            phase = Phase::Firing;
            fireStart = now;
            fireEnd = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
            // The fixed seed repeats the same spread of first shots in each run. At 4 shots per
            // second the gap is 0.25 s, and a draw of 500 delays the first shot by 0.125 s, so
            // players do not all fire together.
            std::mt19937 rng(3);
            const double gap = options.rate > 0 ? 1.0 / options.rate : 1e9;
            for (auto& p : players)
                p->nextShot = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap * (rng() % 1000) / 1000.0));
            std::cerr << "load: " << totals.seated << " of " << players.size() << " seated; firing for " << options.seconds
                      << " s\n";
            nextReport = now + std::chrono::seconds(1);
            reportedUpTo = totals.latencies.size();
        }
        if (phase == Phase::Firing) {
            if (now >= fireEnd) {
                phase = Phase::Drain;
                drainEnd = now + kDrain;
            } else {
                for (auto& p : players)
                    if (p->seated && !p->dead && p->nextShot <= now) p->Fire(now);
            }
            if (now >= nextReport) Report(now);
        }
        // Returning without re-arming the timer is what ends the run: once the closed sockets'
        // handlers have finished, io.run() has no work left.
        if (phase == Phase::Drain && now >= drainEnd) {
            for (auto& p : players) p->Close();
            return;
        }
        poll.expires_after(kPoll);
        poll.async_wait([this](boost::system::error_code ec) {
            if (!ec) Tick();
        });
    }

    // One line a second while firing: the echoes of that second, so a run shows where it stalls.
    void Report(Clock::time_point now) {
        std::vector<float> second(totals.latencies.begin() + static_cast<std::ptrdiff_t>(reportedUpTo), totals.latencies.end());
        reportedUpTo = totals.latencies.size();
        std::sort(second.begin(), second.end());
        std::cerr << "load: " << static_cast<int>(std::chrono::duration<double>(now - fireStart).count() + 0.5)
                  << " s: " << second.size() << " echoes, p50 " << Quantile(second, 0.5) << " ms, p99 "
                  << Quantile(second, 0.99) << " ms, max " << Quantile(second, 1) << " ms\n";
        // Marks where the steady half starts, at the first report past the midpoint: with 10
        // seconds of firing, the one at about 5 s. If it stays 0, the second half covers all
        // echoes.
        if (steadyFrom == 0 && now - fireStart >= std::chrono::duration<double>(options.seconds / 2)) steadyFrom = reportedUpTo;
        // Stepping from the planned time, not from now, keeps a late tick from shifting later
        // reports.
        nextReport += std::chrono::seconds(1);
    }

    std::string Summary() {
        if (!options.acksFile.empty()) {
            std::ofstream acks(options.acksFile);
            // lastAck is still -1 for a player without an echoed shot, and such players are left
            // out.
            for (auto& p : players)
                if (p->lastAck >= 0) acks << p->user << ' ' << p->lastAck << '\n';
        }
        auto& l = totals.latencies;
        // The second half of the firing alone: the load held once the start-up burst is over.
        std::vector<float> steady(l.begin() + static_cast<std::ptrdiff_t>(std::min(steadyFrom, l.size())), l.end());
        std::sort(steady.begin(), steady.end());
        std::sort(l.begin(), l.end());
        const double secs = std::max(1e-9, options.seconds);
        nlohmann::json j;
        j["players"] = options.players;
        j["seated"] = totals.seated;
        j["sign_in_failed"] = totals.signInFailed;
        j["seat_refused"] = totals.refusedSeat;
        j["rate_per_player"] = options.rate;
        j["seconds"] = options.seconds;
        j["shots_sent"] = totals.sent;
        j["shots_per_second"] = static_cast<double>(totals.sent) / secs;
        j["echoes"] = totals.echoed;
        j["echoes_per_second"] = static_cast<double>(totals.echoed) / secs;
        // The min keeps the unsigned subtraction from wrapping. With 100 sent, 90 echoed and 4
        // refused, 6 are missing.
        j["echoes_missing"] = totals.sent - std::min(totals.sent, totals.echoed + totals.refused);
        j["refusals"] = totals.refused;
        j["echo_ms"] = {{"p50", Quantile(l, 0.5)}, {"p99", Quantile(l, 0.99)}, {"max", Quantile(l, 1)}};
        j["echo_ms_second_half"] = {{"p50", Quantile(steady, 0.5)}, {"p99", Quantile(steady, 0.99)}, {"max", Quantile(steady, 1)}};
        j["kills_per_second"] = static_cast<double>(totals.kills) / secs;
        j["disconnects"] = totals.disconnects;
        return j.dump();
    }

    enum class Phase { Setup, Firing, Drain };

    LoadOptions options;
    platform::crypto::Cipher cipher;
    // Declared before the timer and the players, whose sockets need it: members are destroyed in
    // reverse order, so it goes after them.
    asio::io_context io{1};
    asio::steady_timer poll;
    tcp::endpoint game, api;
    std::vector<std::shared_ptr<Player>> players;
    std::size_t nextSignIn = 0, settled = 0;
    int signingIn = 0;
    Phase phase = Phase::Setup;
    Clock::time_point setupDeadline, fireStart, fireEnd, drainEnd, nextReport;
    std::size_t reportedUpTo = 0, steadyFrom = 0;  // indices into totals.latencies
    Totals totals;
};

// One HTTP POST on its own connection.
struct Post : std::enable_shared_from_this<Post> {
    Post(asio::io_context& io) : stream(io) {}
    beast::tcp_stream stream;
    http::request<http::string_body> req;
    http::response<http::string_body> res;
    beast::flat_buffer buffer;
    std::function<void(bool, std::string)> done;

    void Go(const tcp::endpoint& to) {
        // Set once, so the 30 seconds cover connect, write and read together.
        stream.expires_after(std::chrono::seconds(30));
        stream.async_connect(to, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->done(false, ec.message());
            http::async_write(self->stream, self->req, [self](beast::error_code ec, std::size_t) {
                if (ec) return self->done(false, ec.message());
                http::async_read(self->stream, self->buffer, self->res, [self](beast::error_code ec, std::size_t) {
                    beast::error_code ignored;
                    self->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                    if (ec) return self->done(false, ec.message());
                    self->done(self->res.result_int() == 200, self->res.body());
                });
            });
        });
    }
};

Player::Player(Run& run, int index) : run_(run), index_(index), socket_(run.io) {
    device_ = run.options.devicePrefix + "-" + std::to_string(index);
}

void Player::Start() {
    nlohmann::json request{{"method", "quicklogin"}, {"deviceid", device_}, {"client", "android"},
                           {"versioncode", "android_load"}, {"branch", "android_load"}, {"code", "3"},
                           {"token", nullptr}, {"date", 3}};
    auto post = std::make_shared<Post>(run_.io);
    post->req = {http::verb::post, "/API_Brisca-1/webresources/Login", 11};
    post->req.set(http::field::host, run_.options.host);
    post->req.set(http::field::content_type, "application/x-www-form-urlencoded");
    post->req.body() = "data=" + FormEncode(run_.cipher.Encrypt(request.dump()));
    // Computes the content length from the body, so it must come after the body is set.
    post->req.prepare_payload();
    post->done = [self = shared_from_this()](bool ok, std::string body) {
        self->run_.SignInDone();
        if (!ok) {
            // Only the first three failures are printed, so thousands of clients do not flood
            // stderr; the counter is shared with SignedIn.
            if (self->run_.totals.signInFailed++ < 3) std::cerr << "load: sign-in failed: " << body.substr(0, 200) << "\n";
            self->dead = true;
            self->run_.SetupDone();
            return;
        }
        self->SignedIn(body);
    };
    post->Go(run_.api);
}

void Player::SignedIn(const std::string& body) {
    const auto plain = run_.cipher.Decrypt(body);
    // Parsing without exceptions turns bad JSON into a value that is not an object, so failed
    // decryption, bad JSON and a refusal all take the branch below.
    const auto reply = plain ? nlohmann::json::parse(*plain, nullptr, false) : nlohmann::json();
    if (!reply.is_object() || reply.value("message_code", 0) != 1) {
        if (run_.totals.signInFailed++ < 3) std::cerr << "load: sign-in refused: " << (plain ? plain->substr(0, 200) : "undecipherable") << "\n";
        dead = true;
        run_.SetupDone();
        return;
    }
    user_ = reply.value("username", "");
    user = user_;
    token_ = reply.value("access_token", "");
    Connect();
}

void Player::Connect() {
    socket_.async_connect(run_.game, [self = shared_from_this()](boost::system::error_code ec) {
        if (ec) return self->Lost();
        boost::system::error_code ignored;
        // Small packets go out at once instead of waiting to be merged, which would add to the
        // echo times.
        self->socket_.set_option(tcp::no_delay(true), ignored);
        self->Read();
        self->Send(wire::HandshakeRequest("1.8.6", "load"));
    });
}

void Player::Read() {
    socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
        if (ec) return self->Lost();
        try {
            self->reader_.Feed({self->buffer_.data(), n});
            while (auto m = self->reader_.Next()) self->OnMessage(*m);
        } catch (const wire::WireError&) {
            return self->Lost();
        }
        if (!self->dead) self->Read();
    });
}

void Player::OnMessage(const wire::Message& m) {
    if (m.controller == wire::controller::kSystem) {
        if (m.action == wire::action::kHandshake) {
            // The login, lobby and token requests are queued together, without waiting for the
            // replies in between.
            Send(wire::LoginRequest("Lagoonia", user_, "", std::nullopt));
            Send(wire::JoinRoomRequest("lobby"));
            Object token;
            token.PutUtfString("user_name", user_).PutUtfString("token", token_).PutUtfString("avatar", "caduoi");
            Send(wire::ExtensionRequest("sent_token", token));
        }
        return;
    }
    const std::string& cmd = m.params.GetUtfString("c");
    const Object& p = m.params.GetObject("p");
    if (cmd == "res_user_shoot") {
        if (inflight_.empty()) return;
        if (p.GetInt("message_code") != 1) {
            inflight_.pop_front();
            ++run_.totals.refused;
            return;
        }
        // Shots by others in the room arrive under the same command and must not consume one of
        // our entries.
        if (p.GetUtfString("user") != user_) return;
        const auto sentAt = inflight_.front();
        inflight_.pop_front();
        ++run_.totals.echoed;
        run_.totals.latencies.push_back(static_cast<float>(Ms(Clock::now() - sentAt)));
        lastAck = p.GetInt("coin");
    } else if (cmd == "fish_die") {
        if (p.GetUtfString("user") == user_) ++run_.totals.kills;
    } else if (cmd == "res_sent_token") {
        if (p.GetInt("message_code") != 1) {
            dead = true;
            ++run_.totals.signInFailed;
            run_.SetupDone();
            return;
        }
        Object join;
        join.PutInt("room_type", run_.options.roomValue).PutUtfString("token", "").PutUtfString("username", user_);
        Send(wire::ExtensionRequest("user_join_room_gold", join));
    } else if (cmd == "res_user_join_room_gold") {
        if (p.GetInt("message_code") == 1) {
            seated = true;
            ++run_.totals.seated;
        } else {
            ++run_.totals.refusedSeat;
        }
        run_.SetupDone();
    }
}

void Player::Fire(Clock::time_point now) {
    const double gap = run_.options.rate > 0 ? 1.0 / run_.options.rate : 1e9;
    nextShot += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap));
    // At a gap of 0.25 s, a tick 1 s late leads to one more shot on the next tick, not to all the
    // missed ones.
    if (nextShot < now) nextShot = now;  // a late loop does not fire in bursts
    Object shot;
    // Spreads the angles from -80 to 79: player 5 after 10 shots in total gets 195 % 160 - 80 =
    // -45.
    shot.PutFloat("angle", static_cast<float>((index_ * 37 + run_.totals.sent) % 160) - 80.0f)
        .PutUtfString("bullettype", run_.options.bullet)
        .PutUtfString("username", user_);
    inflight_.push_back(now);
    ++run_.totals.sent;
    Send(wire::ExtensionRequest("user_shoot", shot));
}

void Player::Send(const wire::Message& m) {
    if (dead) return;
    out_.push_back(wire::EncodePacket(m));
    Write();
}

void Player::Write() {
    // Only one write may run at a time, or packets could interleave. Packets queued meanwhile
    // leave together in the next write.
    if (writingCount_ || out_.empty() || dead) return;
    gather_.clear();
    // These buffers point into out_. Appending to a deque does not move its elements, so Send may
    // add packets during a write.
    for (const auto& packet : out_) gather_.emplace_back(asio::buffer(packet));
    writingCount_ = out_.size();
    asio::async_write(socket_, gather_, [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
        if (ec) return self->Lost();
        self->out_.erase(self->out_.begin(), self->out_.begin() + static_cast<std::ptrdiff_t>(self->writingCount_));
        self->writingCount_ = 0;
        self->Write();
    });
}

void Player::Lost() {
    // A pending read and write can both fail for one broken connection; only the first is counted.
    if (dead) return;
    dead = true;
    // A seated player dropped while draining is not counted, as its firing is over.
    if (run_.phase != Run::Phase::Drain || !seated) ++run_.totals.disconnects;
    if (!seated) run_.SetupDone();
    boost::system::error_code ignored;
    socket_.close(ignored);
}

void Player::Close() {
    // Set before closing, so the cancelled handlers return early from Lost and add no disconnects.
    dead = true;
    boost::system::error_code ignored;
    socket_.close(ignored);
}

}  // namespace

std::string RunLoad(const LoadOptions& options) {
    Run run(options);
    return run.Go();
}

}  // namespace finshot::load

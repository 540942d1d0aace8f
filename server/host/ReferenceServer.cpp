#include "server/host/ReferenceServer.h"

#include "platform/config/ConfigError.h"
#include "platform/config/Settings.h"
#include "platform/crypto/CipherSettings.h"
#include "platform/log/Log.h"
#include "platform/log/ThreadName.h"
#include "server/api/ApiServer.h"
#include "server/api/ApiSettings.h"
#include "server/api/PlayPage.h"
#include "server/cluster/Directory.h"
#include "server/cluster/LocalCluster.h"
#include "server/cluster/PgCluster.h"
#include "server/data/CatalogueSet.h"
#include "server/game/GameServer.h"
#include "server/host/GameLimitSettings.h"
#include "server/host/StressData.h"
#include "server/game/Metrics.h"
#include "server/store/OpenStorage.h"
#include "server/store/SqliteStorage.h"
#include "server/store/Pq.h"
#include "platform/store/StoreKeys.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/system/system_error.hpp>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace finshot::server {

namespace {

const platform::config::Key kServerKeys[] = {
    {"game.bind", "FINSHOT_GAME_BIND", "127.0.0.1", false, "address the game server listens on (0.0.0.0: every interface)"},
    {"game.port", "FINSHOT_GAME_PORT", "9933", false, "game server TCP port (0: any free port)"},
    {"game.ws_port", "FINSHOT_WS_PORT", "8080", false, "game server WebSocket port (0: any free port)"},
    {"game.return_to_player", "FINSHOT_RETURN_TO_PLAYER", "0.96", false, "share of all bets paid back over time, 0 to 1"},
    {"game.jackpot_share", "", "0.01", false, "share of every bet that feeds the jackpot pools, 0 to game.return_to_player"},
    {"arena.find_seconds", "FINSHOT_ARENA_FIND_SECONDS", "20", false, "seconds the arena looks for players before a match, 1 to 3600"},
    {"arena.prepare_seconds", "FINSHOT_ARENA_PREPARE_SECONDS", "5", false, "seconds between finding the players and the start, 1 to 3600"},
    {"arena.run_seconds", "FINSHOT_ARENA_RUN_SECONDS", "60", false, "seconds of an arena match, 1 to 3600"},
    {"arena.bullets", "FINSHOT_ARENA_BULLETS", "200", false, "bullets each arena player gets, 1 to 3600"},
    {"arena.invite", "FINSHOT_ARENA_INVITE", "1", false, "1: players in the lobby are invited to a filling arena; 0: no invitations"},
    {"game.skill_start_uses", "FINSHOT_SKILL_START_USES", "", false, "uses of each skill a new account starts with; empty: the skill catalogue's"},
    {"game.bonus_speed_chance", "FINSHOT_BONUS_SPEED_CHANCE", "", false, "chance of a fast school of fish, 0 to 1; empty: the built-in chance"},
    // Chance that a strike on the jackpot fish wins the pool; test servers raise it.
    {"game.jackpot_kill_chance", "", "0.005", false, "chance that a strike on the jackpot fish wins the pool, 0 to 1"},
    {"game.fair_period_seconds", "FINSHOT_FAIR_PERIOD_SECONDS", "600", false, "seconds a room keeps one fairness seed before it reveals it and draws the next, 1 to 3600"},
    {"game.threads", "FINSHOT_GAME_THREADS", "2", false, "threads that run the rooms, 1 to 256"},
    {"game.rooms_by_thread", "", "0", false, "1: each room stays on one thread (steadier timing, less spread)"},
    {"game.max_output_bytes", "", "4194304", false, "bytes queued for one slow connection before it is dropped, 4096 to 4294967296"},
    {"server.starting_gems", "FINSHOT_STARTING_GEMS", "10000", false, "gems of a new account"},
    {"server.db", "FINSHOT_DB", "", false, "the SQLite database file; empty: server.db in the user's data folder"},
    // Empty: the embedded SQLite file (server.db). postgresql://user:password@host:port/db: a
    // PostgreSQL database, which several servers may share. Secret: it may hold a password.
    {"store.url", "FINSHOT_STORE_URL", "", true, "empty: the SQLite file; postgresql://USER:PASSWORD@HOST:PORT/DB: a PostgreSQL database several servers may share (never logged)"},
    // Microseconds the ledger waits after a group commit began before it starts the next one:
    // more changes per disk flush under load, at most this much more latency for each.
    {"store.commit_window_us", "", "0", false, "microseconds the ledger gathers changes before a disk flush, 0 to 100000"},
    {"server.data", "FINSHOT_DATA", "", false, "folder of the game's catalogue data; empty: the shipped data"},
    // When the server day begins, as HH:MM in UTC: check-ins, daily missions and rankings.
    {"server.day_start", "FINSHOT_DAY_START", "00:00", false, "when the server day begins (check-ins, daily missions, rankings), HH:MM in UTC"},
    // Seconds the server clock runs ahead of the system clock; for tests only.
    {"server.clock_shift", "FINSHOT_CLOCK_SHIFT", "0", false, "seconds the server clock runs ahead of the system clock; for tests only"},
    // Test servers: VIP points every account is raised to at sign-in (0 = none).
    {"game.test_vip_points", "FINSHOT_TEST_VIP_POINTS", "0", false, "test servers: VIP points every account is raised to at sign-in; 0: none"},
    // The test store's public key (or its key pair) as a PEM file; empty: the development pair.
    {"store.public_key", "FINSHOT_STORE_PUBLIC_KEY", "", false, "PEM file of the test store's public key that receipts are checked with; empty: the development pair"},
    // The layout tour's server: data as wide and long as players may make it.
    {"game.test_stress_data", "FINSHOT_TEST_STRESS_DATA", "0", false, "test servers: 1: 50 ranked players and, for each new guest, a 24-letter name, 60 mails and every mission under way"},
    {"game.ad_daily_cap", "FINSHOT_AD_DAILY_CAP", "5", false, "rewarded ad views paid per account and day, 0 to 1000"},
    {"web.root", "FINSHOT_WEB_ROOT", "", false, "folder of the browser build served at /play/; empty: build-web/play beside the build of this binary"},
};

std::uint16_t Port(const platform::config::Settings& settings, std::string_view name, std::uint16_t fallback) {
    auto value = settings.GetInt(name, fallback);
    if (value < 0 || value > 65535)
        throw platform::config::ConfigError("setting " + std::string(name) + " is not a port (0 to 65535)");
    return static_cast<std::uint16_t>(value);
}

// A whole number from 1 to 3600 (seconds, bullets).
std::int32_t Count(const platform::config::Settings& settings, std::string_view name, std::int32_t fallback) {
    const auto value = settings.GetInt(name, fallback);
    if (value < 1 || value > 3600) throw platform::config::ConfigError("setting " + std::string(name) + " must be from 1 to 3600");
    return static_cast<std::int32_t>(value);
}

// A share of every bet, 0 to 1.
double Share(const platform::config::Settings& settings, std::string_view name, double fallback) {
    const std::string text = settings.GetString(name);
    if (text.empty()) return fallback;
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !(value >= 0 && value <= 1))
        throw platform::config::ConfigError("setting " + std::string(name) + " must be a share from 0 to 1");
    return value;
}

// "HH:MM" (UTC) -> seconds after midnight.
std::int64_t DayStart(const platform::config::Settings& settings) {
    const std::string text = settings.GetString("server.day_start");
    if (text.empty()) return 0;
    int h = -1, m = -1;
    char colon = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &h, &colon, &m, &extra) != 3 || colon != ':' || h < 0 || h > 23 || m < 0 ||
        m > 59 || text.size() != 5)
        throw platform::config::ConfigError("setting server.day_start must be a time of day HH:MM (UTC)");
    return h * 3600 + m * 60;
}

// Whether a listener could be opened on the address and port right now.
bool CanListen(const std::string& address, std::uint16_t port) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io);
    boost::system::error_code error;
    const auto ip = boost::asio::ip::make_address(address, error);
    if (error) return false;
    const boost::asio::ip::tcp::endpoint endpoint(ip, port);
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(boost::asio::ip::tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(boost::asio::socket_base::max_listen_connections, error);
    return !error;
}

// Loopback only: nobody else can reach a server bound there.
bool IsLoopback(const std::string& address) {
    boost::system::error_code error;
    const auto ip = boost::asio::ip::make_address(address, error);
    return !error && ip.is_loopback();
}

}  // namespace

void DeclareServerSettings(platform::config::Settings& settings) {
    settings.Declare(kServerKeys);
    settings.Declare(ApiKeys());
    settings.Declare(GameLimitKeys());
    settings.Declare(platform::crypto::CipherKeys());
    settings.Declare(cluster::ClusterKeys());
}

ReferenceServerOptions OptionsFromSettings(const platform::config::Settings& settings) {
    ReferenceServerOptions o;
    o.api = ApiOptionsFromSettings(settings);
    o.game.bindAddress = settings.GetString("game.bind", o.game.bindAddress);
    o.game.tcpPort = Port(settings, "game.port", o.game.tcpPort);
    o.game.wsPort = Port(settings, "game.ws_port", o.game.wsPort);
    auto& odds = o.game.rooms.odds;
    odds.returnToPlayer = Share(settings, "game.return_to_player", odds.returnToPlayer);
    odds.jackpotShare = Share(settings, "game.jackpot_share", odds.jackpotShare);
    if (odds.jackpotShare > odds.returnToPlayer)
        throw platform::config::ConfigError("setting game.jackpot_share must not exceed game.return_to_player");
    o.game.clock = ServerClock(DayStart(settings), settings.GetInt("server.clock_shift", 0));
    o.game.testVipPoints = settings.GetInt("game.test_vip_points", 0);
    o.stressData = settings.GetInt("game.test_stress_data", 0) != 0;
    if (o.game.testVipPoints < 0) throw platform::config::ConfigError("setting game.test_vip_points must not be negative");
    auto& arena = o.game.arena;
    arena.findSeconds = Count(settings, "arena.find_seconds", arena.findSeconds);
    arena.prepareSeconds = Count(settings, "arena.prepare_seconds", arena.prepareSeconds);
    arena.runSeconds = Count(settings, "arena.run_seconds", arena.runSeconds);
    arena.bullets = Count(settings, "arena.bullets", arena.bullets);
    arena.invite = settings.GetInt("arena.invite", 1) != 0;
    // Empty: each skill's starting uses from the skill catalogue.
    if (!settings.GetString("game.skill_start_uses").empty()) {
        const auto uses = settings.GetInt("game.skill_start_uses", -1);
        if (uses < 0 || uses > 1'000'000)
            throw platform::config::ConfigError("setting game.skill_start_uses must be a number of uses from 0 to 1000000");
        o.game.rooms.skillStartUses = static_cast<std::int32_t>(uses);
    }
    o.game.rooms.bonusSpeedChance = Share(settings, "game.bonus_speed_chance", o.game.rooms.bonusSpeedChance);
    odds.jackpotKillChance = Share(settings, "game.jackpot_kill_chance", odds.jackpotKillChance);
    o.game.rooms.fairPeriodTicks =
        std::int64_t{model::kStepsPerSecond} * Count(settings, "game.fair_period_seconds", 600);
    GameLimitsFromSettings(settings, o.game);
    const auto threads = settings.GetInt("game.threads", o.game.threads);
    if (threads < 1 || threads > 256) throw platform::config::ConfigError("setting game.threads must be from 1 to 256");
    o.game.threads = static_cast<int>(threads);
    o.game.roomsByThread = settings.GetInt("game.rooms_by_thread", 0) != 0;
    const auto output = settings.GetInt("game.max_output_bytes", static_cast<std::int64_t>(o.game.maxOutputBytes));
    if (output < 4096 || output > (std::int64_t{1} << 32))
        throw platform::config::ConfigError("setting game.max_output_bytes must be from 4096 to 4294967296");
    o.game.maxOutputBytes = static_cast<std::size_t>(output);
    // New accounts' gems; a load test raises it rather than editing the database.
    const auto starting = settings.GetInt("server.starting_gems", o.startingGems);
    if (starting < 0 || starting > 1'000'000'000'000)
        throw platform::config::ConfigError("setting server.starting_gems must be from 0 to 1000000000000");
    o.startingGems = starting;
    const auto window = settings.GetInt("store.commit_window_us", o.commitWindow.count());
    if (window < 0 || window > 100'000)
        throw platform::config::ConfigError("setting store.commit_window_us must be from 0 to 100000");
    o.commitWindow = std::chrono::microseconds(window);
    const std::string keyFile = settings.GetString("store.public_key");
    try {
        // The development pair is made on first use, so a fresh machine can buy at once.
        o.game.shop.storePublicKey =
            keyFile.empty() ? *platform::store::PublicKeyPem(platform::store::LoadOrCreatePrivateKey(
                                  platform::store::DevelopmentKeyPath()))
                            : platform::store::LoadPublicKey(keyFile);
    } catch (const std::exception& e) {
        throw platform::config::ConfigError(std::string("setting store.public_key: ") + e.what());
    }
    // What the lobby advertises is what a view pays; 0 advertises the client's own 2000.
    o.game.shop.adRewardGems = o.api.version.gemReward > 0 ? o.api.version.gemReward : 2000;
    const auto cap = settings.GetInt("game.ad_daily_cap", o.game.shop.adDailyCap);
    if (cap < 0 || cap > 1000) throw platform::config::ConfigError("setting game.ad_daily_cap must be 0 to 1000");
    o.game.shop.adDailyCap = static_cast<std::int32_t>(cap);
    o.cluster = cluster::ClusterOptionsFromSettings(settings);
    o.database = settings.GetString("server.db");
    o.webRoot = settings.GetString("web.root");
    o.storeUrl = settings.GetString("store.url");
    if (!o.storeUrl.empty() && !pq::IsUrl(o.storeUrl))
        throw platform::config::ConfigError(
            "setting store.url must be empty (SQLite) or a postgresql:// URL, not " + pq::MaskUrl(o.storeUrl));
    o.dataDir = settings.GetString("server.data");
    return o;
}

struct ReferenceServer::Impl {
    boost::asio::io_context io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};
    std::unique_ptr<SqlStorage> storage;
    SqliteStorage* sqlite = nullptr;  // the same store on SQLite (its ticker table)
    std::shared_ptr<cluster::Cluster> cluster;
    std::shared_ptr<const CatalogueSet> catalogues;
    std::unique_ptr<ApiServer> api;
    std::unique_ptr<GameServer> game;
    std::vector<std::thread> threads;
    std::string apiBind, gameBind;
    std::string databaseText;          // the file, or the URL without its password
    // On SQLite the operator's ticker lines come through the file: polled on a strand of
    // their own, so Stop can cancel the poll from its thread.
    boost::asio::strand<boost::asio::io_context::executor_type> tickerStrand{io.get_executor()};
    boost::asio::steady_timer tickerTimer{tickerStrand};
    std::int64_t lastTicker = 0;
    bool tickerStopped = false;  // on the strand
    std::filesystem::path dataDir;
    std::string webText;  // where the browser build is, or that it is absent
    bool webBuild = false;
    bool stopped = false;
};

ReferenceServer::ReferenceServer(const ReferenceServerOptions& options, const platform::config::Settings& settings)
    : impl_(std::make_unique<Impl>()) {
    auto& m = *impl_;
    m.apiBind = options.api.bindAddress;
    m.gameBind = options.game.bindAddress;

    StoreSetup store;
    store.url = options.storeUrl;
    store.file = options.database;
    // The store and the game server keep one calendar.
    store.utcOffsetSeconds = options.game.clock.UtcOffsetSeconds();
    store.clock = [clock = options.game.clock] { return clock.Now(); };
    store.startingGem = options.startingGems;
    store.commitWindow = options.commitWindow;
    // What the log may say about the database: the URL never with its password.
    const std::string database = StoreName(store);
    try {
        m.storage = OpenStorage(store);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot open the database " + database + ": " + e.what());
    }

    auto dataDir = options.dataDir.empty() ? CatalogueSet::DefaultDir() : options.dataDir;
    try {
        m.catalogues = CatalogueSet::Load(dataDir);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot load the game data from " + dataDir.string() + ": " + e.what());
    }

    // Only a server others can reach is at risk; the game's own embedded server is not.
    if (platform::crypto::UsesBuiltInCipherKey(settings) && !(IsLoopback(m.apiBind) && IsLoopback(m.gameBind)))
        log::Warn("server: running with the built-in development cipher key and IV; anyone with the client can read "
                  "and forge requests. Set cipher.key and cipher.iv (FINSHOT_CIPHER_KEY, FINSHOT_CIPHER_IV) for any "
                  "real use");
    ApiOptions api = options.api;
    if (options.stressData) {
        log::Warn("server: game.test_stress_data is on: new guests get made-up mails, names and missions");
        SeedStressRankings(*m.storage);
        api.onNewGuest = [storage = m.storage.get(), catalogues = m.catalogues](AccountId id) {
            SeedStressGuest(*storage, *catalogues, id);
        };
    }
    api.odds = options.game.rooms.odds;  // what the rooms decide with is what is published
    try {
        m.api = std::make_unique<ApiServer>(m.io, *m.storage, *m.catalogues,
                                            platform::crypto::CipherFromSettings(settings), std::move(api));
    } catch (const boost::system::system_error& e) {
        Stop();
        // The system's words for the failure, not the library's source location.
        throw std::runtime_error("cannot listen for the HTTP API on " + m.apiBind + " port " +
                                 std::to_string(options.api.port) + " (--http-port, api.port): " + e.code().message());
    }
    // On PostgreSQL other servers may share the database: they hear of each other there.
    try {
        if (options.storeUrl.empty())
            m.cluster = std::make_shared<cluster::LocalCluster>();
        else
            m.cluster = std::make_shared<cluster::PgCluster>(options.storeUrl, options.cluster);
    } catch (const std::exception& e) {
        Stop();
        throw std::runtime_error(std::string("cannot join the other servers on the database: ") + e.what());
    }
    try {
        GameServerOptions game = options.game;
        game.cluster = m.cluster;
        // A gone server's matches are refunded one heartbeat after it counts as gone.
        game.arena.sweepSeconds = static_cast<std::int32_t>(
            std::max<std::int64_t>(1, std::chrono::duration_cast<std::chrono::seconds>(options.cluster.heartbeat).count()));
        m.game = std::make_unique<GameServer>(m.io, *m.storage, m.catalogues, std::move(game));
        GameMetrics& metrics = m.game->Metrics();
        auto observe = [&metrics](std::size_t changes, std::chrono::microseconds took) {
            metrics.commitSize.Observe(static_cast<double>(changes));
            metrics.commitLatency.Observe(std::chrono::duration_cast<std::chrono::steady_clock::duration>(took));
        };
        m.storage->OnCommit(observe);
        m.api->SetMetrics([game = m.game.get()] { return game->MetricsText(); });
    } catch (const boost::system::system_error& e) {
        Stop();
        // Name the one port that failed: the TCP port is opened first, so if it binds now the
        // WebSocket port was the one taken.
        const bool tcpFailed = !CanListen(m.gameBind, options.game.tcpPort);
        throw std::runtime_error("cannot listen for the game server on " + m.gameBind +
                                 (tcpFailed ? " TCP port " + std::to_string(options.game.tcpPort) + " (--game-port, game.port)"
                                            : " WebSocket port " + std::to_string(options.game.wsPort) + " (--ws-port, game.ws_port)") +
                                 ": " + e.code().message());
    }

    m.cluster->Announce({options.cluster.publicHost, HttpPort(), GamePort(), WsPort()});
    // The browser build on the API's port; the page learns the WebSocket port from it.
    const auto webRoot = options.webRoot.empty() ? PlayPage::FindBesideBinary() : options.webRoot;
    auto page = std::make_shared<const PlayPage>(webRoot, WsPort());
    m.webBuild = page->Present();
    if (m.webBuild) {
        m.webText = webRoot.string();
    } else {
        m.webText = "none (" + (webRoot.empty() ? std::string("no build-web/play beside this binary") : webRoot.string()) +
                    "; build it with scripts/web, or set web.root)";
        log::Warn("server: no browser build to serve at /play/: {}", m.webText);
    }
    m.api->SetPlayPage([page](std::string_view path) { return page->Answer(path); });
    m.api->SetDirectory([cluster = m.cluster] { return cluster::DirectoryJson(cluster->LiveNodes()); });

    // An operator's ticker reaches a server on a SQLite file through the file itself.
    m.sqlite = dynamic_cast<SqliteStorage*>(m.storage.get());
    if (m.sqlite) {
        if (auto last = m.sqlite->LastTickerId()) m.lastTicker = *last;
        boost::asio::post(m.tickerStrand, [this] { PollTickers(); });
    }
    const int threads = options.threads < 1 ? 1 : options.threads;
    for (int i = 0; i < threads; ++i)
        m.threads.emplace_back([&m, i] {
            finshot::log::NameThisThread("server-" + std::to_string(i));
            m.io.run();
        });
    m.databaseText = options.storeUrl.empty() ? database + " (SQLite)" : database + " (PostgreSQL)";
    m.dataDir = dataDir;
    finshot::log::Info("reference server up: database {}, game data {}", database, dataDir.string());
}

ReferenceServer::~ReferenceServer() { Stop(); }

void ReferenceServer::PollTickers() {
    auto& m = *impl_;
    m.tickerTimer.expires_after(std::chrono::seconds(1));
    m.tickerTimer.async_wait([this](const boost::system::error_code& error) {
        auto& m = *impl_;
        if (error || m.tickerStopped) return;
        if (auto lines = m.sqlite->TickersAfter(m.lastTicker))
            for (const auto& line : *lines) {
                m.lastTicker = line.id;
                if (m.game) m.game->Notify(line.message);
            }
        PollTickers();
    });
}

std::uint16_t ReferenceServer::HttpPort() const { return impl_->api ? impl_->api->Port() : 0; }
std::uint16_t ReferenceServer::GamePort() const { return impl_->game ? impl_->game->TcpPort() : 0; }
std::uint16_t ReferenceServer::WsPort() const { return impl_->game ? impl_->game->WsPort() : 0; }

std::vector<std::string> ReferenceServer::DataLocations() const {
    return {"database: " + impl_->databaseText, "game data: " + impl_->dataDir.string(), "web build: " + impl_->webText};
}

bool ReferenceServer::HasWebBuild() const { return impl_->webBuild; }

std::string ReferenceServer::PlayAddress() const {
    // Every interface: the machine's own name for itself is the one that surely answers here.
    const std::string& a = impl_->apiBind;
    const std::string host = a == "0.0.0.0" || a == "::" ? "127.0.0.1" : a.find(':') != std::string::npos ? "[" + a + "]" : a;
    return "http://" + host + ":" + std::to_string(HttpPort()) + std::string(kPlayPath);
}

std::vector<std::string> ReferenceServer::Listeners() const {
    const std::string& a = impl_->apiBind;
    const std::string& g = impl_->gameBind;
    return {
        "HTTP API     http://" + a + ":" + std::to_string(HttpPort()) + "/API_Brisca-1/webresources/ (metrics: /metrics)",
        "game server  tcp://" + g + ":" + std::to_string(GamePort()),
        "game server  ws://" + g + ":" + std::to_string(WsPort()) + "/BlueBox/websocket",
    };
}

void ReferenceServer::Stop() {
    auto& m = *impl_;
    if (m.stopped) return;
    m.stopped = true;
    // Out of the directory before the listeners close.
    if (m.cluster) m.cluster->Stop();
    if (m.api) m.api->Stop();
    if (m.game) m.game->Stop();
    boost::asio::post(m.tickerStrand, [&m] {
        m.tickerStopped = true;
        m.tickerTimer.cancel();
    });
    m.work.reset();
    for (auto& t : m.threads)
        if (t.joinable()) t.join();
    if (m.storage) m.storage->OnCommit({});
    if (m.api) m.api->SetMetrics({});
    if (m.api) m.api->SetDirectory({});
    if (m.api) m.api->SetPlayPage({});
    m.game.reset();
    m.api.reset();
}

void ReferenceServer::Notify(const std::string& message) {
    if (impl_->game) impl_->game->Notify(message);
}

}  // namespace finshot::server

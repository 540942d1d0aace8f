// The reference server's counters at GET /metrics on the HTTP port, in the Prometheus text
// format; the API's other paths are unchanged.
#include "platform/config/Settings.h"
#include "server/host/ReferenceServer.h"
#include "tests/support/LoopbackHttp.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace finshot;
namespace http = boost::beast::http;

namespace {

http::response<http::string_body> Get(std::uint16_t port, const std::string& target, http::verb verb = http::verb::get) {
    return finshot::test::LoopbackHttp(port, target, verb);
}

}  // namespace

TEST(ServerMetrics, GetMetricsAnswersPrometheusTextWithTheGameAndLedgerSeries) {
    const auto dir = std::filesystem::temp_directory_path() / ("finshot-metrics-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    platform::config::Settings settings;
    server::DeclareServerSettings(settings);
    settings.Set("api.port", "0");
    settings.Set("game.port", "0");
    settings.Set("game.ws_port", "0");
    settings.Set("server.db", (dir / "server.db").string());
    {
        server::ReferenceServer host(server::OptionsFromSettings(settings), settings);
        const auto res = Get(host.HttpPort(), "/metrics");
        EXPECT_EQ(res.result_int(), 200u);
        EXPECT_EQ(res[http::field::content_type], "text/plain; version=0.0.4; charset=utf-8");
        for (const char* line : {"# TYPE finshot_players gauge\nfinshot_players 0\n", "# TYPE finshot_shots_total counter\n",
                                 "# TYPE finshot_room_tick_seconds histogram\n", "finshot_room_tick_lateness_seconds_bucket{le=\"+Inf\"}",
                                 "finshot_ledger_commit_seconds_count", "finshot_ledger_commit_changes_bucket{le=\"1\"}",
                                 "finshot_shot_charge_seconds_count",
                                 "finshot_output_queue_max_bytes", "finshot_output_drops_total 0\n"})
            EXPECT_NE(res.body().find(line), std::string::npos) << line;
        EXPECT_EQ(Get(host.HttpPort(), "/metrics", http::verb::post).result_int(), 404u);  // not an API path either
    }
    std::filesystem::remove_all(dir);
}

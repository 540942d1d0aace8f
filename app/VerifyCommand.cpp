#include "app/VerifyCommand.h"

#include "client/fair/FairnessTracker.h"
#include "client/fair/RecordingCheck.h"
#include "platform/http/WebClient.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <thread>

namespace finshot::app {

namespace {

// The revealed seed of one period, from the server's public record; empty with the reason
// in `error` when it is not served (yet).
std::string FetchSeed(platform::http::WebClient& web, const std::string& base, const std::string& room, std::int64_t period,
                      std::string& error) {
    auto request = web.Get(base + client::fair::FairnessTracker::SeedQuery(room, period));
    request->Send();
    while (!request->IsDone()) {
        web.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (request->Failed()) {
        error = request->Error();
        return {};
    }
    const auto json = nlohmann::json::parse(request->Text(), nullptr, false);
    if (json.is_object() && json.contains("seeds") && json["seeds"].is_array())
        for (const auto& s : json["seeds"])
            if (s.is_object() && s.value("period", std::int64_t{0}) == period && s.contains("seed") && s["seed"].is_string())
                return s["seed"].get<std::string>();
    error = "the server has not revealed it";
    return {};
}

}  // namespace

int Verify(const VerifyOptions& options) {
    std::ifstream in(options.file);
    if (!in) {
        std::cerr << "finshot verify: cannot read " << options.file << "\n";
        return 1;
    }
    client::fair::RecordingCheck check = client::fair::ReadRecording(in);
    const std::string host = !options.host.empty() ? options.host : !check.host.empty() ? check.host : "127.0.0.1";
    const std::uint16_t port = options.httpPort ? options.httpPort : check.httpPort ? check.httpPort : 8082;
    std::cout << "recording: " << options.file << " (" << check.lines << " lines, user "
              << (check.user.empty() ? "unknown" : check.user) << ")\n";
    const auto missing = check.record.Unrevealed();
    if (!missing.empty()) {
        platform::http::WebOptions web;
        web.totalTimeout = std::chrono::seconds(20);
        platform::http::WebClient client(web);
        const std::string base = "http://" + host + ":" + std::to_string(port) + "/API_Brisca-1/webresources/";
        for (const client::fair::PeriodKey& key : missing) {
            std::string error;
            const std::string seed = FetchSeed(client, base, key.first, key.second, error);
            if (seed.empty()) {
                std::cout << "period " << key.second << " of " << key.first << ": no seed in the file, none from " << host << ":"
                          << port << " (" << error << ")\n";
                continue;
            }
            ++check.fetched;
            check.record.Reveal(key.first, key.second, seed);
        }
    }
    bool passed = false;
    for (const std::string& line : client::fair::Summary(check, passed)) std::cout << line << "\n";
    return passed ? 0 : 1;
}

}  // namespace finshot::app

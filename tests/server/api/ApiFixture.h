#pragma once
// A real ApiServer on loopback over a SqliteStorage in a temp folder and the real catalogue
// data, talked to with the client's WebClient and cipher.
#include "platform/crypto/Cipher.h"
#include "platform/http/WebClient.h"
#include "server/api/ApiServer.h"
#include "server/data/CatalogueSet.h"
#include "server/store/SqliteStorage.h"

#include "FailingStorage.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Json = nlohmann::ordered_json;
using Pairs = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
    int status = 0;
    bool failed = false;
    std::string body;
};

class ApiFixture : public ::testing::Test {
protected:
    ApiFixture();
    ~ApiFixture() override;

    // Options the server is started with; a test may change them before StartServer().
    finshot::server::ApiOptions options;
    int ioThreads = 2;
    void StartServer();

    std::string Url(const std::string& endpoint) const;

    // The client's request: "method", the pairs, the telemetry pairs, "token" (JSON null
    // when not given), "date". Returns the deciphered, parsed reply; fails the test when the
    // reply does not decipher or parse.
    Json Post(const std::string& endpoint, const std::string& method, const Pairs& pairs = {},
              std::optional<std::string> token = std::nullopt, const std::string& deviceId = "device-test-1");
    // The same request sent from another loopback address (127.0.0.x).
    Json PostFrom(const std::string& address, const std::string& endpoint, const std::string& method,
                  const Pairs& pairs = {});
    // Any form body, answered as it came; from `address`, a local one.
    HttpResult PostRaw(const std::string& endpoint, const std::string& body, const std::string& address = "127.0.0.1");
    HttpResult PostForm(const std::string& endpoint, const platform::http::Form& form);
    HttpResult GetRaw(const std::string& endpoint);
    // The reply body deciphered and parsed; a failed expectation when it is neither.
    Json Decipher(const HttpResult& result);
    Json Request(const std::string& method, const Pairs& pairs, std::optional<std::string> token,
                 const std::string& deviceId) const;
    std::string Encipher(const std::string& json) const { return cipher_.Encrypt(json); }

    // A signed-in guest (quicklogin), and one with a registered name and password.
    struct Player {
        finshot::server::AccountId id = 0;
        std::string userName;
        std::string token;
    };
    Player QuickLogin(const std::string& deviceId);
    Player RegisterAndLogin(const std::string& userName, const std::string& password);

    std::filesystem::path dir_;
    std::atomic<std::int64_t> now_{1'700'000'000};
    std::unique_ptr<finshot::server::SqliteStorage> storage_;
    std::unique_ptr<FailingStorage> failing_;  // what the server uses: storage_ unless told to fail
    std::shared_ptr<const finshot::server::CatalogueSet> catalogues_;
    platform::crypto::Cipher cipher_;
    boost::asio::io_context io_;
    std::unique_ptr<finshot::server::ApiServer> server_;
    std::vector<std::thread> threads_;
    platform::http::WebClient client_;

private:
    HttpResult Finish(platform::http::WebRequest& request);
};

/*
 * Checks how API settings text and environment variables become ApiOptions. Make() builds a
 * Settings from a text and a map that stands in for the environment, and each test passes the
 * result to ApiOptionsFromSettings(). A value that is not a number falls back to its default,
 * while a port outside the valid range throws.
 */
#include "server/api/ApiSettings.h"

#include "platform/config/ConfigError.h"

#include <gtest/gtest.h>

namespace {

using finshot::server::ApiOptionsFromSettings;
using platform::config::Settings;

Settings Make(std::string_view text, std::map<std::string, std::string> environment = {}) {
    // The map is captured by value because the lookup lives on inside the returned Settings, after
    // the parameter is gone.
    Settings settings([environment](const std::string& name) -> std::optional<std::string> {
        const auto it = environment.find(name);
        if (it == environment.end()) return std::nullopt;
        return it->second;
    });
    settings.Declare(finshot::server::ApiKeys());
    settings.LoadText(text, "test");
    return settings;
}

// The version code is only in the environment map, so the 9 shows that this source is read
// alongside the text.
TEST(ApiSettingsTest, DefaultsFileAndEnvironment) {
    const auto defaults = ApiOptionsFromSettings(Make(""));
    EXPECT_EQ(defaults.bindAddress, "127.0.0.1");
    EXPECT_EQ(defaults.port, 8082);
    EXPECT_EQ(defaults.version.state, 1);

    const auto options = ApiOptionsFromSettings(Make(
        "api.bind = 0.0.0.0\napi.port = 0\napi.workers = 8\napi.version.state = 2\n"
        "api.version.reason = Back at noon\napi.version.function = card,arena\napi.body_limit = zero\n",
        {{"FINSHOT_VERSION_CODE", "9"}}));
    EXPECT_EQ(options.bindAddress, "0.0.0.0");
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.workerThreads, 8u);
    EXPECT_EQ(options.version.state, 2);
    EXPECT_EQ(options.version.versionCode, 9);
    EXPECT_EQ(options.version.reason, "Back at noon");
    EXPECT_EQ(options.version.function, "card,arena");
    EXPECT_EQ(options.bodyLimit, defaults.bodyLimit);  // malformed: default kept
}

// 70000 is above the largest port, 65535, and -1 is below 0; port 0 itself is accepted in the test
// above.
TEST(ApiSettingsTest, PortOutOfRangeIsAConfigError) {
    EXPECT_THROW(ApiOptionsFromSettings(Make("api.port = 70000\n")), platform::config::ConfigError);
    EXPECT_THROW(ApiOptionsFromSettings(Make("api.port = -1\n")), platform::config::ConfigError);
}

}  // namespace

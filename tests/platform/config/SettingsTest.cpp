/*
 * Exercises the layered settings store: a declared default is overridden by loaded text, that by a
 * non-empty environment variable, and that by an explicit Set. Tests other than the last hand
 * Settings a lookup function, so their results do not depend on the shell that runs them. Text
 * goes in through LoadText or LoadFile and comes back through the typed getters, Find and
 * Describe. Two tests also hold a log capture, to check what reaches the log and what must stay
 * out of it.
 */
#include "platform/config/Settings.h"

#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

using platform::config::Key;
using platform::config::Settings;

namespace {

// An environment kept in a map, which a test can change while a Settings object is using it.
struct FakeEnvironment {
    std::map<std::string, std::string> values;
    // The returned function captures this, so the FakeEnvironment has to outlive the Settings that
    // holds it. Declared first in a test, it is destroyed last.
    Settings::Environment Lookup() {
        return [this](const std::string& name) -> std::optional<std::string> {
            auto it = values.find(name);
            // A missing name gives nullopt and a name set to nothing gives an empty string, so
            // Settings sees the two cases apart.
            if (it == values.end()) return std::nullopt;
            return it->second;
        };
    }
};

// The fourth value marks a secret: it is true for cipher.key, whose value Describe then prints as
// <secret>.
const Key kKeys[] = {
    {"server.host", "FINSHOT_HOST", "127.0.0.1", false, "the host"},
    {"server.port", "", "8082", false, "the port"},
    {"cipher.key", "FINSHOT_CIPHER_KEY", "built-in-key", true, "the key"},
};

}  // namespace

TEST(Settings, LayersOverrideEachOtherInOrder) {
    FakeEnvironment env;
    Settings settings(env.Lookup());
    settings.Declare(kKeys);

    EXPECT_EQ(settings.GetString("server.host"), "127.0.0.1");  // declared default

    settings.LoadText("server.host = files.example\n", "test");
    EXPECT_EQ(settings.GetString("server.host"), "files.example");

    env.values["FINSHOT_HOST"] = "";  // set but empty counts as unset
    EXPECT_EQ(settings.GetString("server.host"), "files.example");
    // The map changes after Settings was built and already read, yet the next get sees the new
    // value, so a lookup result must not be cached.
    env.values["FINSHOT_HOST"] = "env.example";
    EXPECT_EQ(settings.GetString("server.host"), "env.example");

    // The environment variable still holds env.example here, and Set wins over it.
    settings.Set("server.host", "cli.example");
    EXPECT_EQ(settings.GetString("server.host"), "cli.example");

    // A key without a declaration or value falls back to the getter's default.
    EXPECT_EQ(settings.GetString("nothing.here", "fallback"), "fallback");
    // The fallback passed to the getter above was not stored: the key still has no value.
    EXPECT_FALSE(settings.Find("nothing.here"));
}

TEST(Settings, FileGrammar) {
    FakeEnvironment env;
    Settings settings(env.Lookup());
    // Covers a byte order mark, CRLF and LF endings, a blank line, an indented comment and a last
    // line without a newline.
    settings.LoadText(
        "\xEF\xBB\xBF# leading comment\r\n"
        "\n"
        "   # indented comment\n"
        "a.b = plain\r\n"
        "padded.value=   spaced out   \n"
        "base64 = QUJD+/==\n"
        "colour = #ff0000 # not a comment\n"
        "empty =\n"
        "last.line=no newline",
        "test");
    EXPECT_EQ(settings.GetString("a.b"), "plain");
    EXPECT_EQ(settings.GetString("padded.value"), "spaced out");
    // The first equals sign splits the line and later ones belong to the value, so base64 padding
    // survives.
    EXPECT_EQ(settings.GetString("base64"), "QUJD+/==");
    EXPECT_EQ(settings.GetString("colour"), "#ff0000 # not a comment");
    // An empty value is found, unlike a missing key. The ASSERT guards the dereference on the next
    // line.
    ASSERT_TRUE(settings.Find("empty"));
    EXPECT_EQ(*settings.Find("empty"), "");
    EXPECT_EQ(settings.GetString("last.line"), "no newline");
}

TEST(Settings, MalformedLinesAreReportedByNumberAndSkippedWithoutTheirText) {
    finshot::log::Capture capture;
    Settings settings([](const std::string&) { return std::nullopt; });
    settings.LoadText(
        "good = 1\n"
        "cipher.key Hq7vRt2LmW9xKc4NpB6sJd8FgT3yZa5E\n"
        "bad key = secretvalue\n"
        "= orphan\n"
        "after = 2\n",
        "server.conf");
    EXPECT_EQ(settings.GetInt("good"), 1);
    EXPECT_EQ(settings.GetInt("after"), 2);
    EXPECT_FALSE(settings.Find("bad key"));
    EXPECT_TRUE(capture.Contains("server.conf line 2"));
    EXPECT_TRUE(capture.Contains("server.conf line 3"));
    EXPECT_TRUE(capture.Contains("server.conf line 4"));
    EXPECT_FALSE(capture.Contains("line 1:"));
    EXPECT_FALSE(capture.Contains("Hq7vRt2L"));
    EXPECT_FALSE(capture.Contains("secretvalue"));
}

TEST(Settings, TypedGetters) {
    Settings settings([](const std::string&) { return std::nullopt; });
    settings.LoadText(
        "i.plain = 42\n i.neg = -7\n i.plus = +9\n i.bad = 12abc\n i.huge = 99999999999999999999\n"
        "b.t = yes\n b.f = Off\n b.one = 1\n b.bad = maybe\n",
        "test");
    // The default of 5 differs from the stored numbers, so a result of 5 means that the getter
    // fell back.
    EXPECT_EQ(settings.GetInt("i.plain", 5), 42);
    EXPECT_EQ(settings.GetInt("i.neg", 5), -7);
    EXPECT_EQ(settings.GetInt("i.plus", 5), 9);
    // Trailing letters reject the whole value; it is not read as 12.
    EXPECT_EQ(settings.GetInt("i.bad", 5), 5);
    // Twenty nines do not fit in 64 bits, and the getter falls back instead of wrapping or
    // clamping.
    EXPECT_EQ(settings.GetInt("i.huge", 5), 5);
    EXPECT_EQ(settings.GetInt("i.missing", 5), 5);
    EXPECT_TRUE(settings.GetBool("b.t"));
    // The default is the opposite of the expected result, so Off must have been understood despite
    // its capital.
    EXPECT_FALSE(settings.GetBool("b.f", true));
    EXPECT_TRUE(settings.GetBool("b.one"));
    EXPECT_TRUE(settings.GetBool("b.bad", true));
    EXPECT_FALSE(settings.GetBool("b.missing"));
}

TEST(Settings, SecretValuesNeverReachTheLog) {
    finshot::log::Capture capture;
    FakeEnvironment env;
    env.values["FINSHOT_CIPHER_KEY"] = "env-secret-value";
    Settings settings(env.Lookup());
    settings.Declare(kKeys);
    // cipher.key now has a value in both the file and the environment, and undeclared.token has no
    // declaration that could mark it as secret.
    settings.LoadText("cipher.key = file-secret-value\nundeclared.token = loose-value\nserver.port = eighty\n", "t");

    EXPECT_TRUE(settings.IsSecret("cipher.key"));
    EXPECT_EQ(settings.GetInt("cipher.key", 3), 3);  // logs a warning about the key
    EXPECT_EQ(settings.GetInt("undeclared.token", 3), 3);
    EXPECT_EQ(settings.GetInt("server.port", 3), 3);

    std::string described;
    for (const auto& line : settings.Describe()) described += line + "\n";
    // The environment beats the file here, so Describe names the variable as the source while
    // hiding the value.
    EXPECT_NE(described.find("cipher.key = <secret> (environment FINSHOT_CIPHER_KEY)"), std::string::npos) << described;
    EXPECT_NE(described.find("server.port = \"eighty\" (file)"), std::string::npos) << described;
    EXPECT_NE(described.find("server.host = \"127.0.0.1\" (default)"), std::string::npos) << described;
    // An undeclared key is listed by name, but the loop below requires its value to be absent.
    EXPECT_NE(described.find("undeclared.token"), std::string::npos) << described;

    for (const auto& text : {"env-secret-value", "file-secret-value", "loose-value"}) {
        EXPECT_FALSE(capture.Contains(text)) << text;
        EXPECT_EQ(described.find(text), std::string::npos) << text;
    }
    // Shows that the capture was recording, without which the absence checks above would prove
    // nothing.
    EXPECT_TRUE(capture.Contains("cipher.key is not an integer"));
}

TEST(Settings, FilesOnDisk) {
    // The process id keeps test runs that overlap in separate folders.
    const auto dir = std::filesystem::temp_directory_path() / ("finshot-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Settings settings([](const std::string&) { return std::nullopt; });
    settings.Declare(Key{"server.port", "", "8082", false, "the port"});

    EXPECT_FALSE(settings.LoadFile(dir / "absent.conf"));
    EXPECT_EQ(settings.GetInt("server.port"), 8082);
    EXPECT_FALSE(settings.LoadFile(dir));  // a folder is not a settings file

    {
        // The enclosing block destroys the stream, which flushes and closes the file before
        // LoadFile reads it.
        std::ofstream out(dir / "finshot.conf");
        out << "server.port = 9000\n";
    }
    EXPECT_TRUE(settings.LoadFile(dir / "finshot.conf"));
    EXPECT_EQ(settings.GetInt("server.port"), 9000);
    std::filesystem::remove_all(dir);
}

TEST(Settings, ProcessEnvironmentIsTheDefaultSource) {
    ::setenv("FINSHOT_TEST_SETTING_PROBE", "from-process", 1);
    // Built without a lookup function, so it reads the variable set on the process just above.
    Settings settings;
    settings.Declare(Key{"probe", "FINSHOT_TEST_SETTING_PROBE", "default", false, "a probe"});
    EXPECT_EQ(settings.GetString("probe"), "from-process");
    ::unsetenv("FINSHOT_TEST_SETTING_PROBE");
    // With the variable gone the default returns, so the process environment is read again for
    // this get.
    EXPECT_EQ(settings.GetString("probe"), "default");
}

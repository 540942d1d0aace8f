/*
 * Checks StoredSettings against real files in a temporary folder. Setters and deletes change
 * memory only, Save writes the file and Reload goes back to it, so the tests open a second
 * StoredSettings on the same path to see what has reached the disk. The rest is about damage: a
 * missing, cut-off or foreign file must load as empty, and a failed or interrupted save must leave
 * the previous settings readable. The names next to the real file, .tmp. with the process id and
 * .corrupt, are part of what is tested.
 */
#include "engine/settings/StoredSettings.h"

#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using engine::StoredSettings;
namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
protected:
    // The process id and the test's name give each test its own folder, and clearing it first
    // removes what an earlier run may have left. The nested folder is not created here, so Save
    // has to make it.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("finshot-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = dir / "nested" / "settings.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads the bytes unchanged, so texts can be compared exactly. A file that cannot be opened
    // gives an empty string.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The stream is a temporary that closes at the end of its statement, so the text is in the
    // file when this returns.
    static void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    fs::path dir, file;
};

TEST_F(Settings, ValuesRoundTripThroughTheFileWithTheirTypes) {
    {
        // The block ends this object's life, so the values read below can only come from the file.
        StoredSettings s(file);
        // The quotes test escaping, and the last two bytes are one UTF-8 character.
        s.SetString("deviceid", "abc \"quoted\" \xc3\xa9");
        s.SetInt("count", -42);
        s.SetFloat("musicVol", -80.0f);
        // 0.1 has no exact binary form, so the file must hold enough digits to give back the very
        // same float.
        s.SetFloat("odd", 0.1f);
        ASSERT_TRUE(s.Save());  // creates the missing folders
    }
    StoredSettings s(file);
    EXPECT_EQ(s.GetString("deviceid"), "abc \"quoted\" \xc3\xa9");
    EXPECT_EQ(s.GetInt("count"), -42);
    EXPECT_EQ(s.GetFloat("musicVol"), -80.0f);
    EXPECT_EQ(s.GetFloat("odd"), 0.1f);  // exact, not just close
    // Another type reads as the default, as an absent key does.
    EXPECT_EQ(s.GetInt("musicVol", 7), 7);
    EXPECT_EQ(s.GetString("count", "none"), "none");
    EXPECT_EQ(s.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_TRUE(s.Has("odd"));
    EXPECT_FALSE(s.Has("missing"));
}

TEST_F(Settings, ChangesStayInMemoryUntilSavedAndDeleteRemoves) {
    StoredSettings s(file);
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    ASSERT_TRUE(s.Save());
    s.SetInt("a", 10);
    s.Delete("b");
    EXPECT_EQ(s.GetInt("a"), 10);
    EXPECT_FALSE(s.Has("b"));
    EXPECT_EQ(StoredSettings(file).GetInt("a"), 1);  // not saved yet
    // Reload drops the unsaved changes: a goes from 10 back to 1, and the deleted b returns.
    s.Reload();
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_EQ(s.GetInt("b"), 2);
    s.DeleteAll();
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(StoredSettings(file).Has("a"));
}

TEST_F(Settings, MissingFileIsEmptyWithALogLine) {
    // The capture has to exist before the settings are opened, or the log line would be missed.
    finshot::log::Capture capture;
    StoredSettings s(file);
    EXPECT_FALSE(s.Has("anything"));
    EXPECT_TRUE(capture.Contains("no file"));
}

TEST_F(Settings, CrashBeforeTheRenameLeavesTheOldSettings) {
    {
        StoredSettings s(file);
        s.SetString("deviceid", "old");
        ASSERT_TRUE(s.Save());
    }
    const std::string before = Read(file);
    // A crash mid-write leaves a partial temp file beside the real one.
    Write(fs::path(file.string() + ".tmp." + std::to_string(::getpid() + 1)), "{\"format\": 1, \"values\": {\"devi");
    // The partial file carries another process's id, so it is a mere leftover: loading must read
    // only the real file.
    StoredSettings s(file);
    EXPECT_EQ(s.GetString("deviceid"), "old");
    // The next save replaces the file whole.
    s.SetString("deviceid", "new");
    ASSERT_TRUE(s.Save());
    EXPECT_NE(Read(file), before);
    EXPECT_EQ(StoredSettings(file).GetString("deviceid"), "new");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp." + std::to_string(::getpid())));
}

TEST_F(Settings, TruncatedOrForeignFileLoadsEmptyAndIsKeptAside) {
    // In order: JSON cut off in the middle, plain text, an empty file, a value of unknown type,
    // and JSON of the wrong shape. Unlike a missing file, an empty one counts as unreadable.
    for (const std::string& text : {std::string("{\"format\": 1, \"values\": {\"a\": {\"type\": \"int\", \"va"),
                                   std::string("not json at all"), std::string(""),
                                   std::string("{\"format\": 1, \"values\": {\"a\": {\"type\": \"blob\", \"value\": 1}}}"),
                                   std::string("[1, 2]")}) {
        SCOPED_TRACE(text);
        Write(file, text);
        finshot::log::Capture capture;
        StoredSettings s(file);
        EXPECT_FALSE(s.Has("a"));
        EXPECT_TRUE(capture.Contains("unreadable"));
        // The rounds share one folder, so each new bad file must replace the copy kept from the
        // round before.
        EXPECT_EQ(Read(file.string() + ".corrupt"), text);
        s.SetInt("a", 3);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(StoredSettings(file).GetInt("a"), 3);
    }
}

TEST_F(Settings, FailedSaveKeepsThePreviousFile) {
    {
        StoredSettings s(file);
        s.SetInt("a", 1);
        ASSERT_TRUE(s.Save());
    }
    // A folder where the temp file would go makes the write fail before anything is replaced.
    fs::create_directories(file.string() + ".tmp." + std::to_string(::getpid()));
    StoredSettings s(file);
    s.SetInt("a", 2);
    finshot::log::Capture capture;
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(capture.Contains("cannot write"));
    EXPECT_EQ(StoredSettings(file).GetInt("a"), 1);
}

TEST_F(Settings, DefaultPathFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copies are taken because setenv may invalidate the pointers from getenv. The pointers
    // themselves are used later only to tell whether a variable was set.
    std::string saved = old ? old : "", savedHome = oldHome ? oldHome : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(StoredSettings::DefaultPath(), fs::path("/tmp/xdg-here/finshot/settings.json"));
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);  // the XDG rules ignore relative paths
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(StoredSettings::DefaultPath(), fs::path("/home/someone/.config/finshot/settings.json"));
    // A variable that was not set is removed again and not left empty, so later tests in this
    // process see the environment as it was.
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
}

TEST_F(Settings, SharedInstanceCanBePointedAtATestFile) {
    // This changes state for the whole process, so a test that needs the shared instance should
    // choose its file itself and not rely on an earlier test.
    StoredSettings::UseFile(file);
    StoredSettings::Shared().SetInt("k", 9);
    ASSERT_TRUE(StoredSettings::Shared().Save());
    EXPECT_EQ(StoredSettings(file).GetInt("k"), 9);
    EXPECT_EQ(StoredSettings::Shared().file(), file);
}

}  // namespace

/*
 * Checks which folder UserDataDir picks as the environment changes: XDG_DATA_HOME first, then
 * HOME, then the system's temporary directory. The variables belong to the whole process, so
 * guards put them back for the tests that follow.
 */
#include "platform/config/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Puts an environment variable back as it was when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // Copied into a string because a later setenv may invalidate the pointer from getenv. The
        // optional stays empty for an unset variable, which keeps it apart from one set to an
        // empty text.
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    void Set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDir, FollowsXdgThenHomeThenTheTempDirectory) {
    EnvGuard xdg("XDG_DATA_HOME");
    EnvGuard home("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        std::filesystem::path want;
    };
    const Case cases[] = {
        {"/data/x", "/home/u", "/data/x/finshot"},
        {"", "/home/u", "/home/u/.local/share/finshot"},  // an empty setting is no setting
        {nullptr, "/home/u", "/home/u/.local/share/finshot"},
        {nullptr, "", std::filesystem::temp_directory_path() / "finshot"},
    };
    for (const Case& c : cases) {
        xdg.Set(c.xdg);
        home.Set(c.home);
        // Streaming a null char pointer is undefined, so an unset xdg is printed as a word; home
        // is never null in the table.
        EXPECT_EQ(platform::config::UserDataDir(), c.want) << (c.xdg ? c.xdg : "(unset)") << " " << c.home;
    }
}

}  // namespace

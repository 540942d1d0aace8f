// The database and the folders made for it are the owner's alone, whatever the umask.
#include "StoreFixture.h"

#include <sys/stat.h>

#include <fstream>

namespace finshot::server::test {
namespace {

namespace fs = std::filesystem;

unsigned Mode(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Drops the file type bits, leaving the permissions to compare with plain octal values.
    return st.st_mode & 0777;
}

TEST_F(StoreTest, DatabaseAndTheFoldersMadeForItAreForTheOwnerOnly) {
    // With this mask a file created the usual way would be readable by others, so 0600 below
    // cannot come from the umask. The mask belongs to the whole process and is put back
    // afterwards.
    const mode_t previous = ::umask(0022);
    const fs::path file = fs::path(Path()).parent_path() / "data" / "finshot" / "server.db";
    auto options = Options();
    options.path = file.string();
    auto& store = Open(options);
    ASSERT_TRUE(store.Register("owneronly", "secret-1"));
    ::umask(previous);

    EXPECT_EQ(Mode(file), 0600u);
    // Checked while the store is open, since SQLite normally removes the log when the last
    // connection closes.
    EXPECT_EQ(Mode(file.string() + "-wal"), 0600u);
    EXPECT_EQ(Mode(file.parent_path()), 0700u);
    EXPECT_EQ(Mode(file.parent_path().parent_path()), 0700u);
    EXPECT_EQ(Mode(dir_), 0755u & ~0022u) << "a folder that was there keeps its mode";
}

TEST_F(StoreTest, AnExistingDatabaseKeepsItsMode) {
    { std::ofstream(Path()).flush(); }
    // Group read is the telling bit: a database the store creates itself would not have it.
    fs::permissions(Path(), fs::perms(0640), fs::perm_options::replace);
    ASSERT_TRUE(Open().Register("keepsmode", "secret-1"));
    EXPECT_EQ(Mode(Path()), 0640u);
}

using DeviceAccountTest = StoresTest;

TEST_P(DeviceAccountTest, HasDeviceAccountSaysWhetherASignInWouldCreateOne) {
    auto& store = Open();
    const std::string device = "3f786850e387550fdab836ed7e6dc881de23001b";
    EXPECT_FALSE(*store.HasDeviceAccount(device));
    ASSERT_TRUE(store.SignInDevice(device));
    EXPECT_TRUE(*store.HasDeviceAccount(device));
    EXPECT_FALSE(*store.HasDeviceAccount("89e6c98d92887913cadf06b2adb97f26cde4849b"));
    // An empty id simply has no account here, whereas SignInDevice refuses it with an error.
    EXPECT_FALSE(*store.HasDeviceAccount(""));
}

FINSHOT_ON_BOTH_STORES(DeviceAccountTest);

}  // namespace
}  // namespace finshot::server::test

/*
 * Prepares the place for a database file by making its missing folders and an empty file with
 * owner-only modes before SQLite opens it.
 */
#include "server/store/OwnerOnlyFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace finshot::server::files {

void CreateOwnerOnly(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty() || path == ":memory:" || path.starts_with("file:")) return;
    const fs::path file(path);

    std::vector<fs::path> missing;
    // Collects from the inside out: for /a/b/c/db with only /a present, the list is /a/b/c, then
    // /a/b. The loop below runs it backwards, so a parent exists before its child.
    for (fs::path dir = file.parent_path(); !dir.empty() && !fs::exists(dir); dir = dir.parent_path()) {
        missing.push_back(dir);
        if (dir == dir.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // create_directory gives false when the folder exists by now, and then its mode is left
        // alone.
        if (fs::create_directory(*it)) fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace);
    }

    // SQLite gives its journal and WAL files the mode of the database file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw fs::filesystem_error("cannot create", file, std::error_code(errno, std::generic_category()));
    ::close(fd);
}

}  // namespace finshot::server::files

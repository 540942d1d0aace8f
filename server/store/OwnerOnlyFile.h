#pragma once
#include <string>

namespace finshot::server::files {

// Creates the missing folders up to `path` (0700) and the file itself when missing (0600),
// so that a database the server makes is never readable by other local users. What exists
// keeps its mode. ":memory:" and "file:" names are left to SQLite. Throws
// std::filesystem::filesystem_error.
void CreateOwnerOnly(const std::string& path);

}  // namespace finshot::server::files

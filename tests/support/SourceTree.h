#pragma once
// Where the source tree is: ctest sets FINSHOT_SOURCE_DIR; __FILE__ may be relative when the
// compiler runs through ccache, so it is only the fallback of a test run by hand.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace finshot::test {

inline std::filesystem::path SourceTree() {
    if (const char* src = std::getenv("FINSHOT_SOURCE_DIR")) return src;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::filesystem::path ServerData() { return SourceTree() / "server" / "data"; }

// A shipped data file's text; empty when it cannot be read.
inline std::string ServerDataText(const std::string& file) {
    std::ifstream in(ServerData() / file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace finshot::test

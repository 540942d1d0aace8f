#pragma once
// Where the source tree is: ctest sets FINSHOT_SOURCE_DIR; __FILE__ may be relative when the
// compiler runs through ccache, so it is only the fallback of a test run by hand.
#include <cstdlib>
#include <filesystem>

namespace finshot::test {

inline std::filesystem::path SourceTree() {
    if (const char* src = std::getenv("FINSHOT_SOURCE_DIR")) return src;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::filesystem::path ServerData() { return SourceTree() / "server" / "data"; }

}  // namespace finshot::test

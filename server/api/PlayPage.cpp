/*
 * Serves the browser build from one flat folder, plus a config.json made up on the spot with the
 * WebSocket port. Answer tries its cases in a fixed order, from redirect and prefix through
 * config, name and build checks to the file itself, and the first that applies decides. Only the
 * folder and port are held; files are read from disk on each request.
 */
#include "server/api/PlayPage.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace finshot::server {

namespace fs = std::filesystem;

namespace {

// The match is case-sensitive, so ".JS" falls through to the general binary type. Browsers compile
// WebAssembly while it streams in only when it is sent as application/wasm.
const char* ContentType(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".wasm") return "application/wasm";
    if (ext == ".json") return "application/json";
    if (ext == ".png") return "image/png";
    if (ext == ".css") return "text/css; charset=utf-8";
    return "application/octet-stream";
}

// A name of the web root's own: letters, digits, '-', '_' and inner dots only.
bool PlainName(std::string_view name) {
    // The character test below refuses slashes, so a name cannot start another folder level or be
    // an absolute path, which would replace the root when joined to it.
    if (name.empty() || name.front() == '.' || name.back() == '.' || name.size() > 128) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
            return false;
    // "a..b" passes the character test and is refused only here.
    return name.find("..") == std::string_view::npos;
}

const char* kMissing =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Finshot</title></head><body>"
    "<h1>The browser build is not here</h1><p>This server has no web build to serve. Build it with "
    "<code>scripts/web</code>, or point the setting <code>web.root</code> (FINSHOT_WEB_ROOT) at its "
    "<code>play</code> folder.</p></body></html>\n";

}  // namespace

PlayPage::PlayPage(fs::path root, std::uint16_t wsPort) : root_(std::move(root)), wsPort_(wsPort) {}

bool PlayPage::Present() const {
    std::error_code ec;
    // Without the empty test, an unset root would look for index.html in the working directory.
    // The error_code overload returns false on a failed lookup where the other would throw.
    return !root_.empty() && fs::is_regular_file(root_ / "index.html", ec);
}

std::optional<HttpAnswer> PlayPage::Answer(std::string_view path) const {
    // Compares with "/play", the path less its last slash. The redirect matters because relative
    // links in the page resolve against the folder "/play/".
    if (path == kPlayPath.substr(0, kPlayPath.size() - 1)) {
        HttpAnswer moved{301, "Moved to /play/\n"};
        moved.location = std::string(kPlayPath);
        return moved;
    }
    if (path.substr(0, kPlayPath.size()) != kPlayPath) return std::nullopt;
    std::string_view rest = path.substr(kPlayPath.size());
    if (rest.empty()) rest = "index.html";
    // Answered before the disk is looked at, so it works without a web build, and a real
    // config.json in the root is never sent. Port 9000 gives {"wsPort":9000}.
    if (rest == "config.json") {
        HttpAnswer config{200, "{\"wsPort\":" + std::to_string(wsPort_) + "}\n", "application/json"};
        config.noCache = true;
        return config;
    }
    // One plain name: the web root has no folders of its own.
    if (!PlainName(rest)) return HttpAnswer{404, "Not found\n"};
    if (!Present()) return HttpAnswer{404, kMissing, "text/html; charset=utf-8"};
    const fs::path file = root_ / std::string(rest);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return HttpAnswer{404, "Not found\n"};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    // This catches a file that was found but cannot be opened. An empty file sets the fail bit on
    // body, not on in, and is still answered with 200.
    if (!in) return HttpAnswer{500, "Cannot read " + std::string(rest) + "\n"};
    HttpAnswer answer{200, std::move(body).str(), ContentType(file)};
    // A rebuilt page is taken at once; the browser still asks whether it changed.
    answer.noCache = true;
    return answer;
}

fs::path PlayPage::FindBesideBinary() {
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec) return {};
    // Tries the binary's folder and up to three parents: for /src/build/bin/app that is
    // /src/build/bin, /src/build, /src and /. The root is its own parent, which ends the walk
    // early.
    for (int up = 0; up < 4 && !dir.empty(); ++up) {
        const fs::path candidate = dir / "build-web" / "play";
        if (fs::is_directory(candidate, ec)) return candidate;
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

}  // namespace finshot::server

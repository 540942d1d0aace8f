#pragma once
// The browser build's files at /play/ on the API's port, so the page and the API share one
// origin. Files come from one folder (the web root) and nothing outside it: a request path is
// taken apart into plain names, and "..", hidden names and anything odd are refused. The page
// asks /play/config.json where the game server's WebSocket port is.
#include "server/api/HttpAnswer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace finshot::server {

inline constexpr std::string_view kPlayPath = "/play/";

class PlayPage {
public:
    PlayPage(std::filesystem::path root, std::uint16_t wsPort);

    // The answer for a GET of `path` (no query) under /play/ ("/play" goes to "/play/"); none
    // for any other path.
    std::optional<HttpAnswer> Answer(std::string_view path) const;

    // Whether the web build is there (its index.html).
    bool Present() const;
    const std::filesystem::path& Root() const { return root_; }

    // The web root next to the build the running binary belongs to: the first
    // "build-web/play" found going up from the binary's folder; empty when there is none.
    static std::filesystem::path FindBesideBinary();

private:
    std::filesystem::path root_;
    std::uint16_t wsPort_;
};

}  // namespace finshot::server

#pragma once
// The pictures the server hands out over HTTP (avatar choices, news pictures): every PNG
// and JPEG under the data folder's "pictures" folder, read once at start-up. They are
// found by their path from the server's root ("/pictures/avatars/camap.png"), so a request
// can only ever name a file that was loaded.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace finshot::server {

struct Picture {
    std::string bytes;
    std::string contentType;  // "image/png" or "image/jpeg"
};

class PictureSet {
public:
    static constexpr std::string_view kRoot = "/pictures/";
    static constexpr std::size_t kMaxBytes = 2u << 20;  // per picture

    // Reads folder (missing: no pictures); throws CatalogueError on a file that is not a
    // picture of its kind or is too large.
    static PictureSet Load(const std::filesystem::path& folder);

    // The picture at a request path, or null.
    const Picture* Find(std::string_view path) const;
    std::size_t size() const { return pictures_.size(); }

private:
    std::map<std::string, Picture, std::less<>> pictures_;
};

}  // namespace finshot::server

/*
 * Loads the picture files under a folder into memory and looks them up by request path. Load
 * checks a file's extension, size and first bytes before adding it; another extension is skipped,
 * while a wrong size or content ends the load with a CatalogueError. Find then answers from memory
 * without touching the disk.
 */
#include "server/data/Pictures.h"

#include "server/data/CatalogueSet.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace finshot::server {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    // tolower is undefined for most negative values, so the bytes go through unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

PictureSet PictureSet::Load(const fs::path& folder) {
    PictureSet set;
    std::error_code ec;
    // With the error code a missing folder gives false instead of an exception, and the set stays
    // empty.
    if (!fs::is_directory(folder, ec)) return set;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = Lower(entry.path().extension().string());
        const bool png = ext == ".png";
        const bool jpeg = ext == ".jpg" || ext == ".jpeg";
        if (!png && !jpeg) continue;
        const std::string name = entry.path().string();
        if (entry.file_size() > kMaxBytes) throw CatalogueError(name, "larger than " + std::to_string(kMaxBytes) + " bytes");
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        Picture picture{bytes.str(), png ? "image/png" : "image/jpeg"};
        const std::string_view b = picture.bytes;
        const bool looksRight = png ? b.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))
                                    : b.size() > 3 && b.starts_with(std::string_view("\xFF\xD8\xFF", 3));
        if (!looksRight) throw CatalogueError(name, "is not the picture its name says");
        // generic_string gives forward slashes on every platform, so avatars/camap.png gets the
        // key /pictures/avatars/camap.png, in the file's own letter case.
        std::string path = std::string(kRoot) + fs::relative(entry.path(), folder).generic_string();
        set.pictures_.emplace(std::move(path), std::move(picture));
    }
    return set;
}

const Picture* PictureSet::Find(std::string_view path) const {
    auto it = pictures_.find(path);
    return it == pictures_.end() ? nullptr : &it->second;
}

}  // namespace finshot::server

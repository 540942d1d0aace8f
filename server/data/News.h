#pragma once
// News and events (news.json in the data folder): what the lobby's news panel lists after
// sign-in. Each entry shows between its start and end (UTC, "YYYY-MM-DDTHH:MM:SSZ"; either
// may be left out); its picture is one the server serves.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace finshot::server {

class PictureSet;

struct NewsItem {
    std::string title;
    std::string content;
    std::string linkimage;  // "/pictures/..." or empty
    std::int64_t start = std::numeric_limits<std::int64_t>::min();
    std::int64_t end = std::numeric_limits<std::int64_t>::max();

    bool ShownAt(std::int64_t unixSeconds) const { return start <= unixSeconds && unixSeconds < end; }
};

// Throws CatalogueError on a missing or broken file, a bad time, or a picture not in pictures.
std::vector<NewsItem> LoadNews(const std::filesystem::path& dir, const PictureSet& pictures);

// The entries shown at that moment, as the JSON array text the client reads.
std::string NewsJson(const std::vector<NewsItem>& news, std::int64_t unixSeconds);

}  // namespace finshot::server

/*
 * Reads the news entries from news.json and later turns the ones on show at a given moment into
 * JSON text for the client. Loading stops at the first faulty entry with a CatalogueError, so a
 * returned list holds only entries that passed the checks. The pictures must be loaded first,
 * because image paths are looked up among them.
 */
#include "server/data/News.h"

#include "server/data/CatalogueSet.h"
#include "server/data/Pictures.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace finshot::server {

namespace {

using Json = nlohmann::json;

// "YYYY-MM-DDTHH:MM:SSZ" as unix seconds; false when it is not that.
bool ParseUtc(const std::string& text, std::int64_t& out) {
    int y, mo, d, h, mi, s;
    char tail = 0;
    // The length check refuses text after the Z, which sscanf would leave unread. Seven
    // conversions mean that all six numbers and the tail were set.
    if (text.size() != 20 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 7 ||
        tail != 'Z')
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
    std::tm tm{};
    // A tm counts years from 1900 and months from 0, so 2024-03-05 becomes 124, 2 and 5.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC; mktime would shift them by the server's own time zone.
    out = static_cast<std::int64_t>(timegm(&tm));
    return true;
}

}  // namespace

std::vector<NewsItem> LoadNews(const std::filesystem::path& dir, const PictureSet& pictures) {
    const std::string name = (dir / "news.json").string();
    std::ifstream in(name, std::ios::binary);
    if (!in) throw CatalogueError(name, "missing");
    std::ostringstream text;
    text << in.rdbuf();
    Json doc;
    try {
        doc = Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        throw CatalogueError(name, std::string("not JSON: ") + e.what());
    }
    const auto list = doc.is_object() ? doc.find("list") : doc.end();
    if (list == doc.end() || !list->is_array()) throw CatalogueError(name, "no array \"list\"");
    std::vector<NewsItem> news;
    for (const Json& row : *list) {
        if (!row.is_object()) throw CatalogueError(name, "an entry is not an object");
        // A missing key and an empty string count as the same: an error if required, otherwise an
        // empty result.
        auto text = [&](const char* key, bool required) {
            auto it = row.find(key);
            if (it == row.end() || (it->is_string() && it->get_ref<const std::string&>().empty())) {
                if (required) throw CatalogueError(name, std::string("an entry has no \"") + key + "\"");
                return std::string();
            }
            if (!it->is_string()) throw CatalogueError(name, std::string("\"") + key + "\" is not a text");
            return it->get<std::string>();
        };
        NewsItem item;
        item.title = text("title", true);
        item.content = text("content", true);
        item.linkimage = text("linkimage", false);
        if (!item.linkimage.empty() && !pictures.Find(item.linkimage))
            throw CatalogueError(name, "\"" + item.title + "\": no picture " + item.linkimage + " in the pictures folder");
        // An absent time leaves the field at its NewsItem default, the lowest or highest value, so
        // that side stays open.
        for (auto [key, field] : {std::pair{"start", &item.start}, std::pair{"end", &item.end}}) {
            const std::string when = text(key, false);
            if (!when.empty() && !ParseUtc(when, *field))
                throw CatalogueError(name, "\"" + item.title + "\": " + key + " \"" + when + "\" is not YYYY-MM-DDTHH:MM:SSZ");
        }
        // Equal times fail too: ShownAt excludes the end, so the entry could never show.
        if (item.end <= item.start) throw CatalogueError(name, "\"" + item.title + "\" ends before it starts");
        news.push_back(std::move(item));
    }
    return news;
}

std::string NewsJson(const std::vector<NewsItem>& news, std::int64_t unixSeconds) {
    // Starting from an array makes an empty result "[]" instead of "null".
    Json list = Json::array();
    for (const NewsItem& item : news)
        if (item.ShownAt(unixSeconds))
            list.push_back(Json{{"title", item.title}, {"content", item.content}, {"linkimage", item.linkimage}});
    return list.dump();
}

}  // namespace finshot::server

// News and pictures of the data folder: what loads, what is refused, what is shown when.
#include "server/data/CatalogueSet.h"
#include "server/data/News.h"
#include "server/data/Pictures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace finshot::server;
namespace fs = std::filesystem;

namespace {

// Builds a small data folder under the temporary directory and runs the real loaders over it. Each
// fixture test starts from an emptied folder holding one picture; Load then writes news.json,
// reads the pictures and passes that set to LoadNews, because an entry that names a picture
// outside the set is refused. The last test does without the fixture and checks the default data
// folder instead.
class NewsData : public ::testing::Test {
protected:
    NewsData() : dir(fs::temp_directory_path() / ("finshot-news-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir / "pictures" / "news");
        // Only the first eight bytes are a PNG signature and the rest is no image, so the tests
        // here rely on a loader that accepts a picture without decoding it.
        Write("pictures/news/a.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
    }
    ~NewsData() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
    std::vector<NewsItem> Load(const std::string& json) {
        Write("news.json", json);
        return LoadNews(dir, PictureSet::Load(dir / "pictures"));
    }
    fs::path dir;
};

TEST_F(NewsData, EntriesShowBetweenTheirStartAndEnd) {
    const auto news = Load(R"({"list":[
        {"title":"Always","content":"x"},
        {"title":"December","content":"y","linkimage":"/pictures/news/a.png",
         "start":"2026-12-01T00:00:00Z","end":"2027-01-01T00:00:00Z"}]})");
    ASSERT_EQ(news.size(), 2u);
    const std::int64_t dec24 = 1'798'070'400;  // 2026-12-24T00:00:00Z
    auto shown = [&](std::int64_t at) { return nlohmann::json::parse(NewsJson(news, at)).size(); };
    EXPECT_EQ(shown(dec24), 2u);
    // The start belongs to the span and the end does not: 1796083200 shows 2 entries, one second
    // less shows 1, and 1798761600 shows 1 again. The one left is the entry without dates.
    EXPECT_EQ(shown(1'796'083'200 - 1), 1u);  // a second before December
    EXPECT_EQ(shown(1'796'083'200), 2u);
    EXPECT_EQ(shown(1'798'761'600), 1u);      // the first second of January is past the end
    EXPECT_EQ(nlohmann::json::parse(NewsJson(news, dec24))[1]["linkimage"], "/pictures/news/a.png");
}

TEST_F(NewsData, ABrokenFileStopsTheLoadNamingWhy) {
    for (const char* bad : {
             R"({"list":[{"title":"No text"}]})",
             R"({"list":[{"title":"T","content":"c","linkimage":"/pictures/news/missing.png"}]})",
             R"({"list":[{"title":"T","content":"c","start":"24/12/2026"}]})",
             R"({"list":[{"title":"T","content":"c","start":"2026-12-02T00:00:00Z","end":"2026-12-01T00:00:00Z"}]})",
             R"({"list":"none"})",
             R"(not json)",
         }) {
        EXPECT_THROW(Load(bad), CatalogueError) << bad;
    }
    // A file that says it is a PNG and is not one stops the picture set.
    Write("pictures/news/b.png", "<html>");
    // The bad picture comes after the loop because Load reads the same folder: written earlier, it
    // would make every case throw, whatever its news.json held.
    EXPECT_THROW(PictureSet::Load(dir / "pictures"), CatalogueError);
}

TEST(ShippedPictures, EveryAvatarChoiceAndNewsPictureIsServed) {
    const auto set = CatalogueSet::Load(CatalogueSet::DefaultDir());
    for (const auto& kind : {"camap", "cahe", "bachtuoc", "saobien", "cavoi", "casau"}) {
        const Picture* p = set->Pictures().Find(std::string("/pictures/avatars/") + kind + ".png");
        ASSERT_NE(p, nullptr) << kind;
        EXPECT_EQ(p->contentType, "image/png");
    }
    for (const auto& item : set->News()) {
        // An empty linkimage is an entry without a picture, so there is nothing to find.
        if (!item.linkimage.empty()) {
            EXPECT_NE(set->Pictures().Find(item.linkimage), nullptr) << item.linkimage;
        }
    }
}

}  // namespace

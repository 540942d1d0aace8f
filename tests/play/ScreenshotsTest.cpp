// scripts/screenshots, off-screen: the sign-in panel, the lobby, a coin room, a running arena
// match and its result panel come out as pictures with something drawn in them, each
// showing a different screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // RGBA
};

Picture Load(const fs::path& file) {
    Picture p;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
    if (!loaded) return p;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) return p;
    p.width = rgba->w;
    p.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
        p.pixels.insert(p.pixels.end(), row, row + rgba->w);
    }
    return p;
}

double ShareDiffering(const Picture& a, const Picture& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i];
    return static_cast<double>(differ) / a.pixels.size();
}

TEST(Screenshots, SignInLobbyRoomAndArenaArePicturesOfDifferentScreens) {
    const fs::path out = fs::temp_directory_path() / ("finshot-shots-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = std::string("FINSHOT_BIN='") + FINSHOT_CLI + "' '" + FINSHOT_SCREENSHOTS + "' '" +
                                out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<Picture> shots;
    for (const char* name : {"signin", "lobby", "coin-room", "skill-room", "arena-match", "arena-result", "news", "shop",
                             "purchase-dialog", "giftcode", "ad-countdown"}) {
        const fs::path file = out / (std::string(name) + ".png");
        ASSERT_TRUE(fs::exists(file)) << file;
        Picture p = Load(file);
        ASSERT_EQ(p.width, 1280) << name;
        ASSERT_EQ(p.height, 720) << name;
        const std::set<std::uint32_t> colours(p.pixels.begin(), p.pixels.end());
        EXPECT_GT(colours.size(), 1u) << name << " is one flat colour";
        shots.push_back(std::move(p));
    }
    // A run that never left the sign-in panel would give the same picture three times.
    EXPECT_GT(ShareDiffering(shots[0], shots[1]), 0.2) << "sign-in panel and lobby";
    EXPECT_GT(ShareDiffering(shots[1], shots[2]), 0.2) << "lobby and coin room";
    // The lock's bolt is light blue of a shade the plain room hardly has. The band is kept
    // tight around the bolt's drawn colour: a wider one also takes in the lit lock button and
    // pale fish of the plain room, enough to outweigh a short bolt to a fish near the gun.
    auto boltPixels = [](const Picture& p) {
        std::size_t n = 0;
        for (std::uint32_t px : p.pixels) {
            const unsigned r = px & 0xff, g = (px >> 8) & 0xff, b = (px >> 16) & 0xff;
            n += r >= 120 && r <= 150 && g >= 200 && g <= 225 && b >= 238;
        }
        return n;
    };
    // A fish picked close to the gun gives a bolt of some 150 pixels only.
    EXPECT_GT(boltPixels(shots[3]), boltPixels(shots[2]) + 80) << "the skill room shows the bolt";
    EXPECT_GT(ShareDiffering(shots[2], shots[4]), 0.2) << "coin room and arena match";
    EXPECT_GT(ShareDiffering(shots[4], shots[5]), 0.2) << "arena match and its result panel";
    // The news panel shows its entry's picture as downloaded and decoded: many colours where
    // the picture sits, not a flat box.
    EXPECT_GT(ShareDiffering(shots[1], shots[6]), 0.2) << "lobby and news panel";
    std::set<std::uint32_t> pictureColours;
    for (int y = 180; y < 360; ++y)
        for (int x = 580; x < 1100; ++x) pictureColours.insert(shots[6].pixels[static_cast<std::size_t>(y) * 1280 + x]);
    EXPECT_GT(pictureColours.size(), 200u) << "the news picture";
    // The shop's screens each cover the lobby with something of their own.
    for (std::size_t i = 7; i < shots.size(); ++i) EXPECT_GT(ShareDiffering(shots[1], shots[i]), 0.2) << i;
    EXPECT_GT(ShareDiffering(shots[7], shots[8]), 0.1) << "shop and its purchase dialog";
    fs::remove_all(out);
}

}  // namespace

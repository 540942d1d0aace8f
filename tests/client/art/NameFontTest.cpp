// The display-name rule promises only characters the name font draws; this holds it to it.
#include "model/profile/DisplayName.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(NameFont, EveryCharacterANameMayHoldHasAGlyphInTheGamesFonts) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
    if (const char* env = std::getenv("FINSHOT_FONT_DIR"); env && *env) dir = env;
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        TTF_Font* font = TTF_OpenFont((dir / file).c_str(), 24);
        ASSERT_NE(font, nullptr) << file << ": " << TTF_GetError();
        int drawable = 0;
        for (char32_t cp = 0; cp < 0x30000; ++cp) {
            if (!finshot::model::Drawable(cp)) continue;
            ++drawable;
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << file << " U+" << std::hex << static_cast<unsigned>(cp);
        }
        EXPECT_GT(drawable, 800);  // the rule is not empty by mistake
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

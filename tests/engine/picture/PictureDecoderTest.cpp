/*
 * Checks that encoded pictures decode to four-channel sprites and that bad input yields a reason.
 * The decoder returns a variant holding either a sprite or an error text, and the tests check
 * which one it holds before reading it. Test pictures are made in memory.
 */
#include "engine/picture/PictureDecoder.h"
#include "tests/support/PictureBytes.h"

#include <gtest/gtest.h>

using namespace finshot::test;

namespace {

// Channel c (0 red ... 3 alpha) of pixel (x, y).
int Channel(const engine::Sprite& s, int x, int y, int c) {
    // Pixels lie row by row with four bytes each: red of (50, 30) at width 64 is at (30 * 64 + 50)
    // * 4 = 7880. The cast makes the sum run in size_t.
    return (*s.rgba)[(static_cast<std::size_t>(y) * s.width + x) * 4 + c];
}

TEST(PictureDecoder, PngAndJpegBecomeSpritesWithTheirPixelsTopRowFirst) {
    for (PictureFormat format : {PictureFormat::Png, PictureFormat::Jpeg}) {
        SCOPED_TRACE(format == PictureFormat::Png ? "png" : "jpeg");
        const std::string bytes = PictureBytes(64, 40, format);
        auto decoded = engine::DecodePicture(bytes, "pic");
        // The streamed error text is evaluated only when the assertion fails. On success std::get
        // would throw, as the variant holds a sprite.
        ASSERT_TRUE(std::holds_alternative<engine::SpritePtr>(decoded)) << std::get<std::string>(decoded);
        const engine::Sprite& s = *std::get<engine::SpritePtr>(decoded);
        EXPECT_EQ(s.name, "pic");
        EXPECT_EQ(s.width, 64);
        EXPECT_EQ(s.height, 40);
        ASSERT_EQ(s.rgba->size(), 64u * 40 * 4);
        // JPEG is lossy: compare within a margin.
        EXPECT_NEAR(Channel(s, 2, 2, 0), 255, 12);  // red corner at the top left
        EXPECT_NEAR(Channel(s, 2, 2, 2), 0, 12);
        EXPECT_NEAR(Channel(s, 50, 30, 0), 0x20, 12);
        EXPECT_NEAR(Channel(s, 50, 30, 2), 0xc0, 12);
        EXPECT_EQ(Channel(s, 50, 30, 3), 255);
    }
}

TEST(PictureDecoder, WhatIsNotASanePictureGivesAReasonAndNoSprite) {
    const std::string png = PictureBytes(16, 16, PictureFormat::Png);
    std::string huge = png;  // a small file whose header claims 5000 x 5000
    // A PNG header keeps the width in bytes 16 to 19 and the height in bytes 20 to 23, high byte
    // first: 0x13 * 256 + 0x88 = 5000.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = static_cast<char>(0x88);
    huge[20] = 0, huge[21] = 0, huge[22] = 0x13, huge[23] = static_cast<char>(0x88);
    const std::string jpeg = PictureBytes(16, 16, PictureFormat::Jpeg);
    struct Case {
        const char* what;
        std::string bytes;
        engine::PictureLimits limits;
    } cases[] = {
        {"empty", "", {}},
        {"an error page", "<html>404 not found</html>", {}},
        {"a GIF", "GIF89a\x10\0\x10\0", {}},
        {"a PNG cut short", png.substr(0, png.size() / 2), {}},
        {"a PNG cut inside its header", png.substr(0, 20), {}},
        {"a JPEG cut short", jpeg.substr(0, jpeg.size() / 3), {}},
        {"a header claiming 5000 x 5000", huge, {}},
        {"more bytes than allowed", png, {png.size() - 1, 4096}},
        {"wider than allowed", png, {1u << 20, 15}},
    };
    // The last two cases miss a limit by one: a byte limit one below the file size, and a side
    // limit of 15 for a picture 16 wide.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto decoded = engine::DecodePicture(c.bytes, "x", c.limits);
        ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
        EXPECT_FALSE(std::get<std::string>(decoded).empty());
    }
}

}  // namespace

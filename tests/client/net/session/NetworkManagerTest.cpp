/*
 * Checks how a picture name ends up on an image: a built-in name resolves at once to a registered
 * sprite, while an address is fetched over HTTP and applied some frames later. A loopback server
 * plays the picture host and answers with a good picture, a missing page, plain text or a
 * truncated file. NewImage must run first, since it also sets the rect that the size and pivot
 * checks read.
 */
#include "SessionFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/platform/http/LoopbackServer.h"
#include "tests/support/PictureBytes.h"

using namespace finshot;
using namespace finshot::test;

class Avatars : public SessionTest {
protected:
    engine::ui::Image* NewImage() {
        auto* go = engine::GameObject::Create("avatar");
        rect = go->AddComponent<engine::ui::RectTransform>();
        return go->AddComponent<engine::ui::Image>();
    }
    engine::ui::RectTransform* rect = nullptr;
};

TEST_F(Avatars, ABuiltInNameShowsTheBundledPictureAtItsOwnSize) {
    auto nemo = std::make_shared<engine::Sprite>();
    nemo->name = "nemo";
    nemo->width = 128;
    nemo->height = 96;
    app.resources().RegisterSprite("avatar/nemo", nemo);
    auto* image = NewImage();
    network->GetImage("nemo", image);
    EXPECT_EQ(image->sprite, nemo);
    EXPECT_EQ(rect->rect().width, 128);
    EXPECT_EQ(rect->rect().height, 96);
}

TEST_F(Avatars, ADownloadedPictureIsCentredAndAFailedOneChangesNothing) {
    const std::string png = PictureBytes(48, 32, PictureFormat::Png);
    LoopbackServer http([&png](const LoopbackServer::Received& r) {
        if (r.target == "/ok.png") return LoopbackServer::Reply{200, png};
        if (r.target == "/text.png") return LoopbackServer::Reply{200, "not a picture"};
        // A PNG's signature and header chunk take 33 bytes together, so a cut at 30 ends inside
        // the header.
        if (r.target == "/cut.png") return LoopbackServer::Reply{200, png.substr(0, 30)};
        return LoopbackServer::Reply{404, "missing"};
    });
    auto* image = NewImage();
    auto before = std::make_shared<engine::Sprite>();
    image->sprite = before;

    std::size_t asked = 0;
    for (const char* bad : {"/missing.png", "/text.png", "/cut.png"}) {
        SCOPED_TRACE(bad);
        network->GetImage(http.Url(bad), image);
        app.RunFrames(1, 0.01);
        ASSERT_TRUE(Step([&] { return http.Requests().size() == asked + 1; }));
        ++asked;
        // The request count only shows that the server was asked; these frames give the reply time
        // to arrive and be rejected before the sprite is compared.
        app.RunFrames(20, 0.01);
        EXPECT_EQ(image->sprite, before);
    }

    network->GetImage(http.Url("/ok.png"), image);
    ASSERT_TRUE(Step([&] { return image->sprite != before; }));
    EXPECT_EQ(image->sprite->name, http.Url("/ok.png"));
    EXPECT_EQ(image->sprite->width, 48);
    EXPECT_EQ(image->sprite->height, 32);
    ASSERT_TRUE(image->sprite->rgba);
    EXPECT_TRUE(image->preserveAspect);
    EXPECT_EQ(rect->pivot().x, 0.5f);
    EXPECT_EQ(rect->pivot().y, 0.5f);
}

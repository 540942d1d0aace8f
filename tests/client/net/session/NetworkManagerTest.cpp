#include "SessionFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/platform/http/LoopbackServer.h"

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
    LoopbackServer http([](const LoopbackServer::Received& r) {
        if (r.target == "/ok.png") return LoopbackServer::Reply{200, "\x89PNG...."};
        return LoopbackServer::Reply{404, "missing"};
    });
    auto* image = NewImage();
    auto before = std::make_shared<engine::Sprite>();
    image->sprite = before;

    network->GetImage(http.Url("/missing.png"), image);
    app.RunFrames(1, 0.01);
    ASSERT_TRUE(Step([&] { return http.Requests().size() == 1; }));
    app.RunFrames(20, 0.01);
    EXPECT_EQ(image->sprite, before);

    network->GetImage(http.Url("/ok.png"), image);
    ASSERT_TRUE(Step([&] { return image->sprite != before; }));
    EXPECT_EQ(image->sprite->name, http.Url("/ok.png"));
    EXPECT_TRUE(image->preserveAspect);
    EXPECT_EQ(rect->pivot().x, 0.5f);
    EXPECT_EQ(rect->pivot().y, 0.5f);
}

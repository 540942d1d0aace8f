// The news panel in the headless engine; its pictures come from the loopback HTTP host.
#include "tests/client/lobby/MenuFixture.h"
#include "tests/support/PictureBytes.h"

#include "client/lobby/EventShower.h"
#include "engine/ui/Button.h"

using namespace finshot;
using namespace finshot::test;

namespace {

// Checks the news panel from the pushed event list to what is on screen, and the video gift that
// sits in the same panel. Push wraps a JSON array as the "events" text of a typed object and hands
// it to EventShower, which builds a row per entry and selects the first; pictures then come from
// the loopback file table. The video gift goes through IMenuAds::Instance, for which AdsStub
// stands in and counts the calls.
struct AdsStub : IMenuAds {
    void ShowRewardAd() override { ++shown; }
    int shown = 0;
    engine::Object life;
};

class News : public MenuTest {
protected:
    News() {
        auto* root = engine::GameObject::Create("news");
        auto make = [&](const char* name, engine::GameObject* parent) {
            auto* go = engine::GameObject::Create(name, parent);
            go->AddComponent<engine::ui::RectTransform>();
            return go;
        };
        news = root->AddComponent<EventShower>();
        news->EventPanel = make("EventPanel", root);
        // Starts closed so that a test can tell whether a push opened it.
        news->EventPanel->SetActive(false);
        news->EventContainer = make("rows", news->EventPanel);
        news->contentText = make("content", news->EventPanel)->AddComponent<engine::ui::Text>();
        news->contentImage = make("picture", news->EventPanel)->AddComponent<engine::ui::Image>();
        auto* row = make("EventItem", root);
        row->AddComponent<engine::ui::Button>();
        // Child order matters: Background reads child 0 and the title is read from child 1.
        make("background", row)->AddComponent<engine::ui::Image>();
        make("title", row)->AddComponent<engine::ui::Text>();
        row->SetActive(false);
        // The template hangs under the root, not under EventContainer, so Rows does not count it.
        news->EventItem = row;
        ads = make("ads", news->EventPanel)->AddComponent<EventWatchAds>();
        ads->txt_gem = make("txt_gem", news->EventPanel)->AddComponent<engine::ui::Text>();
        app.Step(0.01);
    }
    void Push(const Json& events) {
        platform::typed::Object obj;
        // The list travels as JSON text inside a string field, which is why the array is dumped
        // rather than stored as a nested array.
        obj.PutUtfString("events", events.dump());
        news->GetEvent(obj);
        app.Step(0.01);
    }
    engine::GameObject* Row(std::size_t i) { return news->EventContainer->child(i); }
    engine::Color Background(std::size_t i) { return Row(i)->child(0)->GetComponent<engine::ui::Image>()->color; }
    std::size_t Rows() {
        std::size_t n = 0;
        // Adds 1 for a live row and 0 for one on its way out, so rows of the previous list do not
        // inflate the count.
        for (std::size_t i = 0; i < news->EventContainer->childCount(); ++i) n += !Row(i)->IsDestroying();
        return n;
    }

    EventShower* news = nullptr;
    EventWatchAds* ads = nullptr;
};

TEST_F(News, APushOpensThePanelSelectsTheFirstEntryAndShowsItsPicture) {
    // Has to be in place before the push, since selecting the first entry starts the download. The
    // width of 320 is what the sprite is checked for later.
    files["/pictures/news/sale.png"] = PictureBytes(320, 120, PictureFormat::Png);
    Push(Json::array({{{"title", "Gem sale"}, {"content", "Double gems today"}, {"linkimage", "/pictures/news/sale.png"}},
                      {{"title", "New fish"}, {"content", "Meet the whale"}, {"linkimage", ""}}}));
    EXPECT_TRUE(news->EventPanel->activeSelf());
    ASSERT_EQ(Rows(), 2u);
    EXPECT_EQ(Row(0)->name(), "Gem sale");
    EXPECT_EQ(Row(1)->child(1)->GetComponent<engine::ui::Text>()->text(), "New fish");
    EXPECT_EQ(Background(0), news->clickOn);
    EXPECT_EQ(Background(1), news->clickOff);
    EXPECT_EQ(news->contentText->text(), "Double gems today");
    // The picture link is a path on the server's host; it arrives decoded.
    ASSERT_TRUE(StepUntil(app, [&] { return news->contentImage->sprite != nullptr; }));
    EXPECT_EQ(news->contentImage->sprite->width, 320);
    EXPECT_TRUE(news->contentImage->sprite->rgba);

    // The second entry has an empty link, so selecting it must also hide the picture left by the
    // first.
    Row(1)->GetComponent<engine::ui::Button>()->Click();
    EXPECT_EQ(news->contentText->text(), "Meet the whale");
    EXPECT_EQ(Background(0), news->clickOff);
    EXPECT_EQ(Background(1), news->clickOn);
    EXPECT_FALSE(news->contentImage->gameObject().activeSelf());  // no picture for this one
}

TEST_F(News, AnEmptyPushClearsEverythingWithoutOpeningAndBrokenJsonKeepsTheList) {
    Push(Json::array({{{"title", "A"}, {"content", "a"}, {"linkimage", ""}}}));
    // The first push opened the panel. Closing it here is what lets the check below prove that an
    // empty push does not open it.
    news->CloseEvent();
    Push(Json::array());
    EXPECT_EQ(Rows(), 0u);
    EXPECT_EQ(news->contentText->text(), "");
    EXPECT_FALSE(news->EventPanel->activeSelf());

    Push(Json::array({{{"title", "A"}, {"content", "a"}, {"linkimage", ""}}}));
    platform::typed::Object broken;
    // The text breaks off after the title key and cannot be parsed, so the entry "A" from the push
    // before must survive both as a row and in items().
    broken.PutUtfString("events", "[{\"title\":");
    news->GetEvent(broken);
    app.Step(0.01);
    EXPECT_EQ(Rows(), 1u);
    EXPECT_EQ(news->items().size(), 1u);
}

TEST_F(News, TheVideoGiftShowsItsGemsAndSaysWhenNoVideoCanBeShown) {
    // Set before the panel is shown, because the text is checked one frame after that: 2500
    // becomes "+2,500".
    store.gem_reward = 2500;
    news->EventPanel->SetActive(true);
    app.Step(0.01);
    EXPECT_EQ(ads->txt_gem->text(), "+2,500");
    ads->ShowAdsGetGem();
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), EventTexts::noVideo());

    AdsStub service;
    IMenuAds::Instance.Set(&service, service.life);
    ads->ShowAdsGetGem();
    EXPECT_EQ(service.shown, 1);
    // The stub is a local of this test, so the shared pointer to it has to be dropped before it
    // goes out of scope.
    IMenuAds::Instance.Reset();
}

}  // namespace

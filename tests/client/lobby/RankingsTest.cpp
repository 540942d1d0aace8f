// The rankings page in the headless engine, against the loopback HTTP API.
#include "tests/client/lobby/MenuFixture.h"

#include "client/lobby/RankManager.h"
#include "engine/ui/Button.h"

using namespace finshot;
using namespace finshot::test;

namespace {

// Checks RankManager from a click on a tab to the rows it draws, with the loopback HTTP API
// supplying the boards. A tab and a sub-tab together decide which method and type are asked for;
// the reply is drawn into rows copied from a template, and onDrawn reports that this is done. The
// tests wait on that event through Drawn, then read whole columns with Column and the requests
// with Asked. Replies are stored by method name before the step that asks for them.
class Rankings : public MenuTest {
protected:
    Rankings() {
        auto* root = engine::GameObject::Create("ranks");
        auto make = [&](const char* name, engine::GameObject* parent) {
            auto* go = engine::GameObject::Create(name, parent);
            go->AddComponent<engine::ui::RectTransform>();
            return go;
        };
        // Just a named sprite of fixed size: the tests tell the active and the default look of a
        // tab by this name alone.
        auto picture = [](const char* name) {
            auto s = std::make_shared<engine::Sprite>();
            s->name = name;
            s->width = 100;
            s->height = 40;
            return engine::SpritePtr(s);
        };
        ranks = root->AddComponent<RankManager>();
        ranks->mainPage = make("mainPage", root);
        ranks->rankPanel = make("rankPanel", root);
        ranks->rankPanel->SetActive(false);
        ranks->columnHeader = make("header", ranks->rankPanel)->AddComponent<engine::ui::Text>();
        // A text of its own, so that "RANK" or "TIME" can only have come from the manager.
        ranks->columnHeader->SetText("HEADER");
        ranks->valueText = make("value", ranks->rankPanel)->AddComponent<engine::ui::Text>();
        ranks->topContainer = make("rows", ranks->rankPanel);
        ranks->emptyNote = make("empty", ranks->rankPanel);
        ranks->emptyNote->SetActive(false);
        ranks->spriteTabDefault = picture("tab");
        ranks->spriteTabActive = picture("tabOn");
        for (std::size_t i = 0; i < 4; ++i) {
            auto* tab = make("tab", ranks->rankPanel);
            ranks->listTabBtn[i] = tab->AddComponent<engine::ui::Image>();
            tab->AddComponent<engine::ui::Button>();
            make("Text", tab)->AddComponent<engine::ui::Text>();
            // Each tab gets its own label, so valueText shows which tab is selected: "GEM1" for
            // index 1.
            ranks->listValue[i] = "GEM" + std::to_string(i);
        }
        for (std::size_t i = 0; i < 2; ++i) {
            auto* sub = make("sub", ranks->rankPanel);
            ranks->listTabChilBtn[i] = sub->AddComponent<engine::ui::Image>();
            sub->AddComponent<engine::ui::Button>();
            ranks->spriteTabChilDefault[i] = picture("sub");
            ranks->spriteTabChilActive[i] = picture("subOn");
        }
        auto* row = make("topItem", root);
        // Fixes the indices the tests use: 0 first, 1 name, 2 amount, then 3 avatar and 4 vip from
        // the lines below.
        for (const char* part : {"first", "name", "amount"}) make(part, row)->AddComponent<engine::ui::Text>();
        make("avatar", row)->AddComponent<engine::ui::Image>();
        make("vip", row)->AddComponent<engine::ui::Text>();
        row->SetActive(false);
        ranks->topItem = row;
        app.Step(0.01);
    }

    // The requests of the "top" endpoint so far, as (method, type).
    std::vector<std::pair<std::string, std::string>> Asked() {
        // Lists the bodies of all requests in the order they came, with "" for an absent field.
        // Comparing the full list therefore also catches a request too many.
        std::vector<std::pair<std::string, std::string>> out;
        for (const Json& b : Bodies()) out.emplace_back(b.value("method", ""), b.value("type", ""));
        return out;
    }
    // Reads one text per live row, from top to bottom; rows being destroyed are left out. Index 3
    // must not be passed, since the avatar has an Image and no Text.
    std::vector<std::string> Column(std::size_t child) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < ranks->topContainer->childCount(); ++i)
            if (auto* row = ranks->topContainer->child(i); !row->IsDestroying())
                out.push_back(row->child(child)->GetComponent<engine::ui::Text>()->text());
        return out;
    }
    // The argument is the total since the fixture was made, not the number of new draws: the
    // second wait of a test is Drawn(2). A failed ASSERT here leaves this helper but not the
    // calling test, which runs on. The extra frame lets replaced rows disappear.
    void Drawn(std::size_t requests) {
        ASSERT_TRUE(StepUntil(app, [&] { return drawn >= requests; }));
        app.Step(0.01);
    }

    RankManager* ranks = nullptr;
    // Declared before the handler that increments it, so it is already initialised when the
    // handler is registered.
    std::size_t drawn = 0;
    engine::Handler<const std::string&, int> counter = RankManager::onDrawn.Add([this](const std::string&, int) { ++drawn; });
    // The event is static and outlives the fixture, while the handler holds this; left registered,
    // it would write into a destroyed object on the next draw.
    ~Rankings() override { RankManager::onDrawn.Remove(counter); }
};

TEST_F(Rankings, OpeningPicksGemsOfTheDayAndDrawsTheLeaderBoard) {
    // The second entry has no avatar and no vip, to cover the blank cases. Neither carries a rank,
    // so the numbers in the first column come from the order of the list.
    api["gettop"] = {{"message_code", 1}, {"type", "gemday"},
                     {"list", Json::array({{{"displayname", "Bob"}, {"value", 1234567}, {"avatar", "nemo"}, {"vip", 2}},
                                           {{"displayname", "Ann"}, {"value", 900}}})}};
    ranks->OpenPanel();
    EXPECT_TRUE(ranks->rankPanel->activeSelf());
    EXPECT_FALSE(ranks->mainPage->activeSelf());
    // Opening selects tab 1 and sub-tab 0 by itself, which together make the "gemday" request
    // checked below.
    EXPECT_EQ(ranks->SelectedTab(), 1);
    EXPECT_EQ(ranks->SelectedSubTab(), 0);
    for (std::size_t i = 0; i < 4; ++i) {
        auto* tab = ranks->listTabBtn[i];
        const bool on = i == 1;
        // The selected tab cannot be pressed again, and its label is at full alpha while the
        // others are at half.
        EXPECT_EQ(tab->GetComponent<engine::ui::Button>()->interactable, !on) << i;
        EXPECT_EQ(tab->sprite->name, on ? "tabOn" : "tab") << i;
        EXPECT_EQ(tab->gameObject().child(0)->GetComponent<engine::ui::Text>()->color.a, on ? 1.0f : 0.5f) << i;
    }
    EXPECT_EQ(ranks->valueText->text(), "GEM1");
    EXPECT_EQ(ranks->listTabChilBtn[0]->sprite->name, "subOn");
    EXPECT_FALSE(ranks->listTabChilBtn[0]->GetComponent<engine::ui::Button>()->interactable);
    EXPECT_EQ(ranks->listTabChilBtn[1]->sprite->name, "sub");
    Drawn(1);
    EXPECT_EQ(Asked(), (std::vector<std::pair<std::string, std::string>>{{"gettop", "gemday"}}));
    EXPECT_EQ(ranks->columnHeader->text(), "RANK");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Bob", "Ann"}));
    // Values are grouped by thousands: 1234567 is drawn as "1,234,567", and 900 stays as it is.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"1,234,567", "900"}));
    EXPECT_EQ(Column(4), (std::vector<std::string>{"VIP 2", ""}));
    // Only a row with an avatar shows the avatar's box.
    EXPECT_TRUE(ranks->topContainer->child(0)->child(3)->activeSelf());
    EXPECT_FALSE(ranks->topContainer->child(1)->child(3)->activeSelf());
    EXPECT_FALSE(ranks->emptyNote->activeSelf());

    // The week sub-tab asks for the week's board.
    api["top_rank_gem"] = {{"message_code", 1}, {"type", "gemweek"}, {"list", Json::array()}};
    // The fixture adds no handler to the sub-tabs, so this click works only because the manager
    // wired them.
    ranks->listTabChilBtn[1]->GetComponent<engine::ui::Button>()->Click();
    Drawn(2);
    // For gems the week has a method of its own as well as its own type, unlike the jackpot, where
    // just the type changes.
    EXPECT_EQ(Asked().back(), (std::pair<std::string, std::string>{"top_rank_gem", "gemweek"}));
    EXPECT_EQ(ranks->SelectedSubTab(), 1);
    // An empty list clears the rows, says so, and leaves the header as it was.
    EXPECT_TRUE(Column(0).empty());
    EXPECT_TRUE(ranks->emptyNote->activeSelf());
    EXPECT_EQ(ranks->columnHeader->text(), "RANK");
}

TEST_F(Rankings, TheJackpotTabListsWinsWithTheirTimesForTheDayAndTheWeek) {
    api["jackpot_history"] = {{"message_code", 1}, {"type", "jackpotday"},
                              {"list", Json::array({{{"displayname", "Cy"}, {"time", "24/12 14:05"}, {"amount", "2500000"}}})}};
    // The panel is shown directly because OpenPanel would ask for the gem board first and add a
    // request to the list compared below.
    ranks->rankPanel->SetActive(true);
    ranks->SwitchTab("jackpot");
    Drawn(1);
    EXPECT_EQ(Asked(), (std::vector<std::pair<std::string, std::string>>{{"jackpot_history", "jackpotday"}}));
    EXPECT_EQ(ranks->columnHeader->text(), "TIME");
    // In this tab the first column holds the time of the win in place of the rank, and is drawn at
    // font size 20.
    EXPECT_EQ(Column(0), std::vector<std::string>{"24/12 14:05"});
    EXPECT_EQ(ranks->topContainer->child(0)->child(0)->GetComponent<engine::ui::Text>()->fontSize, 20);
    // The amount comes as a string here, not as a number, and is grouped all the same.
    EXPECT_EQ(Column(2), std::vector<std::string>{"2,500,000"});
    ranks->listTabChilBtn[1]->GetComponent<engine::ui::Button>()->Click();
    // The stored reply is the same for both sub-tabs, so the wait on the draw count is what shows
    // that the week was drawn anew.
    Drawn(2);
    EXPECT_EQ(Asked().back(), (std::pair<std::string, std::string>{"jackpot_history", "jackpotweek"}));

    EXPECT_FALSE(ranks->topContainer->child(0)->child(3)->activeSelf());

    // Gold and arena ask for nothing: they show no rows of another tab, only the empty
    // note; an unknown name does nothing.
    const std::size_t before = Bodies().size();
    ranks->SwitchTab("gold");
    EXPECT_EQ(ranks->SelectedTab(), 0);
    ranks->SwitchTab("arena");
    ranks->SwitchTab("silver");
    // Still 3, the index of arena: the unknown "silver" left both the selection and the value
    // label untouched.
    EXPECT_EQ(ranks->SelectedTab(), 3);
    EXPECT_EQ(ranks->valueText->text(), "GEM3");
    // Lets any stray request arrive before the number of bodies is compared with the one taken
    // before the switches.
    for (int i = 0; i < 30; ++i) app.Step(0.01);
    EXPECT_EQ(Bodies().size(), before);
    // The jackpot row drawn earlier must be gone, although no reply came that could have replaced
    // it.
    EXPECT_TRUE(Column(1).empty());
    EXPECT_TRUE(ranks->emptyNote->activeSelf());
}

TEST_F(Rankings, ARefusedListShowsTheServersMessageAndKeepsTheRows) {
    // This reply has no type, and the board is drawn regardless.
    api["gettop"] = {{"message_code", 1}, {"list", Json::array({{{"displayname", "Bob"}, {"value", 5}}})}};
    ranks->OpenPanel();
    // Bob has to be on screen before the refusal, or the check that the rows are kept would have
    // nothing to keep.
    Drawn(1);
    api["top_rank_gem"] = {{"message_code", 0}, {"message", "Rankings are resting."}};
    ranks->TopGemWeek();
    // Waits for the box and not for a draw, because a refused list is not drawn.
    ASSERT_TRUE(StepUntil(app, [&] { return BoxShown(); }));
    EXPECT_EQ(BoxText(), "Rankings are resting.");
    EXPECT_EQ(Column(1), std::vector<std::string>{"Bob"});
    // The close button of the page brings back the main page.
    ranks->ClosePanel();
    EXPECT_FALSE(ranks->rankPanel->activeSelf());
    EXPECT_TRUE(ranks->mainPage->activeSelf());
}

}  // namespace

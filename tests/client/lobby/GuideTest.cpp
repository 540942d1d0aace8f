// The guide: tabs, and the fish page filled once from the catalogue.
#include "tests/client/core/ClientTest.h"

#include "client/lobby/GuideManager.h"
#include "client/world/SaveLoadData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace finshot;
using namespace finshot::test;

namespace {

// Builds a small guide panel by hand, loads a two-fish catalogue into SaveLoadData and checks what
// GuideManager makes of them. The fixture lays out four tabs, four pages and three fish entries,
// steps one frame, and then hands over the catalogue, so the entries still hold their laid-out
// text when the test opens the panel. The test reads results back from the widgets by child
// position, so the order in which the children are made matters.
class Guide : public ClientTest {
protected:
    Guide() {
        auto make = [&](const std::string& name, engine::GameObject* parent) {
            auto* go = engine::GameObject::Create(name, parent);
            go->AddComponent<engine::ui::RectTransform>();
            return go;
        };
        auto* kept = make("kept", nullptr);
        store = kept->AddComponent<SaveLoadData>();
        auto* root = make("guide", nullptr);
        guide = root->AddComponent<GuideManager>();
        guide->guidePanel = make("guidePanel", root);
        // Must be the first child of the panel: tabs and pages are hung under child(0), and the
        // test finds the close button as child(1).
        make("dialog", guide->guidePanel);
        make("CloseGuide", guide->guidePanel)->AddComponent<engine::ui::Button>();
        guide->guidePanel->SetActive(false);
        for (int i = 0; i < 4; ++i) {
            auto* tab = make("tab", guide->guidePanel->child(0));
            guide->listTabBtn.push_back(tab->AddComponent<engine::ui::Image>());
            tab->AddComponent<engine::ui::Button>();
            make("Text", tab)->AddComponent<engine::ui::Text>();
            guide->listContent.push_back(make("page", guide->guidePanel->child(0)));
        }
        guide->fishContainer = make("fish", guide->listContent[3]);
        for (const char* type : {"rua", "cavoi", "unknownfish"}) {
            // Entry picks parts by index: 0 picture, 1 multiplier, 2 name. The "?" texts tell an
            // untouched entry from a filled one.
            auto* entry = make(type, guide->fishContainer);
            make("picture", entry);
            make("multiplier", entry)->AddComponent<engine::ui::Text>()->SetText("?");
            make("name", entry)->AddComponent<engine::ui::Text>()->SetText("?");
        }
        app.Step(0.01);
        // The type is the key that ties a row to the entry of the same name; unknownfish gets no
        // row on purpose.
        store->Fish(R"({"list":[{"type":"rua","mutiplie":20,"name":"Sea Turtle"},{"type":"cavoi","mutiplie":200,"name":"Whale"}]})");
    }
    // A type with no entry gives "", which fails against both "x20" and "?". The index must be 1
    // or 2, since the picture has no Text to read.
    std::string Entry(const char* type, std::size_t child) {
        for (std::size_t i = 0; i < guide->fishContainer->childCount(); ++i)
            if (auto* e = guide->fishContainer->child(i); e->name() == type)
                return e->child(child)->GetComponent<engine::ui::Text>()->text();
        return "";
    }

    SaveLoadData* store = nullptr;
    GuideManager* guide = nullptr;
};

TEST_F(Guide, OpensOnTheFishPageFilledFromTheCatalogueOnceAndClosesEachTime) {
    guide->OpenPanel();
    EXPECT_TRUE(guide->guidePanel->activeSelf());
    for (int i = 0; i < 4; ++i) {
        // The open page and its tab are opposites: page 3 is active while button 3 cannot be
        // pressed, and the other three are the reverse.
        EXPECT_EQ(guide->listContent[static_cast<std::size_t>(i)]->activeSelf(), i == 3) << i;
        EXPECT_EQ(guide->listTabBtn[static_cast<std::size_t>(i)]->GetComponent<engine::ui::Button>()->interactable, i != 3) << i;
    }
    EXPECT_EQ(Entry("rua", 1), "x20");
    EXPECT_EQ(Entry("rua", 2), "Sea Turtle");
    EXPECT_EQ(Entry("cavoi", 1), "x200");
    EXPECT_EQ(Entry("unknownfish", 1), "?");  // no catalogue row: left as laid out
    EXPECT_TRUE(guide->isLoad);

    guide->PickTab(0);
    EXPECT_TRUE(guide->listContent[0]->activeSelf());
    EXPECT_FALSE(guide->listContent[3]->activeSelf());
    // The fixture attaches no click handler, so the panel can close here only if the guide wired
    // the button itself.
    guide->guidePanel->child(1)->GetComponent<engine::ui::Button>()->Click();
    EXPECT_FALSE(guide->guidePanel->activeSelf());

    // Later catalogue changes are not shown: the page is filled once per guide.
    store->listFishInfo["rua"].Mutiplie = 99;
    // Tab 0 was picked last, yet the guide opens on page 3 again. A second fill would turn "x20"
    // into "x99".
    guide->OpenPanel();
    EXPECT_TRUE(guide->listContent[3]->activeSelf());
    EXPECT_EQ(Entry("rua", 1), "x20");
    guide->guidePanel->child(1)->GetComponent<engine::ui::Button>()->Click();
    EXPECT_FALSE(guide->guidePanel->activeSelf());
}

}  // namespace

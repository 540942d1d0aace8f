// The mailbox in the headless engine, against the loopback HTTP API.
#include "tests/client/lobby/MenuFixture.h"

#include "client/lobby/Inbox.h"
#include "client/lobby/MailItem.h"
#include "engine/ui/Button.h"

using namespace finshot;
using namespace finshot::test;

namespace {

// Feeds mail lists to an Inbox built from bare widgets and checks rows, unread badges, the text
// pane and the requests that reach the loopback API. Lists come in two ways: straight through
// GetMail, or through OpenMail, which fetches them from the reply stored under "getmailbox".
// Clicking a row marks it read on the client first and then tells the server, so the tests
// separate what changes at once from what needs an answer. Replies in the api table have to be set
// before the call that asks for them.
class Mailbox : public MenuTest {
protected:
    Mailbox() {
        auto* root = engine::GameObject::Create("mail");
        inbox = root->AddComponent<Inbox>();
        auto make = [&](const char* name, engine::GameObject* parent) {
            auto* go = engine::GameObject::Create(name, parent);
            go->AddComponent<engine::ui::RectTransform>();
            return go;
        };
        inbox->firstMenu = make("firstMenu", root);
        inbox->mailPanel = make("mailPanel", root);
        inbox->mailContainer = make("rows", inbox->mailPanel);
        inbox->contentText = make("content", root)->AddComponent<engine::ui::Text>();
        inbox->readMailNum = make("readMailNum", root)->AddComponent<engine::ui::Text>();
        inbox->emptyNote = make("empty", inbox->mailPanel);
        // Both badges get the same shape, with the count as child 0, which is where Badge looks
        // for it.
        for (auto** badge : {&inbox->notiMail, &inbox->NotiMailNumber}) {
            *badge = make("badge", root);
            make("count", *badge)->AddComponent<engine::ui::Text>();
        }
        // Row: a button; child 0 the icon, 1 the title, 2 the date.
        auto* templates = make("templates", root);
        // The row template sits under an inactive parent, so it is not shown itself and is not
        // among the children of mailContainer that the tests count.
        templates->SetActive(false);
        auto* row = make("mailItem", templates);
        row->AddComponent<engine::ui::Image>();
        row->AddComponent<engine::ui::Button>();
        auto* item = row->AddComponent<MailItem>();
        item->mailImg = make("icon", row)->AddComponent<engine::ui::Image>();
        make("title", row)->AddComponent<engine::ui::Text>();
        make("date", row)->AddComponent<engine::ui::Text>();
        // The two pictures differ in name and in size, so a test can tell which one an icon shows
        // and whether its box follows the picture.
        item->closeMail = Picture("closed", 30, 20);
        item->openMail = Picture("open", 40, 24);
        inbox->mailItem = row;
        app.Step(0.01);
    }

    static engine::SpritePtr Picture(const char* name, int w, int h) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name;
        s->width = w;
        s->height = h;
        return s;
    }
    // State 0 is an unread mail and 1 a read one. The content is built from the title, so "Card
    // prize" must show "text of Card prize" once selected.
    static Json Mail(const char* id, const char* title, int state) {
        return {{"mailid", id}, {"title", title}, {"datecreate", "24/12/2026"}, {"content", std::string("text of ") + title},
                {"state", state}};
    }
    // Goes through JSON text and a typed object because GetMail takes the platform's array type,
    // not Json.
    platform::typed::Array List(const Json& mails) {
        return platform::typed::Object::FromJson(Json{{"list", mails}}.dump()).GetArray("list");
    }
    // Rows are named after their mail id. One that is being destroyed can still be a child of the
    // container, so it is skipped and an old row is not taken for a new one. Gives null when the
    // id is not listed, which Click does not check.
    engine::GameObject* Row(const std::string& id) {
        for (std::size_t i = 0; i < inbox->mailContainer->childCount(); ++i)
            if (auto* row = inbox->mailContainer->child(i); row->name() == id && !row->IsDestroying()) return row;
        return nullptr;
    }
    std::string Text(engine::GameObject* go, std::size_t child) {
        return go->child(child)->GetComponent<engine::ui::Text>()->text();
    }
    std::string Badge(engine::GameObject* badge) { return Text(badge, 0); }
    void Click(const std::string& id) { Row(id)->GetComponent<engine::ui::Button>()->Click(); }
    // Bodies holds requests of other methods too, so they are filtered here; a body without a
    // method counts as "" and drops out.
    std::vector<Json> ReadRequests() {
        std::vector<Json> out;
        for (const Json& b : Bodies())
            if (b.value("method", "") == "readmail") out.push_back(b);
        return out;
    }

    Inbox* inbox = nullptr;
};

TEST_F(Mailbox, AListBecomesRowsAndTheUnreadCountReachesBothBadges) {
    // States 0, 1, 0 make two unread mails out of three, hence "2" on both badges and "UnRead: 2"
    // in the panel.
    inbox->GetMail(List(Json::array({Mail("7", "Card prize", 0), Mail("5", "Welcome", 1), Mail("3", "Gift", 0)})));
    app.Step(0.01);
    ASSERT_EQ(inbox->RowCount(), 3);
    engine::GameObject* card = Row("7");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Text(card, 1), "Card prize");
    EXPECT_EQ(Text(card, 2), "24/12/2026");
    auto* icon = card->child(0)->GetComponent<engine::ui::Image>();
    EXPECT_EQ(icon->sprite->name, "closed");
    // 30 is the width of the closed picture, so the icon's box has been sized to its sprite.
    EXPECT_EQ(icon->GetComponent<engine::ui::RectTransform>()->rect().width, 30);
    EXPECT_EQ(Row("5")->child(0)->GetComponent<engine::ui::Image>()->sprite->name, "open");
    for (auto* badge : {inbox->notiMail, inbox->NotiMailNumber}) {
        EXPECT_TRUE(badge->activeSelf());
        EXPECT_EQ(Badge(badge), "2");
    }
    EXPECT_EQ(inbox->readMailNum->text(), "UnRead: 2");
    EXPECT_FALSE(inbox->emptyNote->activeSelf());

    // Every list replaces the last; an empty one hides the badges.
    inbox->contentText->SetText("old");
    // The "old" text put in just before shows that an empty list also clears the pane, not just
    // the rows.
    inbox->GetMail(List(Json::array()));
    app.Step(0.01);
    EXPECT_EQ(inbox->RowCount(), 0);
    // Counts raw children rather than live rows: after the frame, the three old rows are really
    // gone and not merely marked for destruction.
    EXPECT_EQ(inbox->mailContainer->childCount(), 0u);
    EXPECT_FALSE(inbox->notiMail->activeSelf());
    EXPECT_FALSE(inbox->NotiMailNumber->activeSelf());
    EXPECT_EQ(inbox->readMailNum->text(), "UnRead: 0");
    EXPECT_EQ(inbox->contentText->text(), "");
    EXPECT_TRUE(inbox->emptyNote->activeSelf());
}

TEST_F(Mailbox, ReadingTellsTheServerOnceAndTheLastUnreadMailHidesTheBadges) {
    api["readmail"] = {{"message_code", 1}};
    inbox->GetMail(List(Json::array({Mail("7", "Card prize", 0), Mail("5", "Welcome", 1)})));
    app.Step(0.01);

    Click("7");
    // Read on the client at once, before any reply.
    EXPECT_EQ(Row("7")->child(0)->GetComponent<engine::ui::Image>()->sprite->name, "open");
    EXPECT_EQ(inbox->contentText->text(), "text of Card prize");
    EXPECT_EQ(Row("7")->GetComponent<engine::ui::Image>()->color, inbox->clickOn);
    EXPECT_EQ(Row("5")->GetComponent<engine::ui::Image>()->color, inbox->clickOff);
    // Unlike the icon, the badges are waited for, because they change with the server's answer.
    // One unread mail out of two was read, so the count falls from 1 to 0 and both badges hide.
    ASSERT_TRUE(StepUntil(app, [&] { return !inbox->notiMail->activeSelf(); }));
    EXPECT_FALSE(inbox->NotiMailNumber->activeSelf());
    EXPECT_EQ(inbox->readMailNum->text(), "UnRead: 0");
    const auto reads = ReadRequests();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]["mailid"], "7");

    // A mail already read is only selected.
    Click("5");
    // Mail 5 arrived with state 1 and mail 7 was read above, so neither click may send anything.
    // Ending on 7 also makes the text pane change back to its content.
    Click("7");
    // Thirty frames give a wrongly sent request time to arrive; without them the count below would
    // pass too early.
    for (int i = 0; i < 30; ++i) app.Step(0.01);
    EXPECT_EQ(ReadRequests().size(), 1u);
    EXPECT_EQ(inbox->contentText->text(), "text of Card prize");
    EXPECT_FALSE(BoxShown());
}

TEST_F(Mailbox, ARefusedReadShowsTheServersMessageAndTheRowStaysRead) {
    api["readmail"] = {{"message_code", 0}, {"message", "This mail does not exist."}};
    inbox->GetMail(List(Json::array({Mail("7", "Card prize", 0)})));
    app.Step(0.01);
    Click("7");
    ASSERT_TRUE(StepUntil(app, [&] { return BoxShown(); }));
    EXPECT_EQ(BoxText(), "This mail does not exist.");
    // The refusal does not undo the local change: the row counts as read although the server said
    // no.
    EXPECT_FALSE(Row("7")->GetComponent<MailItem>()->Unread());
    EXPECT_TRUE(inbox->notiMail->activeSelf());  // the badges wait for the next fetch
}

TEST_F(Mailbox, OpeningFetchesTheMailAndClosingBringsBackThePageBefore) {
    api["getmailbox"] = {{"message_code", 1}, {"list", Json::array({Mail("9", "News", 0)})}};
    // The panel swaps with firstMenu at once, before the list has arrived; the row is waited for
    // separately.
    inbox->OpenMail();
    EXPECT_TRUE(inbox->mailPanel->activeSelf());
    EXPECT_FALSE(inbox->firstMenu->activeSelf());
    ASSERT_TRUE(StepUntil(app, [&] { return inbox->RowCount() == 1; }));
    EXPECT_EQ(Badge(inbox->notiMail), "1");
    inbox->CloseMail();
    EXPECT_FALSE(inbox->mailPanel->activeSelf());
    EXPECT_TRUE(inbox->firstMenu->activeSelf());

    // Replaces the stored reply, so the second OpenMail gets a refusal. That the box appears also
    // shows that each opening asks the server again.
    api["getmailbox"] = {{"message_code", 0}, {"message", "Please sign in again."}};
    inbox->OpenMail();
    ASSERT_TRUE(StepUntil(app, [&] { return BoxShown(); }));
    EXPECT_EQ(BoxText(), "Please sign in again.");
    EXPECT_EQ(inbox->RowCount(), 1);  // the list stays as it was
}

}  // namespace

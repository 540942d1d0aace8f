// Response codes: the catalogue template with its placeholders filled, and what each
// command does with the text.
#include "DispatchTest.h"

#include "client/net/ResponseCodeMessage.h"

using namespace finshot;
using namespace finshot::test;

namespace {

struct FillRow {
    const char* name;
    // In these cases "message" is the template and the other keys mark the words to replace.
    ICatalogueStore::ResponseCodeRow row;
    Object obj;
    std::string content;
};

Object With(std::initializer_list<std::pair<const char*, int>> ints,
            std::initializer_list<std::pair<const char*, const char*>> texts = {}) {
    Object o;
    for (const auto& [k, v] : ints) o.PutInt(k, v);
    for (const auto& [k, v] : texts) o.PutText(k, v);
    return o;
}

// A word is replaced when the row has a key of its name, whatever else the reply carries: with gem
// 5 and gold 7 but gold alone marked, "gem for gold" becomes "gem for 7". Integers get a comma at
// each thousand, texts go in unchanged, and a marked price that the reply lacks turns into 0.
TEST(FillResponseCode, ReplacesOnlyTheMarkedWordsWithTheReplyValues) {
    const std::vector<FillRow> rows = {
        {"gem in money format", {{"message", "You got gem diamonds"}, {"gem", "1"}}, With({{"gem", 1500}}),
         "You got 1,500 diamonds"},
        // The words are bare: inside a longer word they are replaced too.
        {"inside longer words", {{"message", "5 gems"}, {"gem", ""}}, With({{"gem", 5}}), "5 5s"},
        {"every occurrence", {{"message", "gold+gold"}, {"gold", ""}}, With({{"gold", 1234567}}),
         "1,234,567+1,234,567"},
        {"unmarked words stay", {{"message", "gem for gold"}, {"gold", ""}}, With({{"gem", 5}, {"gold", 7}}),
         "gem for 7"},
        {"a mark without its value reads 0", {{"message", "Cost: price"}, {"price", ""}}, Object(), "Cost: 0"},
        {"negative amounts", {{"message", "bet"}, {"bet", ""}}, With({{"bet", -5000}}), "-5,000"},
        {"texts as they are", {{"message", "displayname joined room"}, {"displayname", ""}, {"room", ""}},
         With({}, {{"displayname", "Mai"}, {"room", "arena-2"}}), "Mai joined arena-2"},
        {"operator from a utf value", {{"message", "card of operator"}, {"operator", ""}},
         Object().PutUtfString("operator", "Viettel"), "card of Viettel"},
        // Words are replaced in a fixed order; a name inserted early is not searched for
        // the earlier words again.
        {"order gold gem bet displayname room",
         {{"message", "displayname: gem"}, {"gem", ""}, {"displayname", ""}},
         With({{"gem", 3}}, {{"displayname", "gem"}}), "gem: 3"},
        {"no message field", {{"gem", ""}}, With({{"gem", 3}}), ""},
    };
    for (const auto& r : rows) EXPECT_EQ(FillResponseCode(r.row, r.obj).content, r.content) << r.name;
}

// The same reply is filled twice and the marks alone differ. Without a mark the result keeps its
// default, so code that goes on to use gem, bet or room from the result sees nothing of the
// reply's 200, 50 and "arena-1".
TEST(FillResponseCode, RemembersGemBetAndRoomOnlyWhenTheRowMarksThem) {
    Object obj = With({{"gem", 200}, {"bet", 50}}, {{"room", "arena-1"}});
    auto marked = FillResponseCode({{"message", "-"}, {"gem", ""}, {"bet", ""}, {"room", ""}}, obj);
    EXPECT_EQ(marked.gem, 200);
    EXPECT_EQ(marked.bet, 50);
    EXPECT_EQ(marked.room, "arena-1");
    auto bare = FillResponseCode({{"message", "-"}}, obj);
    EXPECT_EQ(bare.gem, 0);
    EXPECT_EQ(bare.bet, 0);
    EXPECT_EQ(bare.room, "");
}

// Each test starts with the overlay up and 1000 gems, so that a hidden overlay is the work of the
// dispatch and an untouched balance can be told from one set to 0.
class ResponseCodes : public DispatchTest {
protected:
    ResponseCodes() {
        loading->Show();
        Session::Gem->SetValue(1000);
    }
    // The code is the name under which Catalogue() registers a row, which is how a reply finds its
    // template.
    Object Coded(const char* code) {
        Object o;
        o.PutText("code", code);
        return o;
    }
};

TEST_F(ResponseCodes, AnUnknownCodeShowsNothing) {
    EnterScene("Menu");
    Object obj = Coded("no_such_code");
    obj.PutInt("message_code", 0);
    ResponseDispatcher::Dispatch("res_user_request_arena", obj);
    EXPECT_FALSE(box->IsShowing());
    EXPECT_TRUE(loading->IsShowing());  // this command has no route to hide it
}

TEST_F(ResponseCodes, TheBoxCommandsShowTheFilledTemplateAndHideTheOverlay) {
    EnterScene("Menu");
    Catalogue("arena_low", {{"message", "You need gem diamonds"}, {"gem", ""}});
    for (const char* cmd : {"res_user_request_arena", "res_user_join_room_gem", "res_user_join_room_gold"}) {
        Object obj = Coded("arena_low");
        // message_code 0 is a refusal, which keeps the two join commands from going on to load a
        // room.
        obj.PutInt("gem", 1500).PutInt("message_code", 0);
        // The previous round hid the overlay, and closing the box at the end likewise makes each
        // round open its own.
        loading->Show();
        ResponseDispatcher::Dispatch(cmd, obj);
        EXPECT_EQ(BoxText(), "You need 1,500 diamonds") << cmd;
        EXPECT_FALSE(loading->IsShowing()) << cmd;
        box->Close();
    }
}

TEST_F(ResponseCodes, OtherCommandsLookTheCodeUpButShowNothing) {
    EnterScene("PlayCoin");
    CreateOwners();
    Catalogue("shoot_low", {{"message", "Not enough gems"}});
    Object obj = Coded("shoot_low");
    obj.PutInt("message_code", 0);
    ResponseDispatcher::Dispatch("res_user_shoot", obj);
    ResponseDispatcher::Dispatch("fish_die", obj);
    EXPECT_FALSE(box->IsShowing());
    // The code does not stop a command's own route: fish_die still removes its fish, and that is
    // the single call logged for the two commands.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"coin room.FishRemove"}));
}

TEST_F(ResponseCodes, ARefusedQuestShowsTheCodeAndLeavesMissionsAndBalance) {
    EnterScene("Menu");
    CreateOwners();
    Catalogue("quest_done", {{"message", "Already claimed"}});
    Object obj = Coded("quest_done");
    // A gem figure of 0 would empty the balance if it were credited; a refusal must leave the 1000
    // alone.
    obj.PutInt("gem", 0);
    ResponseDispatcher::Dispatch("res_user_finish_quest", obj);
    EXPECT_EQ(BoxText(), "Already claimed");
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(Session::Gem->Value(), 1000);
    EXPECT_FALSE(loading->IsShowing());
}

TEST_F(ResponseCodes, AnExchangeWithGoldCreditsTheRoomGunsAndTheBalance) {
    EnterScene("PlayGem");
    CreateOwners({"coin room", "coin guns"});
    Catalogue("exchanged", {{"message", "gold coins for gem diamonds"}, {"gold", ""}, {"gem", ""}});
    Object obj = Coded("exchanged");
    // The gem figure is the new balance, not an amount to add: 1000 becomes 800, and the guns are
    // told 800 as well.
    obj.PutInt("gold", 20000).PutInt("gem", 800);
    ResponseDispatcher::Dispatch("res_exchange_money", obj);
    EXPECT_EQ(BoxText(), "20,000 coins for 800 diamonds");
    EXPECT_EQ(log.calls, (std::vector<std::string>{"gem guns.BuyGoldGemComplete(800)"}));
    EXPECT_EQ(Session::Gem->Value(), 800);
    EXPECT_FALSE(loading->IsShowing());
}

// Gold in the reply is what makes an exchange count. Here the row marks gem and the reply says
// 800, yet without gold neither the balance nor the guns change.
TEST_F(ResponseCodes, AnExchangeWithoutGoldOnlyShowsTheBox) {
    EnterScene("PlayCoin");
    CreateOwners();
    Catalogue("exchange_failed", {{"message", "Exchange failed"}, {"gem", ""}});
    Object obj = Coded("exchange_failed");
    obj.PutInt("gem", 800);
    ResponseDispatcher::Dispatch("res_exchange_money", obj);
    EXPECT_EQ(BoxText(), "Exchange failed");
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(Session::Gem->Value(), 1000);
    EXPECT_FALSE(loading->IsShowing());
}

// Gold is present this time, but the row does not mark gem, so the filled result has no gem figure
// to pass on and the 800 is dropped.
TEST_F(ResponseCodes, AnExchangeWhoseTemplateNamesNoGemsKeepsTheBalance) {
    EnterScene("PlayCoin");
    CreateOwners();
    Catalogue("exchanged_plain", {{"message", "You got gold coins"}, {"gold", ""}});
    Object obj = Coded("exchanged_plain");
    obj.PutInt("gold", 20000).PutInt("gem", 800);
    ResponseDispatcher::Dispatch("res_exchange_money", obj);
    EXPECT_EQ(BoxText(), "You got 20,000 coins");
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(Session::Gem->Value(), 1000);
    EXPECT_FALSE(loading->IsShowing());
}

// For a popup the gem figure is an amount to add, unlike the exchange above: 1000 + 200 = 1200.
// Two of the types credit it, "gift" and "purchaser", and "purchaser" also reports the 200 to
// LoadVipBuyGem; the remaining cases show the same box and leave 1000.
TEST_F(ResponseCodes, PrivatePopupsCreditByTheirType) {
    struct Case {
        const char* type;  // nullptr: the row has none
        int balance;
        int vipCalls;
    };
    for (const Case& c : {Case{"gift", 1200, 0}, Case{"purchaser", 1200, 1}, Case{"normal", 1000, 0},
                          Case{"other", 1000, 0}, Case{nullptr, 1000, 0}}) {
        const std::string label = c.type ? c.type : "(no type)";
        EnterScene("Start");
        EnterScene("PlayCoin");
        CreateOwners();
        log = {};
        Session::Gem->SetValue(1000);
        loading->Show();
        std::vector<int> vip;
        // The hook refers to this round's vector, so it has to be set again in each round.
        ProfileLinks::LoadVipBuyGem = [&](int gem) { vip.push_back(gem); };
        ICatalogueStore::ResponseCodeRow row = {{"message", "You received gem diamonds"}, {"gem", ""}};
        if (c.type) row["type"] = c.type;
        Catalogue("popup", row);
        Object obj = Coded("popup");
        obj.PutInt("gem", 200);

        ResponseDispatcher::Dispatch("private_popup", obj);

        EXPECT_EQ(Session::Gem->Value(), c.balance) << label;
        EXPECT_EQ(vip, c.vipCalls ? std::vector<int>{200} : std::vector<int>{}) << label;
        EXPECT_EQ(BoxTitle(), "MESSAGE") << label;
        EXPECT_EQ(BoxText(), "You received 200 diamonds") << label;
        // The guns show the balance after the credit, whatever the type.
        EXPECT_EQ(log.calls, (std::vector<std::string>{"coin guns.BuyGoldGemComplete(" + std::to_string(c.balance) + ")"}))
            << label;
        EXPECT_FALSE(loading->IsShowing()) << label;
        box->Close();
    }
}

TEST_F(ResponseCodes, ANewDisplayNameGoesToTheProfile) {
    EnterScene("Menu");
    std::vector<std::string> names;
    // The profile gets the bare name from the reply, while the box gets the whole filled sentence.
    ProfileLinks::SET_DISPLAY_NAME = [&](const std::string& n) { names.push_back(n); };
    Catalogue("name_ok", {{"message", "Your name is now displayname"}, {"displayname", ""}});
    Object obj = Coded("name_ok");
    obj.PutText("displayname", "Cá Vàng");
    ResponseDispatcher::Dispatch("res_set_displayname", obj);
    EXPECT_EQ(BoxText(), "Your name is now Cá Vàng");
    EXPECT_EQ(names, std::vector<std::string>{"Cá Vàng"});
    EXPECT_FALSE(loading->IsShowing());

    // Refused: a box and no new name.
    Catalogue("name_taken", {{"message", "Name taken"}});
    loading->Show();
    // This reply has no displayname and its row marks none, so the list must stay at the one name
    // from before.
    ResponseDispatcher::Dispatch("res_set_displayname", Coded("name_taken"));
    EXPECT_EQ(BoxText(), "Name taken");
    EXPECT_EQ(names.size(), 1u);
    EXPECT_FALSE(loading->IsShowing());
}

TEST_F(ResponseCodes, AnArenaInvitationOpensWithTheRoomAndBetOfTheReply) {
    EnterScene("Menu");
    std::vector<std::pair<std::string, int>> accepted;
    MessageBox::inviteLinks.playerLoggedIn = [] { return true; };
    MessageBox::inviteLinks.inLobby = [] { return true; };
    // The hook receives the reply's raw values: the bet arrives as the number 10000, though the
    // text reads 10,000.
    MessageBox::inviteLinks.validateRequest = [&](const std::string& room, int bet) { accepted.emplace_back(room, bet); };
    Catalogue("invite", {{"message", "displayname invites you to room for bet"},
                         {"displayname", ""}, {"room", ""}, {"bet", ""}});
    Object obj = Coded("invite");
    obj.PutText("displayname", "Mai").PutText("room", "arena-9").PutInt("bet", 10000);

    ResponseDispatcher::Dispatch("invite_user_arena", obj);

    ASSERT_TRUE(box->IsInviteShowing());
    // The lookups depend on the panel's layout: its first child is the frame, whose child 0 is the
    // text and child 1 the accepting button.
    auto* frame = box->inviteArenaPanel->child(0);
    EXPECT_EQ(frame->child(0)->GetComponent<engine::ui::Text>()->text(), "Mai invites you to arena-9 for 10,000");
    frame->child(1)->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_EQ(accepted, (std::vector<std::pair<std::string, int>>{{"arena-9", 10000}}));
}

// The reply has both a code and a message of its own, and each gives one ticker entry; a
// notification opens no box.
TEST_F(ResponseCodes, ANotificationCodeFeedsTheTickerBeforeTheRoutedMessage) {
    EnterScene("PlayCoin");
    Catalogue("jackpot_won", {{"message", "displayname won gem diamonds"}, {"displayname", ""}, {"gem", ""}});
    Object obj = Coded("jackpot_won");
    obj.PutText("displayname", "Mai").PutInt("gem", 250000).PutUtfString("message", "Server says hi");
    ResponseDispatcher::Dispatch("notification", obj);
    EXPECT_EQ(loading->listNoti, (std::vector<std::string>{"Mai won 250,000 diamonds", "Server says hi"}));
    EXPECT_FALSE(box->IsShowing());
}

}  // namespace

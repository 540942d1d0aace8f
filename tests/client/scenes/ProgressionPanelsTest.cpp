// The lobby's VIP panel, missions page, daily gifts and mission notice in the real "Menu"
// scene, fed the server's commands through the session object, time stepped exactly.
#include "tests/client/scenes/SceneFixture.h"
#include "tests/client/scenes/LayoutFindings.h"

#include "client/core/PlatformHooks.h"
#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/lobby/FreeManager.h"
#include "client/lobby/GiftItems.h"
#include "client/lobby/Gifts.h"
#include "client/lobby/MissionComplete.h"
#include "client/lobby/MissionItem.h"
#include "client/lobby/MissionManager.h"
#include "client/lobby/UIMenu.h"
#include "client/lobby/VIP.h"
#include "client/lobby/VIPWatchers.h"
#include "client/net/SFSManager.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/world/SaveLoadData.h"
#include "client/scenes/Layout.h"
#include "engine/font/FontFiles.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/typed/Array.h"

namespace finshot::test {
namespace {

using platform::typed::Array;
using platform::typed::Object;

// Drives the lobby of the loaded menu scene by handing server commands to the session object and
// then reading the widgets and stored data they change. SetUp builds the message box, store and
// dispatcher, loads the menu and puts the menu panel in place of the login panel, so no login
// takes place. Tests put missions or rewards into the store first, show the page that is built
// from them, run some frames and check. Login rewards and the check-in reply are static and
// outlive a scene, so they are cleared on both sides of a test.
class LobbyProgression : public SceneTest {
protected:
    void SetUp() override {
        SaveLoadData::LoginRewards.clear();
        SaveLoadData::CheckInValue = 0;
        FreeManager::CheckInSFSData.reset();
        // These objects are made before LoadMenu, and the tests go on using their pointers after
        // it, so they have to outlast the scene load.
        auto* kept = scenes::layout::Canvas("Kept", 40);
        box = kept->AddComponent<MessageBox>();
        kept->AddComponent<Loading>();
        store = engine::GameObject::Create("SaveLoadData")->AddComponent<SaveLoadData>();
        sfs = engine::GameObject::Create("SFSManager")->AddComponent<SFSManager>();
        LoadMenu();
        UIMenu::Instance->loginPanel->SetActive(false);
        UIMenu::Instance->menuPanel->SetActive(true);
        Frames(1);
    }
    void TearDown() override {
        SaveLoadData::LoginRewards.clear();
        FreeManager::CheckInSFSData.reset();
    }

    // Calls the handler directly, with no connection involved. Changes to stored data can be
    // checked straight after it, while tests step frames before they read the message box.
    void Command(const std::string& cmd, const Object& params) { sfs->OnExtensionRespone(cmd, params); }
    void VipTable() {
        Array rows;
        // Requirements are running totals, not steps: going from level 1 to level 2 takes 100000 -
        // 20000 = 80000 gems.
        for (auto [level, requirement] : {std::pair{0, 0}, {1, 20000}, {2, 100000}, {3, 300000}})
            rows.AddObject(Object{}.PutInt("Level", level).PutInt("requirement", requirement));
        Command("res_vip_info", Object{}.PutArray("lstData", std::move(rows)));
    }
    // The gems are the player's new total, not an addition to the earlier one.
    void VipGems(int gems, int level) {
        Command("update_vip", Object{}.PutInt("vipExp", gems).PutInt("currentVipLevel", level));
    }
    template <class T>
    T* On(const std::string& name) {
        auto* go = ui.Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Follows child indexes down from go, so {0, 0} is the first child of the first child. Each
    // index must exist and the last object must carry a Text, since neither is checked here.
    std::string Label(engine::GameObject* go, std::initializer_list<std::size_t> path) {
        for (std::size_t i : path) go = go->child(i);
        return go->GetComponent<engine::ui::Text>()->text();
    }

    MessageBox* box = nullptr;
    SaveLoadData* store = nullptr;
    SFSManager* sfs = nullptr;
};

// The table carries only requirements, so the gem total from the earlier push has to be
// remembered. With the holder overwritten by 0 in between, the final 2 can only come from
// comparing 100000 with the table.
TEST_F(LobbyProgression, VipGemsBeforeTheTableAreAppliedWhenItArrives) {
    VipGems(100000, 2);  // the holder the dispatcher puts in place says 2 ...
    Session::CurrentVIPLevel->SetValue(0);  // ... and is set back to show nothing has been derived yet
    Frames(3);
    EXPECT_EQ(Session::CurrentVIPLevel->Value(), 0) << "no table, no level";
    VipTable();
    Frames(2);  // the next fixed tick
    EXPECT_EQ(Session::CurrentVIPLevel->Value(), 2) << "equal to a requirement holds that level";
}

TEST_F(LobbyProgression, VipPanelShowsBadgesBarAndGemsMissing) {
    VipTable();
    VipGems(60000, 1);
    Frames(1);

    ASSERT_TRUE(ui.Press("VIP_OPEN") != bot::PressResult::NotShown);
    Frames(30);
    VIP* vip = Game::VIP.Get();
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->VIPCurrentLevelLabel->text(), "1");
    EXPECT_EQ(vip->VIPNextLevelLabel->text(), "2");
    // 60000 gems are 40000 past level 1's 20000, and the step to level 2 is 80000, so the bar is
    // at 0.5. The text counts the other way: 100000 - 60000 = 40,000.
    EXPECT_FLOAT_EQ(vip->ProgressBarUntilNextLevel->fillAmount, 0.5f);
    EXPECT_EQ(vip->GemUntilNextLevelText->text(), "40,000 more VIP gems to the next level");

    // With the bar set to empty as the player progresses it shows the rest of the way.
    vip->gameObject().GetComponent<UpdateVIPProgressBar>()->Incrementing = false;
    VipGems(80000, 1);
    Frames(1);
    // At 80000 gems, 20000 of the 80000 step are left, which gives 0.25; a filling bar would show
    // 0.75.
    EXPECT_FLOAT_EQ(vip->ProgressBarUntilNextLevel->fillAmount, 0.25f);

    // The top level: its own badge as the next one, a full bar, no text. The badges follow the
    // level holder they found when shown; the server's push replaces it, so they catch up
    // when the panel is shown again.
    VipGems(400000, 3);
    Frames(1);
    // The gem text follows the push without the panel being shown again, unlike the badges.
    EXPECT_EQ(vip->GemUntilNextLevelText->text(), "");
    vip->gameObject().SetActive(false);
    vip->gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(vip->VIPCurrentLevelLabel->text(), "3");
    EXPECT_EQ(vip->VIPNextLevelLabel->text(), "3");
    EXPECT_EQ(vip->GemUntilNextLevelText->text(), "");
    EXPECT_EQ(UIMenu::Instance->LevelLabel->text(), "VIP 3");
}

// Builds a mission whose reward is always 2000. Status 0 means not yet claimed and 1 means
// claimed; a finished mission is one whose progress has reached its target, whatever its status.
Mission Row(const std::string& id, const std::string& type, int progress, int target, int status,
            const std::string& reward = "gem") {
    Mission m;
    m.id = id;
    m.content = "Catch " + type;
    m.reqType = type;
    m.reqValue = target;
    m.reward = 2000;
    m.rewardType = reward;
    m.progress = progress;
    m.target = target;
    m.status = status;
    return m;
}

TEST_F(LobbyProgression, MissionItemsShowProgressAndTheirClaimButton) {
    store->listMission.emplace("a", Row("a", "canho", 3, 10, 0));
    store->listMission.emplace("b", Row("b", "cua", 5, 5, 0));
    store->listMission.emplace("c", Row("c", "rua", 2, 2, 1));
    store->listMission.emplace("d", Row("d", "cahe", 1, 1, 0, "ticket"));
    UIMenu::Instance->MISSION_OPEN();
    Frames(2);
    engine::GameObject* list = ui.Find("missionList");
    ASSERT_EQ(list->childCount(), 4u);
    struct Expect {
        const char* progress;
        bool claimShown, claimable;
    };
    // Claim is shown once progress reaches the target, and can be pressed only while the status is
    // still 0. So "2/2" with status 1 keeps a visible button that is switched off. Rows are
    // matched by position, so the page must list the missions in the order a to d.
    const Expect expected[] = {{"3/10", false, false}, {"5/5", true, true}, {"2/2", true, false}, {"1/1", true, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::GameObject* item = list->child(i);
        EXPECT_EQ(Label(item, {0, 0, 0}), expected[i].progress) << i;
        engine::GameObject* claim = item->child(2);
        EXPECT_EQ(claim->activeSelf(), expected[i].claimShown) << i;
        if (expected[i].claimShown) {
            EXPECT_EQ(claim->GetComponent<engine::ui::Button>()->interactable, expected[i].claimable) << i;
        }
    }
    EXPECT_FLOAT_EQ(list->child(0)->child(0)->child(0)->GetComponent<engine::ui::Image>()->fillAmount, 0.3f);
    // Items are stacked, not piled on one another; as drawn, a shown Claim covers nothing.
    EXPECT_NE(list->child(0)->GetComponent<engine::ui::RectTransform>()->anchoredPosition().y,
              list->child(1)->GetComponent<engine::ui::RectTransform>()->anchoredPosition().y);
    engine::font::FontFiles fonts;
    // Without font files only the layout check is left out; the rest of the test still runs.
    if (fonts.available()) {
        EXPECT_EQ(LayoutFindings(app, fonts, {"missionPanel"}), std::vector<std::string>{});
    }

    // A reward type that is neither gold nor gem is named as gold in the claim message.
    list->child(3)->GetComponent<MissionItem>()->CompleteMission();
    Frames(1);
    EXPECT_EQ(box->content->text(), "You have received 2000 gold");
}

TEST_F(LobbyProgression, AConfirmedClaimMarksTheItemAndCountsForQuestMissionsUnlessItIsQuest) {
    store->listMission.emplace("b", Row("b", "cua", 5, 5, 0));
    store->listMission.emplace("quest", Row("quest", "quest", 0, 3, 0));
    UIMenu::Instance->MISSION_OPEN();
    Frames(2);
    Session::Gem->SetValue(100);
    // The gem figure here is the new balance, not the amount won: 100 + 2000 = 2100, and the
    // holder is set to it. Adding it would give 2200.
    Command("res_user_finish_quest", Object{}.PutUtfString("questid", "b").PutInt("gem", 2100));
    Frames(1);
    EXPECT_EQ(Session::Gem->Value(), 2100);
    EXPECT_EQ(store->listMission.at("b").status, 1);
    // Claiming a mission of another type moves the quest mission on by one, from 0 to 1.
    EXPECT_EQ(store->listMission.at("quest").progress, 1);
    engine::GameObject* claim = ui.Find("missionList")->child(0)->child(2);
    EXPECT_FALSE(claim->GetComponent<engine::ui::Button>()->interactable);
    EXPECT_EQ(box->content->text(), "You have received 2000 gems");

    // Puts the quest mission at its target, so that claiming it would show as 4 if it counted
    // towards itself.
    store->listMission.at("quest").progress = 3;
    Command("res_user_finish_quest", Object{}.PutUtfString("questid", "quest").PutInt("gem", 10100));
    EXPECT_EQ(store->listMission.at("quest").progress, 3);
    EXPECT_EQ(store->listMission.at("quest").status, 1);

    // A refusal leaves the item claimable and the balance as it was.
    store->listMission.at("b").status = 0;
    // Opens the page again so that its items are rebuilt from the status just put back to 0.
    UIMenu::Instance->MISSION_OPEN();
    Frames(2);
    // A refusal carries a code and message_code 0 but no mission id or gem figure, so neither may
    // be read as a claim or a balance.
    Command("res_user_finish_quest", Object{}.PutText("code", "quest_failed_702").PutInt("message_code", 0));
    EXPECT_EQ(store->listMission.at("b").status, 0);
    EXPECT_EQ(Session::Gem->Value(), 10100);
}

TEST_F(LobbyProgression, TheMissionNoticeSlidesInAndOutAndDropsASecondOne) {
    MissionComplete* notice = MissionComplete::instance;
    ASSERT_NE(notice, nullptr);
    auto* rect = notice->misComPanel->GetComponent<engine::ui::RectTransform>();
    // Two missions reaching their targets from one kill: one notice.
    store->listMission.emplace("a", Row("a", "canho", 9, 10, 0));
    store->listMission.emplace("b", Row("b", "canho", 4, 5, 0));
    // One catch counts for every mission of that type: 9 becomes 10 and 4 becomes 5, so both
    // finish within this call.
    store->CountOne_Mission("canho");
    EXPECT_TRUE(notice->isButtonMoving);
    // Both missions have this same text, so the check holds whichever of them gets the notice.
    EXPECT_EQ(Label(notice->misComPanel, {0, 0}), "Catch canho");
    Frames(15);  // a quarter of a second into the slide
    EXPECT_NEAR(rect->anchoredPosition().y, 0, 6);
    // Another 100 frames, 115 with the first 15, at 60 to the second: a little under two seconds
    // for the whole notice.
    Frames(15 + 6 + 18 + 30 + 31);  // shown, emblem, wait, out
    EXPECT_FALSE(notice->isButtonMoving);
    EXPECT_FALSE(notice->misComPanel->activeSelf());
    // The panel must end where it started, so that the next notice slides in from the same place.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, MissionComplete::kStartY);
}

// Inside this namespace the plain name Gifts means this fixture, so the tests write finshot::Gifts
// to reach the lobby component.
class Gifts : public LobbyProgression {
protected:
    void CheckInState(int day, bool checked) {
        // Day d gives d * 1000 gems, so day 3 gives 3000. The rows are appended, so a test that
        // calls this twice has to clear the list in between.
        for (int d = 1; d <= 7; ++d) SaveLoadData::LoginRewards.push_back({d, d * 1000, 0, {}});
        FreeManager::CheckInSFSData = Object{}.PutInt("dailyreward", day).PutBool("Checked", checked).PutInt("message_code", 1);
        // Rewards and check-in state have to be in place before the panel is shown, because the
        // day items are built from them then.
        ui.Find("giftPanel")->SetActive(true);
        Frames(2);
    }
    // Returns the day items in order, day n at index n - 1. Items marked for destruction can still
    // be in the container after a rebuild, and counting them would shift the indexes.
    std::vector<LoginRewardItem*> Days() {
        std::vector<LoginRewardItem*> days;
        engine::GameObject* container = FreeManager::Instance->giftContainer;
        for (std::size_t i = 0; i < container->childCount(); ++i)
            if (!container->child(i)->IsDestroying()) days.push_back(container->child(i)->GetComponent<LoginRewardItem>());
        return days;
    }
};

TEST_F(Gifts, DaysBeforeTodayAreClaimedAndLaterOnesUnreached) {
    struct Case {
        bool checked;
        std::vector<bool> claimed, unreached;
    };
    // Both cases are on day 3. Before the check-in, days 1 and 2 are claimed and day 3 has neither
    // overlay. After it the claimed overlay is on for all seven days, so days 4 to 7 carry both
    // overlays.
    const Case cases[] = {
        {false, {1, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 1, 1}},
        {true, {1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Undoes the previous case. The panel is hidden so that CheckInState really switches it on
        // again, and the frame lets that take effect first.
        FreeManager::Instance->ResetCheckIn();
        SaveLoadData::LoginRewards.clear();
        ui.Find("giftPanel")->SetActive(false);
        Frames(1);
        CheckInState(3, c.checked);
        const auto days = Days();
        ASSERT_EQ(days.size(), 7u);
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(days[i]->ClaimedOverlay->activeSelf(), c.claimed[i]) << c.checked << " day " << i + 1;
            EXPECT_EQ(days[i]->UnreachedOverlay->activeSelf(), c.unreached[i]) << c.checked << " day " << i + 1;
        }
        EXPECT_EQ(days[2]->DayText->text(), "Day 3");
        EXPECT_EQ(days[2]->RewardText->text(), "3,000");
        EXPECT_EQ(FreeManager::Instance->checkInBtn->interactable, !c.checked);
    }
}

TEST_F(Gifts, ACheckInIsGrantedOnlyByTheServersYes) {
    CheckInState(3, false);
    EXPECT_EQ(FreeManager::Instance->checkInValueText->text(), "3/7");
    Session::Gem->SetValue(500);
    // A refusal: the message from the catalogue, no day, no gems, the button still there.
    SaveLoadData::listResponseCode["checkin_failed_801"] = {{"message", "Already checked in."}};
    Command("res_user_checkin", Object{}.PutText("code", "checkin_failed_801").PutInt("message_code", 0));
    Frames(1);
    EXPECT_EQ(box->content->text(), "Already checked in.");
    EXPECT_EQ(Session::Gem->Value(), 500);
    EXPECT_TRUE(FreeManager::Instance->checkInBtn->interactable);
    EXPECT_FALSE(Days()[2]->ClaimedOverlay->activeSelf());
    // The message catalogue is static and the fixture does not clear it, so the entry is taken out
    // here.
    SaveLoadData::listResponseCode.erase("checkin_failed_801");

    // Here the gem figure is the day's gift and is added to the balance, 500 + 3000 = 3500,
    // whereas a finished mission's reply carries the whole new balance.
    Command("res_user_checkin", Object{}.PutInt("id", 3).PutInt("gem", 3000));
    EXPECT_EQ(Session::Gem->Value(), 3500);
    EXPECT_TRUE(Days()[2]->ClaimedOverlay->activeSelf());
    // The counter shows which day it is, not how many were claimed, so it reads 3/7 both before
    // and after the check-in.
    EXPECT_EQ(FreeManager::Instance->checkInValueText->text(), "3/7");
    EXPECT_FALSE(FreeManager::Instance->checkInBtn->interactable);
    // The player is told what the day gave.
    Frames(1);
    EXPECT_EQ(box->content->text(), "Day 3 of your daily gifts: 3,000 gems received.");
}

// This build posts to no social network: Share, for guests too, copies an invitation with
// the player's code and says so, instead of asking for a sign-in the build does not offer.
TEST_F(Gifts, ShareCopiesAnInvitationWithThePlayersCode) {
    UserManager::isQuickLogin = true;
    UserManager::UserName = "guest77";
    // Emptied first, so that the text found afterwards can only come from this share.
    PlatformHooks::copiedText.clear();
    FreeManager::Instance->ShareFB();
    Frames(1);
    EXPECT_EQ(PlatformHooks::copiedText, "Come and play with me! My invitation code: guest77");
    EXPECT_EQ(box->content->text(), "An invitation with your code guest77 is copied: paste it to a friend.");
}

TEST_F(Gifts, MilestonesShowTheirTimeAndOnlyTheRewardsTheyHave) {
    // The duration is given in minutes: 90 becomes one hour and thirty minutes.
    EXPECT_EQ(OnlineTimeMilestoneItem::FormatDuration(90, "hh\\:mm\\:ss"), "01:30:00");
    EXPECT_EQ(OnlineTimeMilestoneItem::FormatDuration(0, "hh\\:mm\\:ss"), "00:00:00");
    // A milestone at 90 minutes with -1 gems and 2 keys. The -1 stands for no gem reward, so that
    // label is hidden rather than showing a number.
    finshot::Gifts::OnlineTimeMilestones = {{90, -1, 2, {{"freeze", 1}, {"frenzy", 0}}}};
    ui.Find("giftPanel")->SetActive(true);
    Frames(2);
    auto* gifts = ui.Find("LobbyProgression")->GetComponent<finshot::Gifts>();
    ASSERT_EQ(gifts->OnlineTimeMilestoneItems.size(), 1u);
    OnlineTimeMilestoneItem* item = gifts->OnlineTimeMilestoneItems[0].Get();
    EXPECT_EQ(item->MilestoneTimeText->text(), "01:30:00");
    EXPECT_FALSE(item->GemRewardText->gameObject().activeSelf());
    EXPECT_TRUE(item->KeyRewardText->gameObject().activeSelf());
    EXPECT_TRUE(item->ProgressOverlay->activeSelf());
    // The item reacts as the minutes change, with no frame in between, and exactly 90 minutes is
    // enough to reach a 90-minute milestone.
    Session::OnlineMinutes->SetValue(90);
    EXPECT_FALSE(item->ProgressOverlay->activeSelf());
    EXPECT_TRUE(item->TickMark->activeSelf());
    // The milestone list is static and TearDown leaves it alone, so the test empties it itself.
    finshot::Gifts::OnlineTimeMilestones.clear();
}

}  // namespace
}  // namespace finshot::test

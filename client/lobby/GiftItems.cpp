/*
 * Fills the gifts panel and decides when it opens. Day rows compare their day with
 * SaveLoadData::CheckInValue and the last check-in reply, while milestone rows compare their
 * minutes with Session::OnlineMinutes and follow its changes. A successful login posts for the
 * check-in state; the accepted reply is stored in FreeManager::CheckInSFSData, which the day rows
 * and the list loader read later, and it decides whether the panel objects are shown. Rows use the
 * first content of their texts as patterns, so that content has to be captured before Init
 * overwrites it.
 */
#include "client/lobby/GiftItems.h"

#include "client/core/FinshotEvents.h"
#include "client/core/Game.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/lobby/FreeManager.h"
#include "client/lobby/Gifts.h"
#include "client/lobby/MainMenuScene.h"
#include "client/net/Crypto.h"
#include "client/net/NetworkHttp.h"
#include "client/net/SFSManager.h"
#include "client/ui/MessageBox.h"
#include "client/world/SaveLoadData.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"
#include "platform/typed/JsonError.h"

#include <cstdio>

namespace finshot {

namespace {

void Show(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

std::string Fill(std::string text, const std::string& marker, const std::string& value) {
    // The search resumes behind the inserted value, so a value that itself contains the marker is
    // not expanded again and cannot keep the loop running.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

std::string TextOf(const engine::ui::Text* t) { return t ? t->text() : std::string(); }

}  // namespace

// ---- one day ----

void LoginRewardItem::Awake() {
    // Captured here or in Init, whichever runs first. The emptiness test keeps a later call from
    // taking an already filled text as the pattern, which would lose the {0} marker.
    if (dayTemplate_.empty()) dayTemplate_ = TextOf(DayText);
}

void LoginRewardItem::RemapReferences(const engine::CloneMap& map) {
    // A reference has to be listed here to pass through the clone map, so a new object field needs
    // its own line.
    map.Remap(DayText);
    map.Remap(RewardText);
    map.Remap(ClaimedOverlay);
    map.Remap(UnreachedOverlay);
    map.Remap(TickMark);
}

LoginRewardItem* LoginRewardItem::Init(const LoginReward& reward) {
    if (dayTemplate_.empty()) dayTemplate_ = TextOf(DayText);
    const int c = SaveLoadData::CheckInValue;
    BoundReward = reward;
    log::Debug("reward: {}", reward.Gem);
    if (DayText) DayText->SetText(Fill(dayTemplate_, "{0}", std::to_string(reward.ID)));
    if (RewardText) RewardText->SetText(SaveLoadData::FormatMoney(reward.Gem));
    // With CheckInValue 3, day 4 is covered as unreached and days 1 to 3 are not.
    Show(UnreachedOverlay, reward.ID > c);
    // Without a stored reply the flag counts as false. Days before CheckInValue do not depend on
    // it and show as claimed either way.
    const bool checked = FreeManager::CheckInSFSData && FreeManager::CheckInSFSData->GetBool("Checked");
    SetReached(reward.ID < c ? true : checked);
    return this;
}

LoginRewardItem* LoginRewardItem::SetReached(bool state) {
    Show(ClaimedOverlay, state);
    Show(TickMark, state);
    return this;
}

// ---- one milestone ----

void OnlineTimeMilestoneItem::Awake() {
    // Init fills these patterns in but does not capture them itself, so it depends on Awake having
    // run.
    gemTemplate_ = TextOf(GemRewardText);
    keyTemplate_ = TextOf(KeyRewardText);
    skillTemplate_ = TextOf(SkillRewardText);
    // Kept so that OnDestroy removes the handler from the object it was added to, even if
    // Session::OnlineMinutes refers to another one by then.
    holder_ = Session::OnlineMinutes;
    // The handler captures this, so it must not outlive the item; OnDestroy takes it off again.
    handler_ = holder_->OnAfterChange.Add([this](const std::int64_t&, const std::int64_t& m) { Follow(m); });
}

void OnlineTimeMilestoneItem::OnDestroy() {
    // Still null when Awake never ran, and then there is no handler to remove.
    if (holder_) holder_->OnAfterChange.Remove(handler_);
    holder_.reset();
}

void OnlineTimeMilestoneItem::RemapReferences(const engine::CloneMap& map) {
    map.Remap(MilestoneTimeText);
    map.Remap(GemRewardText);
    map.Remap(KeyRewardText);
    map.Remap(SkillRewardText);
    map.Remap(ProgressOverlay);
    map.Remap(TickMark);
}

// Walks the pattern once, replacing runs of h, m or s and copying the rest. For 90 minutes and
// hh\:mm\:ss the total is 5400 seconds, the parts are 1, 30 and 0, and the result is 01:30:00.
std::string OnlineTimeMilestoneItem::FormatDuration(std::int64_t minutes, const std::string& pattern) {
    const std::int64_t total = minutes * 60;
    // Hours are not wrapped into days: 1500 minutes give 25 hours. Seconds come out as 0 because
    // the input is whole minutes.
    const std::int64_t parts[] = {total / 3600, total / 60 % 60, total % 60};
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // The character after a backslash is copied as it is, even an h, m or s. A lone backslash
        // at the end has nothing to escape and is printed itself.
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern[++i];
            continue;
        }
        const int which = c == 'h' ? 0 : c == 'm' ? 1 : c == 's' ? 2 : -1;
        if (which < 0) {
            out += c;
            continue;
        }
        // The length of the run is the minimum width. Shorter numbers get leading zeros and longer
        // ones are kept whole, so 100 hours under hh print as 100.
        std::size_t width = 1;
        while (i + 1 < pattern.size() && pattern[i + 1] == c) ++width, ++i;
        std::string digits = std::to_string(parts[which]);
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        out += digits;
    }
    return out;
}

OnlineTimeMilestoneItem* OnlineTimeMilestoneItem::Init(const OnlineTimeMilestone& newMilestone) {
    Milestone = newMilestone;
    if (MilestoneTimeText) MilestoneTimeText->SetText(FormatDuration(Milestone.Minutes, MilestoneTimeFormat));
    auto reward = [](engine::ui::Text* text, const std::string& tmpl, std::int32_t amount) {
        if (!text) return;
        // Amounts below 1 hide the text. It can be shown again by a later Init with a positive
        // amount, since the pattern is kept apart from the displayed text.
        text->gameObject().SetActive(amount >= 1);
        text->SetText(Fill(tmpl, "{0}", std::to_string(amount)));
    };
    reward(GemRewardText, gemTemplate_, Milestone.GemReward);
    reward(KeyRewardText, keyTemplate_, Milestone.KeyReward);
    // The template text itself stays untouched; each skill with a nonzero count gets its own copy
    // under the same parent. Copies are only added here, so a second Init would add another set.
    if (SkillRewardText)
        for (const auto& [skill, count] : Milestone.SkillRewards) {
            if (count == 0) continue;
            auto* copy = engine::Instantiate(*SkillRewardText, SkillRewardText->gameObject().parent());
            copy->SetText(Fill(Fill(skillTemplate_, "{0}", std::to_string(count)), "{1}", skill));
            copy->gameObject().SetActive(true);
        }
    // The handler from Awake reports changes only, so the current value is applied once by hand.
    Follow(Session::OnlineMinutes->Value());
    return this;
}

void OnlineTimeMilestoneItem::Follow(std::int64_t minutes) {
    // Reaching the exact minute counts: for a milestone of 30, minute 29 shows the overlay and
    // minute 30 the tick.
    Show(ProgressOverlay, minutes < Milestone.Minutes);
    Show(TickMark, minutes >= Milestone.Minutes);
}

// ---- panel behaviours ----

void CheckinButton::OnClick() {
    if (SFSManager::instance) SFSManager::instance->SentUserCheckIn();
}

void LoadLoginRewardsWhenEnabled::OnEnable() {
    // Works from the stored reply and sends no request, so nothing happens until a first check-in
    // reply has been accepted.
    if (FreeManager::CheckInSFSData && FreeManager::Instance)
        FreeManager::Instance->LoadUserCheckIn(*FreeManager::CheckInSFSData);
}

void ShowGiftPanelIfNotCheckedInOnLogin::OnEnable() {
    if (auto* events = Game::Events.Get()) {
        events->OnLoginSuccess.Add(engine::Handler<>::Bind<&ShowGiftPanelIfNotCheckedInOnLogin::OnLoginSuccess>(this));
        // Remembers which events object was subscribed to. It is held as a plain address for
        // comparison and is not dereferenced.
        events_ = events;
    }
}

void ShowGiftPanelIfNotCheckedInOnLogin::OnDisable() {
    // Unsubscribes only if the current events object is the one used in OnEnable; another object
    // never received this handler.
    if (auto* events = Game::Events.Get(); events && events == events_)
        events->OnLoginSuccess.Remove(engine::Handler<>::Bind<&ShowGiftPanelIfNotCheckedInOnLogin::OnLoginSuccess>(this));
    events_ = nullptr;
}

void ShowGiftPanelIfNotCheckedInOnLogin::RemapReferences(const engine::CloneMap& map) {
    // Taken by reference so that the remapped pointer is written back into the vector.
    for (auto*& go : GiftPanelObjects) map.Remap(go);
}

void ShowGiftPanelIfNotCheckedInOnLogin::OnLoginSuccess() {
    // The reply can arrive after this component is gone, so the callback holds a Ref and checks it
    // before touching the panel objects.
    Network::PostToServer("BehindLogin", {{"method", "getuserreward7day"}, {"username", UserManager::UserName.value_or("")}})
        ->Then([self = engine::Ref<ShowGiftPanelIfNotCheckedInOnLogin>(this)](const ResponseBody& body) {
            const auto plain = Crypto::Decrypt(body.text);
            // A reply that cannot be decrypted, parsed or accepted leaves the previously stored
            // state as it was.
            if (!plain) return;
            platform::typed::Object reply;
            try {
                reply = platform::typed::Object::FromJson(*plain);
            } catch (const platform::typed::JsonError& e) {
                log::Debug("check-in state is not a JSON object: {}", e.what());
                return;
            }
            if (reply.GetInt("message_code") != 1) {
                if (MessageBox::instance) MessageBox::instance->Show(texts::FromServer(reply.GetUtfString("message")));
                return;
            }
            // Stored before the component is checked, so the state is updated even when this
            // component no longer exists. The counter rises for accepted replies only.
            FreeManager::CheckInSFSData = reply;
            ++FreeManager::CheckInReplies;
            if (reply.GetBool("Checked")) return;
            if (auto* me = self.Get())
                for (auto* go : me->GiftPanelObjects) Show(go, true);
        });
}

void PopulateMilestoneItemsWhenEnabled::OnEnable() {
    Gifts* gifts = GetComponent<Gifts>();
    // A Gifts on the same object takes precedence; otherwise the one registered with the main menu
    // is used, and the cast gives null if that is something else.
    if (!gifts)
        if (auto* menu = Game::MainMenu.Get()) gifts = dynamic_cast<Gifts*>(menu->Gifts);
    // A filled list means an earlier enable already built the rows, so showing the panel again
    // adds no duplicates. While no milestones are offered the list stays empty and each enable
    // tries again.
    if (!gifts || !gifts->OnlineTimeMilestoneItems.empty() || !MilestoneItemTemplate || !MilestoneItemContainer) return;
    for (const auto& milestone : Gifts::OnlineTimeMilestones) {
        auto* copy = engine::Instantiate(*MilestoneItemTemplate, MilestoneItemContainer);
        copy->SetActive(true);
        if (auto* item = copy->GetComponent<OnlineTimeMilestoneItem>()) gifts->OnlineTimeMilestoneItems.push_back(item->Init(milestone));
    }
}

void PopulateMilestoneItemsWhenEnabled::RemapReferences(const engine::CloneMap& map) {
    map.Remap(MilestoneItemContainer);
    map.Remap(MilestoneItemTemplate);
}

}  // namespace finshot

#pragma once
// The items of the gifts panel: one day of the check-in cycle, one online-time milestone, the
// check-in button and the components that fill the panel when it is shown.
#include "client/core/Observable.h"
#include "client/core/OnlineTimeMilestone.h"
#include "client/world/LoginReward.h"
#include "engine/object/Component.h"

#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace finshot {

class LoginRewardItem : public engine::Component {
public:
    engine::ui::Text* DayText = nullptr;  // its text at creation is the template, {0} = the day
    engine::ui::Text* RewardText = nullptr;
    engine::GameObject* ClaimedOverlay = nullptr;
    engine::GameObject* UnreachedOverlay = nullptr;
    engine::GameObject* TickMark = nullptr;
    LoginReward BoundReward{-1, 0, 0, {}};

    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;

    LoginRewardItem* Init(const LoginReward& reward);
    LoginRewardItem* SetReached(bool state);

private:
    std::string dayTemplate_;
};

class OnlineTimeMilestoneItem : public engine::Component {
public:
    OnlineTimeMilestone Milestone;
    engine::ui::Text* MilestoneTimeText = nullptr;
    std::string MilestoneTimeFormat = "hh\\:mm\\:ss";
    engine::ui::Text* GemRewardText = nullptr;    // texts whose content at creation is a template
    engine::ui::Text* KeyRewardText = nullptr;
    engine::ui::Text* SkillRewardText = nullptr;  // {0} = count, {1} = skill id; copied per skill
    engine::GameObject* ProgressOverlay = nullptr;
    engine::GameObject* TickMark = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

    OnlineTimeMilestoneItem* Init(const OnlineTimeMilestone& newMilestone);

    // Minutes written with a duration pattern of hh, mm, ss and escaped separators.
    static std::string FormatDuration(std::int64_t minutes, const std::string& pattern);

private:
    void Follow(std::int64_t minutes);
    std::string gemTemplate_, keyTemplate_, skillTemplate_;
    ObservablePtr<std::int64_t> holder_;
    Observable<std::int64_t>::ChangeEvent::HandlerType handler_;
};

// Sends the check-in.
class CheckinButton : public engine::Component {
public:
    void OnClick();
};

// When enabled: the day list follows the check-in state of the last sign-in.
class LoadLoginRewardsWhenEnabled : public engine::Component {
public:
    void OnEnable() override;
};

// After each sign-in: asks for the check-in state and opens the gifts panel when today is
// not claimed yet.
class ShowGiftPanelIfNotCheckedInOnLogin : public engine::Component {
public:
    std::vector<engine::GameObject*> GiftPanelObjects;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::CloneMap& map) override;

    void OnLoginSuccess();

private:
    const void* events_ = nullptr;
};

// When enabled the first time: one milestone item per offered milestone.
class PopulateMilestoneItemsWhenEnabled : public engine::Component {
public:
    engine::GameObject* MilestoneItemContainer = nullptr;
    engine::GameObject* MilestoneItemTemplate = nullptr;

    void OnEnable() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace finshot

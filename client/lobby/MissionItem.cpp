/*
 * Draws one mission and handles the claim of its reward. LoadData stores a copy of the mission and
 * calls Init, which sets the bar, texts, claim button and reward icon from it. A press runs Claim,
 * which only asks the server and leaves the local state alone; CompleteMission later sets the
 * status and changes the button directly, without a redraw.
 */
#include "client/lobby/MissionItem.h"

#include "client/core/Texts.h"
#include "client/net/SFSManager.h"
#include "client/ui/MessageBox.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace finshot {

namespace {

template <class T>
T* Part(engine::GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

void SetText(engine::GameObject* go, const std::string& text) {
    if (auto* label = Part<engine::ui::Text>(go)) label->SetText(text);
}

}  // namespace

void MissionItem::Awake() {
    if (auto* button = Part<engine::ui::Button>(gameObject().Find("ClaimButton"))) button->onClick.Add([this] { Claim(); });
}

void MissionItem::LoadData(const Mission& _mission) {
    data = _mission;
    Init();
}

void MissionItem::Init() {
    // Dividing as double keeps the fraction: progress 3 of target 4 fills 0.75. A target of zero
    // or less gives an empty bar instead of a division by zero.
    if (auto* bar = Part<engine::ui::Image>(gameObject().Find("progress/fill")))
        bar->SetFillAmount(data.target > 0 ? static_cast<float>(static_cast<double>(data.progress) / data.target) : 0);
    SetText(gameObject().Find("progress/fill/progressText"), std::to_string(data.progress) + "/" + std::to_string(data.target));
    SetText(gameObject().Find("content"), data.content);
    if (engine::GameObject* claim = gameObject().Find("ClaimButton")) {
        // Claim tests the same equality, so the button is visible just when the progress allows a
        // claim; the status then decides whether it can be pressed.
        const bool complete = data.progress == data.target;
        claim->SetActive(complete);
        if (complete) {
            auto* image = Part<engine::ui::Image>(claim);
            auto* button = Part<engine::ui::Button>(claim);
            const auto& look = data.status != 0 ? completeSprite : getSprite;
            if (image && look) image->sprite = look;
            if (button) button->interactable = data.status == 0;
        }
    }
    SetText(gameObject().Find("rewardIcon/reward"), SaveLoadData::FormatMoney(data.reward));
    SwitchRewardType(data.rewardType);
}

// With an unknown type, or a sprite that is not set, the icon keeps its current picture.
void MissionItem::SwitchRewardType(const std::string& _rewardType) {
    auto* icon = Part<engine::ui::Image>(gameObject().Find("rewardIcon"));
    if (!icon) return;
    if (_rewardType == "gold" && goldSprite) icon->sprite = goldSprite;
    else if (_rewardType == "gem" && gemSprite) icon->sprite = gemSprite;
}

std::string MissionItem::SwitchRewardTypeText(const std::string& _type) {
    // Any type other than "gem" is worded as gold.
    return _type == "gem" ? TrC("reward", "gems") : TrC("reward", "gold");
}

void MissionItem::CompleteMission() {
    if (engine::GameObject* claim = gameObject().Find("ClaimButton")) {
        if (auto* image = Part<engine::ui::Image>(claim); image && completeSprite) image->sprite = completeSprite;
        if (auto* button = Part<engine::ui::Button>(claim)) button->interactable = false;
    }
    // From here on Claim returns early for this mission, however it is called.
    data.status = 1;
    if (MessageBox::instance)
        MessageBox::instance->Show(Tr("You have received {} {}", data.reward, SwitchRewardTypeText(data.rewardType)));
}

void MissionItem::Claim() {
    if (data.status != 0 || data.progress != data.target) return;
    if (SFSManager::instance) SFSManager::instance->SentUserFinishQuest(data.id);
}

}  // namespace finshot

/*
 * Opens the tabbed guide and keeps tabs, labels and pages in step. OpenPanel is the way in: it
 * shows the panel, wires the close button, selects a tab and fills the fish page until that has
 * succeeded once. Tabs and pages belong together by their index in listTabBtn and listContent, and
 * fish entries are matched to the SaveLoadData catalogue by object name.
 */
#include "client/lobby/GuideManager.h"

#include "client/world/SaveLoadData.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

namespace finshot {

namespace {

}  // namespace

void GuideManager::Awake() {
    Instance = this;
    IMenuGuide::Instance.Set(this, gameObject());
}

void GuideManager::OnDestroy() {
    // A newer guide may have replaced this one, and its registration has to survive.
    if (Instance == this) Instance = nullptr;
    IMenuGuide::Instance.Clear(this);
}

void GuideManager::OpenPanel() {
    if (!guidePanel) return;
    guidePanel->SetActive(true);
    if (engine::GameObject* closeButton = guidePanel->Find("CloseGuide"))
        if (auto* close = closeButton->GetComponent<engine::ui::Button>()) {
            // Added on every opening, as the panel's layout expects; hiding twice is harmless.
            engine::Ref<engine::GameObject> panel(guidePanel);
            // Captures a Ref to the panel instead of this, so a click after the panel is gone does
            // nothing.
            close->onClick.Add([panel] {
                if (panel) panel->SetActive(false);
            });
        }
    // Counted from zero, so this is the fourth tab. It is selected on every opening; the last one
    // used is not remembered.
    PickTab(3);
    if (!isLoad) LoadFish();
}

// Exactly one tab is on when value is a valid index. Any other value turns all of them off and
// hides their pages.
void GuideManager::PickTab(int value) {
    for (std::size_t i = 0; i < listTabBtn.size(); ++i) {
        const bool on = static_cast<int>(i) == value;
        if (engine::ui::Image* tab = listTabBtn[i]) {
            if (auto* button = tab->GetComponent<engine::ui::Button>()) button->interactable = !on;
            tab->sprite = on ? spriteTabActive : spriteTabDefault;
            if (auto* label = engine::FindComponent<engine::ui::Text>(&tab->gameObject(), "Text")) {
                label->color = {1, 1, 1, on ? 1.0f : 0.5f};
                label->bold = on;  // stands in for the outline
            }
        }
        // There may be fewer pages than tabs, so the index is checked before use.
        if (i < listContent.size() && listContent[i]) listContent[i]->SetActive(on);
    }
}

void GuideManager::LoadFish() {
    // Returns before isLoad is set, so the next opening tries again.
    if (!SaveLoadData::Instance) {
        log::Warn("guide: no fish catalogue to fill the fish page");
        return;
    }
    const auto& fish = SaveLoadData::Instance->listFishInfo;
    if (fishContainer)
        for (std::size_t i = 0; i < fishContainer->childCount(); ++i) {
            engine::GameObject* entry = fishContainer->child(i);
            auto row = fish.find(entry->name());
            // An entry whose name is not in the catalogue keeps the texts it was laid out with.
            if (row == fish.end()) continue;
            if (auto* multiplier = engine::FindComponent<engine::ui::Text>(entry, "multiplier")) multiplier->SetText("x" + std::to_string(row->second.Mutiplie));
            if (auto* name = engine::FindComponent<engine::ui::Text>(entry, "name")) name->SetText(row->second.Name);
        }
    isLoad = true;
}

}  // namespace finshot

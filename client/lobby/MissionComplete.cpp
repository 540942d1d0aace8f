/*
 * Plays the mission-complete notice as a timed routine: slide in, pop the emblem, hold, slide out,
 * hide. ShowMissionComplete prepares the panel and starts Run; isButtonMoving stays true from then
 * until Run ends and turns away other requests meanwhile. Only the instance that KeepFirst accepts
 * fills the notice slot.
 */
#include "client/lobby/MissionComplete.h"

#include "client/core/KeepFirst.h"
#include "engine/app/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace finshot {

namespace {

// Follows two child indexes and gives null if either step is out of range, so callers test just
// the result.
engine::GameObject* At(engine::GameObject* go, std::size_t a, std::size_t b) {
    if (!go || a >= go->childCount()) return nullptr;
    go = go->child(a);
    return b < go->childCount() ? go->child(b) : nullptr;
}

engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

void MissionComplete::Awake() {
    if (!KeepFirst(instance, *this)) return;
    IMissionCompleteNotice::Instance.Set(this, gameObject());
}

void MissionComplete::OnDestroy() {
    if (instance == this) instance = nullptr;
    IMissionCompleteNotice::Instance.Clear(this);
}

void MissionComplete::ShowMissionComplete(const std::string& _content) {
    if (isButtonMoving || !misComPanel) return;
    isButtonMoving = true;
    misComPanel->SetActive(true);
    if (auto* text = At(misComPanel, 0, 0)) 
        if (auto* label = text->GetComponent<engine::ui::Text>()) label->SetText(_content);
    // Hidden before the slide starts, so the emblem does not show until Run pops it in.
    if (auto* emblem = At(misComPanel, 0, 1)) emblem->SetActive(false);
    StartRoutine(Run());
}

engine::Routine MissionComplete::Run() {
    auto* rect = misComPanel->GetComponent<engine::ui::RectTransform>();
    const engine::Vec2 start{0, kStartY}, shown{0, kShownY};
    auto place = [rect](engine::Vec2 p) {
        if (rect) rect->SetAnchoredPosition(p);
    };
    float elapsed = 0;
    while (elapsed <= 0.5f) {
        // Halfway, at 0.25 s, t is 0.5 and y is 90.5 - 181 * 0.5 = 0, midway between hidden and
        // shown.
        place(Lerp(start, shown, elapsed / 0.5f));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The loop ends once elapsed passes 0.5, so its last drawn step usually falls short of the
    // end; this lands exactly on it.
    place(shown);
    co_await engine::WaitSeconds(0.1);
    if (engine::GameObject* emblem = At(misComPanel, 0, 1)) {
        emblem->SetActive(true);
        elapsed = 0;
        while (elapsed <= 0.3f) {
            // Scale grows from 0 to 1 in 0.3 s: at 0.15 s it is 0.5. The line after the loop
            // settles it at full size.
            const float s = elapsed / 0.3f;
            emblem->transform().SetLocalScale({s, s, s});
            elapsed += engine::Time::deltaTime();
            co_await engine::NextFrame();
        }
        emblem->transform().SetLocalScale({1, 1, 1});
    }
    co_await engine::WaitSeconds(0.5);
    elapsed = 0;
    while (elapsed <= 0.5f) {
        place(Lerp(shown, start, elapsed / 0.5f));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    place(start);
    misComPanel->SetActive(false);
    // Lowered last, after the panel is hidden; until then new notices are dropped.
    isButtonMoving = false;
}

}  // namespace finshot

/*
 * Runs the opening or closing of a panel as a list of scale phases, played one after another by a
 * single loop. Opening has two phases and closing one; the final scale is set after the loop.
 */
#include "client/ui/PopUpAnimation.h"

#include "engine/app/Time.h"

#include <vector>

namespace finshot {

namespace {

void SetScale(engine::GameObject* go, engine::Vec2 s) {
    if (go) go->transform().SetLocalScale({s.x, s.y, 1});
}

}  // namespace

engine::Routine PopUpAnimation(engine::GameObject* _panel, bool isClose, PopUpLook look, float& time,
                               float& currentTime) {
    if (!_panel) co_return;
    engine::Ref<engine::GameObject> panel(_panel);
    engine::Ref<engine::GameObject> dialog(_panel->childCount() > 0 ? _panel->child(0) : _panel);
    struct Phase {
        float length;
        engine::Vec2 from, to;
    };
    std::vector<Phase> phases;
    if (isClose) {
        phases = {{look.closeLength, {1, 1}, {0, 0}}};
    } else {
        panel->SetActive(true);
        phases = {{0.15f, {0, 0}, look.scaleMax}, {0.05f, look.scaleMax, look.scaleMin}};
    }
    for (const Phase& p : phases) {
        time = p.length;
        currentTime = 0;
        // With a length of 0.15 and frames of 0.06 s, the fractions are 0, 0.4 and 0.8; 0.18 then
        // ends the phase, so its end scale may not be drawn.
        while (currentTime <= time) {
            // Tested after every wait, since the dialog can be destroyed between frames.
            if (!dialog) co_return;
            SetScale(dialog.Get(), engine::Vec2::Lerp(p.from, p.to, currentTime / time));
            currentTime += engine::Time::deltaTime();
            co_await engine::NextFrame();
        }
    }
    if (!dialog) co_return;
    if (isClose) {
        SetScale(dialog.Get(), look.scaleMax);
        if (panel) panel->SetActive(false);
    } else {
        SetScale(dialog.Get(), {1, 1});
    }
}

}  // namespace finshot

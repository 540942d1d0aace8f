#pragma once
// The lobby's pop-up motion: opening shows the panel and grows its dialog (first child, else
// the panel) from nothing past full size to scaleMax, eases it back to scaleMin, then snaps it
// to full size; closing shrinks it to nothing over closeLength, leaves it at scaleMax for the
// next opening and hides the panel. The dialog stops moving once it is destroyed.
#include "engine/core/Math.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"

namespace finshot {

struct PopUpLook {
    engine::Vec2 scaleMax{1.1f, 1.1f};
    engine::Vec2 scaleMin{0.9f, 0.9f};
    float closeLength = 0.15f;
};

// time and currentTime are the caller's own timing fields, kept current while it runs; they
// must outlive the routine (the caller's component owns both).
engine::Routine PopUpAnimation(engine::GameObject* panel, bool isClose, PopUpLook look, float& time,
                               float& currentTime);

}  // namespace finshot

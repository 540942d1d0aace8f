#pragma once
// Timed fills of an image (the skill cool-down): on each fixed tick the fill follows the
// elapsed share of the time, and ends exactly full or empty.
#include "client/core/ExtensionBehaviour.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"

namespace finshot {

class ImageFunctions : public ExtensionBehaviour<engine::ui::Image> {
public:
    // A new fill replaces one still running.
    void InreaseFillAmountOverTime(float seconds) { StartFill(seconds, true); }
    void DecreaseFillAmountOverTime(float seconds) { StartFill(seconds, false); }

private:
    void StartFill(float seconds, bool increasing);
    engine::Routine Fill(float seconds, bool increasing);

    engine::RoutineHandle fill_;
};

}  // namespace finshot

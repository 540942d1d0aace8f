/*
 * StartFill keeps the running routine's handle in fill_, and Fill steps the image until the time
 * is up.
 */
#include "client/ui/ImageFunctions.h"

#include "engine/app/Time.h"

namespace finshot {

void ImageFunctions::StartFill(float seconds, bool increasing) {
    ExecuteOnBaseComp([this, seconds, increasing] {
        if (fill_) StopRoutine(fill_);
        fill_ = StartRoutine(Fill(seconds, increasing));
    });
}

engine::Routine ImageFunctions::Fill(float seconds, bool increasing) {
    float elapsed = 0;
    // With zero or negative seconds the loop is skipped, so nothing divides by zero and the end
    // value is set at once.
    while (elapsed < seconds) {
        if (auto* image = BaseComp()) {
            const float share = elapsed / seconds;
            image->SetFillAmount(increasing ? share : 1 - share);
        }
        co_await engine::NextFixedTick();
        elapsed += engine::Time::fixedDeltaTime();
    }
    if (auto* image = BaseComp()) image->SetFillAmount(increasing ? 1.0f : 0.0f);
}

}  // namespace finshot

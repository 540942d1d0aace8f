#pragma once
// Lets an animation clip tell the scene it has ended: a clip's keyed call named
// "InvokeOnAnimationEnd" raises OnAnimationEnd.
#include "client/core/ExtensionBehaviour.h"
#include "engine/anim/Animator.h"

#include <string>

namespace finshot {

class AnimatorFunctions : public ExtensionBehaviour<engine::anim::Animator> {
public:
    engine::Event<> OnAnimationEnd;

    void Awake() override;
    void OnDestroy() override;

    void InvokeOnAnimationEnd() { OnAnimationEnd.Invoke(); }

private:
    void ClipEvent(const std::string& name) {
        if (name == "InvokeOnAnimationEnd") InvokeOnAnimationEnd();
    }
};

}  // namespace finshot

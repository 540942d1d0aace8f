#pragma once
// A skeleton on an object: the asset, its skin and tint, and the animation state that the
// frame loop advances by the game's frame time times timeScale. SkeletonAnimation draws in
// the world, SkeletonGraphic inside the UI; they behave alike.
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/object/Component.h"

#include <memory>
#include <string>

namespace engine::anim {

class SkeletonComponent : public Component {
public:
    SkeletonComponent() : state_(std::make_unique<AnimationState>()) {}
    // A copy wears the same asset, skin and tint, and starts with empty tracks.
    SkeletonComponent(const SkeletonComponent& o);

    std::string initialSkinName;    // worn when created and whenever an asset is set
    std::string startingAnimation;  // played on track 0 when created, unless something already is
    bool startingLoop = false;
    float timeScale = 1;

    void SetSkeletonData(SkeletonDataPtr data);
    // By registered name; false (keeping the current asset) when there is none.
    bool SetSkeletonData(const std::string& registeredName);
    const SkeletonDataPtr& skeletonData() const { return skeleton_.data(); }

    Skeleton& skeleton() { return skeleton_; }
    const Skeleton& skeleton() const { return skeleton_; }
    AnimationState& state() { return *state_; }
    const AnimationState& state() const { return *state_; }

    void Awake() override;
    void Update() override;

private:
    Skeleton skeleton_;
    std::unique_ptr<AnimationState> state_;
};

class SkeletonAnimation final : public SkeletonComponent {};

class SkeletonGraphic final : public SkeletonComponent {
public:
    bool raycastTarget = false;
};

}  // namespace engine::anim

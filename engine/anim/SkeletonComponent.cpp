/*
 * Keeps a skeleton and its animation state on the same asset, and scales frame time before passing
 * it to the state.
 */
#include "engine/anim/SkeletonComponent.h"

#include "engine/app/Time.h"

namespace engine::anim {

SkeletonComponent::SkeletonComponent(const SkeletonComponent& o)
    : Component(o),
      initialSkinName(o.initialSkinName),
      startingAnimation(o.startingAnimation),
      startingLoop(o.startingLoop),
      timeScale(o.timeScale),
      skeleton_(o.skeleton_),
      state_(std::make_unique<AnimationState>(o.skeleton_.data())) {}

void SkeletonComponent::SetSkeletonData(SkeletonDataPtr data) {
    skeleton_.SetData(data);
    // Must follow SetData, which resets the skin to the default; an unknown initial name therefore
    // leaves the default on.
    if (!initialSkinName.empty()) skeleton_.SetSkin(initialSkinName);
    state_->SetData(std::move(data));
}

bool SkeletonComponent::SetSkeletonData(const std::string& registeredName) {
    SkeletonDataPtr data = SkeletonDataRegistry::Find(registeredName);
    if (!data) return false;
    SetSkeletonData(std::move(data));
    return true;
}

void SkeletonComponent::Awake() {
    // Replaces a skin chosen earlier, whereas the starting animation below gives way to one
    // already on track 0.
    if (!initialSkinName.empty() && skeleton_.data()) skeleton_.SetSkin(initialSkinName);
    if (!startingAnimation.empty() && skeleton_.data() && !state_->GetCurrent(0))
        state_->SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonComponent::Update() { state_->Update(Time::deltaTime() * timeScale); }

}  // namespace engine::anim

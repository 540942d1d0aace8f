/*
 * Holds the animations, events and skins of skeleton assets, and a process-wide table that shares
 * finished assets by name. Animations live in a deque, so the references AddAnimation returns
 * survive later additions. The table hands out shared pointers to const data, so an asset stays
 * alive for its users after it is replaced or removed.
 */
#include "engine/anim/SkeletonData.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <map>

namespace engine::anim {

AnimationData& AnimationData::AddEvent(AnimationEventData event) {
    // upper_bound places a new event after those with an equal time: adding 0.5 to 0.2, 0.5 gives
    // index 2.
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const AnimationEventData& e) { return t < e.time; });
    auto index = at - events.begin();
    // Reads event.time before the event is moved into the list below.
    eventTimes.insert(eventTimes.begin() + index, event.time);
    events.insert(at, std::move(event));
    return *this;
}

SkeletonData::SkeletonData(std::string name) : name_(std::move(name)) {
    skins_.emplace_back(kDefaultSkin);
}

AnimationData& SkeletonData::AddAnimation(std::string animationName, float duration) {
    for (auto& a : animations_)
        if (a.name == animationName) {
            // Clears the old events along with the rest, but keeps the record's address.
            a = AnimationData{};
            a.name = std::move(animationName);
            a.duration = std::max(duration, 0.0f);
            return a;
        }
    auto& a = animations_.emplace_back();
    a.name = std::move(animationName);
    a.duration = std::max(duration, 0.0f);
    return a;
}

const AnimationData* SkeletonData::FindAnimation(std::string_view animationName) const {
    for (auto& a : animations_)
        if (a.name == animationName) return &a;
    return nullptr;
}

void SkeletonData::AddSkin(std::string skinName) {
    if (!HasSkin(skinName)) skins_.push_back(std::move(skinName));
}

bool SkeletonData::HasSkin(std::string_view skinName) const {
    return std::find(skins_.begin(), skins_.end(), skinName) != skins_.end();
}

namespace {
// A function-local static is built on first use, so registering works even from another file's
// static initialiser.
std::map<std::string, SkeletonDataPtr>& Assets() {
    static std::map<std::string, SkeletonDataPtr> assets;
    return assets;
}
}  // namespace

void SkeletonDataRegistry::Register(const std::string& name, SkeletonDataPtr data) {
    Assets()[name] = std::move(data);
}

SkeletonDataPtr SkeletonDataRegistry::Find(const std::string& name) {
    auto it = Assets().find(name);
    if (it == Assets().end()) {
        finshot::log::Warn("skeleton data '{}' is not registered", name);
        return nullptr;
    }
    return it->second;
}

// Unlike Find, logs nothing when the name is absent.
bool SkeletonDataRegistry::Has(const std::string& name) { return Assets().count(name) > 0; }

void SkeletonDataRegistry::Remove(const std::string& name) { Assets().erase(name); }

}  // namespace engine::anim

#pragma once
// A skeleton asset as the animation model sees it: named animations with their lengths and
// timed custom events, and the skins it can wear. The drawing data (bones, attachments)
// belongs to the renderer; this is the part that decides timing and events.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::anim {

// A custom event keyed into an animation, with the values it carries.
struct AnimationEventData {
    std::string name;
    float time = 0;  // seconds from the start of the animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<AnimationEventData> events;  // sorted by time, keyed order kept for equal times
    std::vector<float> eventTimes;           // the same times, for CrossClip

    // Adds an event, keeping the list in time order.
    AnimationData& AddEvent(AnimationEventData event);
    AnimationData& AddEvent(std::string eventName, float time) {
        return AddEvent(AnimationEventData{std::move(eventName), time, 0, 0, {}});
    }
};

class SkeletonData {
public:
    static constexpr std::string_view kDefaultSkin = "default";

    explicit SkeletonData(std::string name = {});

    const std::string& name() const { return name_; }

    // Adds or replaces an animation; the returned record (which stays put) takes its events.
    AnimationData& AddAnimation(std::string animationName, float duration);
    const AnimationData* FindAnimation(std::string_view animationName) const;
    const std::deque<AnimationData>& animations() const { return animations_; }

    // Every skeleton has the skin "default"; others are added by name.
    void AddSkin(std::string skinName);
    bool HasSkin(std::string_view skinName) const;
    const std::vector<std::string>& skins() const { return skins_; }

private:
    std::string name_;
    std::deque<AnimationData> animations_;
    std::vector<std::string> skins_;
};

using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

// Skeleton assets by name, filled at start-up like the other resources.
class SkeletonDataRegistry {
public:
    static void Register(const std::string& name, SkeletonDataPtr data);
    // The asset, or nullptr with a log line.
    static SkeletonDataPtr Find(const std::string& name);
    static bool Has(const std::string& name);
    static void Remove(const std::string& name);
};

}  // namespace engine::anim

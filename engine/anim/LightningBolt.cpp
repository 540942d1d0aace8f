/*
 * Builds a jagged line between two ends in three steps. PlaceEnds finds the ends, Regenerate draws
 * a random shape in units relative to the bolt, and Layout turns that shape into world points.
 * LateUpdate runs the first and last step every frame but the middle one only when the refresh
 * time is up.
 */
#include "engine/anim/LightningBolt.h"

#include "engine/app/Time.h"

#include <algorithm>

namespace engine::anim {

namespace {
constexpr int kMaxGenerations = 10;
std::uint64_t g_nextSeed = 1;

Vec3 Place(const Ref<GameObject>& object, bool follows, Vec3 offset, Vec3 last) {
    // A living object wins; once it is gone, follows tells a lost object (keep the last place)
    // from a fixed point, where offset is the position itself.
    if (GameObject* o = object.Get()) return o->transform().position() + offset;
    return follows ? last : offset;
}
}  // namespace

void LightningBolt::PlaceEnds() {
    start_ = Place(startObject_, startFollows_, startPosition_, start_);
    end_ = Place(endObject_, endFollows_, endPosition_, end_);
}

void LightningBolt::Regenerate() {
    const int gens = std::clamp(generations, 0, kMaxGenerations);
    kinks_.assign({{0, 0}, {1, 0}});
    float jolt = chaosFactor;
    for (int g = 0; g < gens; ++g) {
        std::vector<Kink> next;
        next.reserve(kinks_.size() * 2 - 1);
        for (std::size_t i = 0; i + 1 < kinks_.size(); ++i) {
            const Kink& a = kinks_[i];
            const Kink& b = kinks_[i + 1];
            next.push_back(a);
            next.push_back({(a.along + b.along) / 2,
                            (a.sideways + b.sideways) / 2 + random_.Range(-jolt, jolt)});
        }
        next.push_back(kinks_.back());
        kinks_ = std::move(next);
        // Halving keeps the total offset under twice chaosFactor: 0.15 + 0.075 + ... stays below
        // 0.3.
        jolt /= 2;
    }
    sinceRefresh_ = 0;
}

void LightningBolt::Layout() {
    const Vec3 span = end_ - start_;
    const float length = span.xy().Length();
    // The span turned a quarter left in the xy plane. Ends with the same x and y give a zero
    // vector, which avoids dividing by zero.
    const Vec2 left = length > 0 ? Vec2{-span.y, span.x} / length : Vec2{};
    points_.resize(kinks_.size());
    for (std::size_t i = 0; i < kinks_.size(); ++i) {
        const Kink& k = kinks_[i];
        points_[i] = start_ + span * k.along + Vec3(left * (k.sideways * length), 0);
    }
    // The ends sit exactly on their objects.
    if (!points_.empty()) {
        points_.front() = start_;
        points_.back() = end_;
    }
}

void LightningBolt::Refresh() {
    PlaceEnds();
    Regenerate();
    Layout();
}

void LightningBolt::Awake() { random_.Seed(seed != 0 ? seed : g_nextSeed++); }

void LightningBolt::OnEnable() { Refresh(); }

void LightningBolt::LateUpdate() {
    PlaceEnds();
    sinceRefresh_ += Time::deltaTime();
    if (sinceRefresh_ >= refreshSeconds) Regenerate();
    Layout();
}

void LightningBolt::RemapReferences(const CloneMap& map) {
    map.Remap(startObject_);
    map.Remap(endObject_);
}

}  // namespace engine::anim

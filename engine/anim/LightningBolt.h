#pragma once
// A lightning bolt between two ends, shown while its object is active. Each end is an
// object (followed every frame, after all movement) or a fixed point; with an object the
// point is an offset from it. The jagged shape is drawn anew every refreshSeconds of game
// time and kept relative to the ends between refreshes, so it stretches with them.
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

#include <cstdint>
#include <vector>

namespace engine::anim {

class LightningBolt : public Component {
public:
    int generations = 5;        // the line is halved this many times: 2^generations segments
    float chaosFactor = 0.15f;  // largest sideways jolt, as a share of the bolt's length
    float refreshSeconds = 0.05f;
    float width = 0.08f;
    Color color = Color::White();
    std::uint64_t seed = 0;  // of the jitter; 0: a different one for every bolt created

    void SetStartObject(GameObject* object) { startObject_ = object; startFollows_ = object != nullptr; }
    void SetEndObject(GameObject* object) { endObject_ = object; endFollows_ = object != nullptr; }
    GameObject* startObject() const { return startObject_.Get(); }
    GameObject* endObject() const { return endObject_.Get(); }
    void SetStartPosition(Vec3 p) { startPosition_ = p; }
    void SetEndPosition(Vec3 p) { endPosition_ = p; }

    // Where the ends were last placed, in world space. An end whose object was destroyed
    // stays where the object last was.
    Vec3 startPoint() const { return start_; }
    Vec3 endPoint() const { return end_; }
    // The bolt as a line through these world points, from start to end.
    const std::vector<Vec3>& points() const { return points_; }

    // A new shape now, with the ends where they are at this moment.
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;

private:
    struct Kink {
        float along;     // 0 at the start, 1 at the end
        float sideways;  // share of the bolt's length, to the left of start -> end
    };

    void PlaceEnds();
    void Regenerate();
    void Layout();

    Ref<GameObject> startObject_;
    Ref<GameObject> endObject_;
    bool startFollows_ = false;
    bool endFollows_ = false;
    Vec3 startPosition_{};
    Vec3 endPosition_{};
    Vec3 start_{};
    Vec3 end_{};
    std::vector<Kink> kinks_;
    std::vector<Vec3> points_;
    float sinceRefresh_ = 0;
    Random random_;
};

}  // namespace engine::anim

#pragma once
// The posed instance of a skeleton asset: which skin it wears and its tint.
#include "engine/anim/SkeletonData.h"
#include "engine/core/Math.h"

#include <string>

namespace engine::anim {

class Skeleton {
public:
    explicit Skeleton(SkeletonDataPtr data = nullptr);

    const SkeletonDataPtr& data() const { return data_; }
    // A new asset: back to its default skin.
    void SetData(SkeletonDataPtr data);

    const std::string& skinName() const { return skin_; }
    // Wears a skin of the asset; an unknown name keeps the current skin (with a log line).
    bool SetSkin(const std::string& skinName);

    Color color = Color::White();  // multiplies every attachment's colour

private:
    SkeletonDataPtr data_;
    std::string skin_;
};

}  // namespace engine::anim

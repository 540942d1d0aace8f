/*
 * Keeps the skin name in step with the asset: a new asset resets it, and only skins the asset has
 * are accepted.
 */
#include "engine/anim/Skeleton.h"

#include "platform/log/Log.h"

namespace engine::anim {

Skeleton::Skeleton(SkeletonDataPtr data) { SetData(std::move(data)); }

void Skeleton::SetData(SkeletonDataPtr data) {
    data_ = std::move(data);
    skin_ = data_ ? std::string(SkeletonData::kDefaultSkin) : std::string();
}

bool Skeleton::SetSkin(const std::string& skinName) {
    // Without an asset every skin name is refused.
    if (!data_ || !data_->HasSkin(skinName)) {
        finshot::log::Warn("skeleton '{}' has no skin '{}'", data_ ? data_->name() : std::string("(none)"), skinName);
        return false;
    }
    skin_ = skinName;
    return true;
}

}  // namespace engine::anim

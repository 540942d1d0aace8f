#pragma once
// What a seat shows of its player: avatar, VIP frame, name, balance and the panel picture.
#include "client/core/BoundedTextInt.h"
#include "client/core/BoundedTextString.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"

namespace finshot {

class ShootingUserPanel : public engine::Component {
public:
    engine::Ref<engine::ui::Image> NormalAvatar;
    engine::Ref<engine::GameObject> VIPAvatar;
    engine::Ref<BoundedTextString> DisplayNameText;
    engine::Ref<BoundedTextInt> UserGemText;
    engine::Ref<engine::ui::Image> PanelImage;

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(NormalAvatar);
        map.Remap(VIPAvatar);
        map.Remap(DisplayNameText);
        map.Remap(UserGemText);
        map.Remap(PanelImage);
    }
};

}  // namespace finshot

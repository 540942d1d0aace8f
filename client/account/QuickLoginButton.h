#pragma once
// Device sign-in, bound to the quick sign-in button's click: the server knows the device by
// the id every request carries.
#include "engine/object/Component.h"

namespace finshot {

class QuickLoginButton : public engine::Component {
public:
    void Awake() override;

    void OnClick();
};

}  // namespace finshot

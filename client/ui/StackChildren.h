#pragma once
// Lays its shown children out in a row or a column, first child first, `spacing` apart from
// `first` (anchored positions). Lists whose items are copied in at run time use it.
#include "engine/core/Math.h"
#include "engine/object/Component.h"

namespace finshot {

class StackChildren : public engine::Component {
public:
    engine::Vec2 first{0, 0};
    engine::Vec2 spacing{0, -60};

    void LateUpdate() override;
};

}  // namespace finshot

#pragma once
// Stacks the active children of its object from the top down (rows of a list), each child
// keeping its own height, so rows copied in at run time need no positions of their own.
// Children are placed every frame before drawing; a list with more rows than room is cut
// at the bottom by whoever draws it.
#include "engine/object/Component.h"

namespace engine::ui {

class ListLayout : public Component {
public:
    float spacing = 6;  // between rows
    float padding = 6;  // above the first row

    void LateUpdate() override { Arrange(); }
    // Places the rows now (tests and builders call it to see the positions at once).
    void Arrange();
};

}  // namespace engine::ui

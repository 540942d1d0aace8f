#pragma once
// Cuts everything drawn below its object to the object's rectangle (a scroll view's
// viewport): outside it nothing is drawn and nothing catches the pointer.
#include "engine/object/Component.h"

namespace engine::ui {

class Mask : public Component {};

}  // namespace engine::ui

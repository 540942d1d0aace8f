#pragma once
// Small builders for the scenes' screens on a 1280 x 720 canvas. Positions are anchored
// offsets in canvas units from the anchor point (default: the parent's centre).
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace finshot::scenes::layout {

inline constexpr engine::Vec2 kCanvasSize{1280, 720};

// A root object with a screen-space canvas of the reference size.
engine::GameObject* Canvas(const std::string& name, int sortingOrder = 0);
// The first object called `name` in root's tree, root included; null when there is none.
engine::GameObject* Find(engine::GameObject* root, const std::string& name);
// A rectangle that fills its parent.
engine::GameObject* FullScreen(engine::GameObject* parent, const std::string& name);
// A rectangle of `size` at `position` from the anchor (0..1 in the parent's rectangle).
engine::GameObject* Rect(engine::GameObject* parent, const std::string& name, engine::Vec2 position,
                         engine::Vec2 size, engine::Vec2 anchor = {0.5f, 0.5f});
// A coloured rectangle (a panel background or a frame).
engine::ui::Image* Image(engine::GameObject* parent, const std::string& name, engine::Vec2 position,
                         engine::Vec2 size, engine::Color color, engine::Vec2 anchor = {0.5f, 0.5f});
engine::ui::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text,
                        engine::Vec2 position, engine::Vec2 size, int fontSize = 24,
                        engine::Vec2 anchor = {0.5f, 0.5f});
// A button with a background and a caption child "Text", bound to onClick.
engine::ui::Button* Button(engine::GameObject* parent, const std::string& name, const std::string& caption,
                           engine::Vec2 position, engine::Vec2 size, std::function<void()> onClick = {},
                           engine::Vec2 anchor = {0.5f, 0.5f});
// A one-line text entry with children "Placeholder" and "Text".
engine::ui::InputField* InputField(engine::GameObject* parent, const std::string& name,
                                   const std::string& placeholder, engine::Vec2 position, engine::Vec2 size,
                                   bool password = false);

// A pane of this colour whose rows scroll (drag, wheel, a bar at its right edge): the pane
// is "<name>Pane", the returned object `name` stacks the rows from the top. Rows are kept
// 8 units narrower than the pane on each side, where the bar runs.
engine::GameObject* ScrollList(engine::GameObject* parent, const std::string& name, engine::Vec2 position,
                               engine::Vec2 size, engine::Color color);
// A label for one line of data (a name, an amount, a title): shrinks to fit down to a
// readable size, then ends in an ellipsis; never markup, so what a player typed shows as typed.
engine::ui::Text* DataLabel(engine::GameObject* parent, const std::string& name, const std::string& text,
                            engine::Vec2 position, engine::Vec2 size, int fontSize = 24,
                            engine::Vec2 anchor = {0.5f, 0.5f});

// The game's picture at name, or null where the art is not registered (screens built
// without pictures keep their flat colours; no log line).
engine::SpritePtr Picture(const std::string& name);
// Puts the picture on the object's image, tinted; without the picture the image keeps its
// colour. False when there is no image or no picture.
bool Dress(engine::GameObject* go, const std::string& picture, engine::Color tint = engine::Color::White());
// A picture the pointer passes through (ornaments), keeping the picture's proportions.
engine::ui::Image* Ornament(engine::GameObject* parent, const std::string& name, const std::string& picture,
                            engine::Vec2 position, engine::Vec2 size, engine::Vec2 anchor = {0.5f, 0.5f});
// Every button under root whose image still has no picture gets this one.
void DressButtons(engine::GameObject* root, const std::string& picture);
// A button showing the picture; without the picture it keeps its flat colour.
engine::ui::Button* PictureButton(engine::GameObject* parent, const std::string& name, const std::string& caption,
                                  const std::string& picture, engine::Vec2 position, engine::Vec2 size,
                                  std::function<void()> onClick = {}, engine::Vec2 anchor = {0.5f, 0.5f});
// A hidden pop-up on a dimmed full screen: child 0 is its dialog (the message box's picture),
// with the title in gold along its top unless the title is empty.
engine::GameObject* Popup(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                          const std::string& title);

}  // namespace finshot::scenes::layout

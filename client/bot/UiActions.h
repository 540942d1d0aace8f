#pragma once
// What a player does with the screen, by object name: press a button, type into a field,
// look for an object or a text. Names are searched in the loaded scene first, then among the
// kept objects; "a/b" names a path from an object called "a". Objects that are shown win over
// hidden ones of the same name.
#include <string>
#include <vector>

namespace engine {
class App;
class GameObject;
}  // namespace engine

namespace finshot::bot {

enum class PressResult { Tapped, Clicked, NotFound, NotShown, NotInteractable, Covered };

class UiActions {
public:
    explicit UiActions(engine::App& app) : app_(app) {}

    engine::GameObject* Find(const std::string& name) const;
    // Shown: active in the hierarchy.
    bool IsShown(const std::string& name) const;
    // A shown button or toggle that accepts presses.
    bool IsPressable(const std::string& name) const;
    // Shown, and when it is a control (button, toggle, text field), interactable and not
    // covered by anything else at its centre.
    bool IsReady(const std::string& name) const;
    // The object's rectangle on the screen (min x, min y, max x, max y); empty without one.
    std::vector<float> ScreenRect(const std::string& name) const;
    // What a tap at the object's centre would reach instead of it (an overlay, a box), or null.
    engine::GameObject* CoveredBy(const std::string& name) const;

    // A tap at the control's centre through the pointer routing (Tapped: delivered at the
    // start of the next frame). Covered when something else would take that tap, as it would
    // a player's. A control that catches no taps itself (no graphic under its centre) gets its
    // own click instead (Clicked), which runs the same bindings.
    PressResult Press(const std::string& name);
    // Focuses the field, replaces its text and ends the edit, so every end-of-edit listener
    // (normalisers, validators) runs as when a player finishes typing. False when there is no
    // shown, interactable field of that name.
    bool Type(const std::string& name, const std::string& text);

    // The texts of every shown label, in hierarchy order (loaded scene, then kept objects).
    std::vector<std::string> ShownTexts() const;
    bool IsTextShown(const std::string& fragment) const;

    // Every control a script can press or type into, by name, in hierarchy order.
    struct Control {
        std::string name;
        std::string kind;  // "button", "toggle" or "field"
        bool shown = false;
    };
    std::vector<Control> Controls() const;

private:
    engine::App& app_;
};

const char* ToString(PressResult r);

}  // namespace finshot::bot

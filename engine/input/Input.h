#pragma once
// The input of one app: a queue that the platform back end (or a test) fills with pointer,
// key and text events, consumed in order in the app's input phase, and what game code asks
// about this frame. Pointer events go to the topmost UI element under the pointer, else to
// the topmost world object with a hit shape (see PointerEvents.h); typed text goes to the
// focused InputField.
//
//   auto& in = engine::input::Input::Of(app);
//   in.QueueTap({640, 360});
//   app.Step(0.02);   // the tap is delivered at the start of this frame
//
// Screen positions are in pixels from the bottom-left corner of the screen.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/object/Object.h"

#include <bitset>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class App;
class GameObject;
namespace ui {
class InputField;
}
}  // namespace engine

namespace engine::input {

class PointerRouter;

class Input {
public:
    explicit Input(App& app);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The app's input system, made on first use.
    static Input& Of(App& app);
    static Input& Current();
    // Without making one.
    static Input* Find(App& app);

    void QueuePointerDown(Vec2 screen, int pointerId = 0);
    void QueuePointerMove(Vec2 screen, int pointerId = 0);
    void QueuePointerUp(Vec2 screen, int pointerId = 0);
    // Down and up at the same point, delivered in the same frame.
    void QueueTap(Vec2 screen, int pointerId = 0);
    // A tap on a UI element, aimed when it is delivered: at the centre the element has then,
    // and only if a press there reaches it. A tap queued at a point lands on whatever is
    // there by the next input phase; this one is dropped instead when the element has gone,
    // been hidden or been covered meanwhile (the button of a panel that closed after the tap
    // was aimed must not pass the tap to what the panel uncovered).
    void QueueTapOn(GameObject* target, int pointerId = 0);
    void QueueKeyDown(Key key);
    void QueueKeyUp(Key key);
    void QueueKeyPress(Key key);
    void QueueText(std::string utf8);
    // A wheel turn of `notches` (y > 0: away from the player) with the pointer at screen.
    void QueueScroll(Vec2 screen, Vec2 notches);

    // This frame.
    bool GetKeyDown(Key key) const;
    bool GetKey(Key key) const;
    bool GetKeyUp(Key key) const;
    bool GetPointerDown(int pointerId = 0) const;
    bool GetPointer(int pointerId = 0) const;
    bool GetPointerUp(int pointerId = 0) const;
    Vec2 pointerPosition(int pointerId = 0) const;

    // Raised in the input phase when the back key goes down (unless a text field took it to
    // end its edit).
    Event<> onBackKey;

    // How far, in screen pixels, a pressed pointer moves before a drag begins.
    float dragThreshold = 10;

    ui::InputField* focusedField() const;
    // Moves the keyboard focus only; InputField raises its edit events itself.
    void SetFocus(ui::InputField* field);

    // What a press at this point would reach: the topmost UI element, else the topmost world
    // object, else null.
    GameObject* Raycast(Vec2 screen);

    static void Attach(App& app, const std::shared_ptr<Input>& self);

private:
    struct Queued {
        enum class Type { PointerDown, PointerMove, PointerUp, AimedTap, KeyDown, KeyUp, Text, Scroll };
        Type type = Type::PointerDown;
        Vec2 position;
        int pointerId = 0;
        Key key = Key::None;
        std::string text;
        Vec2 delta;  // wheel notches
        Ref<GameObject> target;  // an aimed tap's
    };
    struct PointerFrame {
        bool held = false, down = false, up = false;
        Vec2 position;
    };
    void Push(Queued::Type type, Vec2 position, int pointerId = 0, Key key = Key::None, std::string text = {});
    void ProcessFrame();
    void PointerDown(int id, Vec2 screen);
    void PointerUp(int id, Vec2 screen);
    void AimedTap(GameObject* target, int id);
    void HandleKeyDown(Key key);
    void HandleKeyUp(Key key);
    const PointerFrame* Pointer(int id) const;

    App& app_;
    std::unique_ptr<PointerRouter> router_;
    std::vector<Queued> queue_;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::bitset<kKeys> held_, down_, up_;
    std::map<int, PointerFrame> pointers_;
    Ref<ui::InputField> focus_;
};

}  // namespace engine::input

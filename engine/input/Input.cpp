/*
 * Turns queued events into per-frame state and calls on handlers. The Queue functions only append;
 * once Attach has registered it, ProcessFrame runs on each onInput, clears the last frame's edges,
 * lays out the canvases and works through the queue in order. Pointer events go on to the router,
 * while keys and text meet the focused field first. The Get functions read the resulting flags,
 * which stay until the next ProcessFrame.
 */
#include "engine/input/Input.h"

#include "engine/app/App.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/AppService.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"
#include "platform/log/Log.h"

namespace engine::input {

Input::Input(App& app) : app_(app), router_(std::make_unique<PointerRouter>(app)) {}
Input::~Input() = default;

Input& Input::Of(App& app) { return detail::AppService<Input>::Of(app); }
Input* Input::Find(App& app) { return detail::AppService<Input>::Find(app); }
Input& Input::Current() { return Of(App::Current()); }

void Input::Attach(App& app, const std::shared_ptr<Input>& self) {
    // The handler holds a share of the input, which therefore lives at least as long as its
    // registration.
    app.onInput.Add([self] { self->ProcessFrame(); });
}

void Input::Push(Queued::Type type, Vec2 position, int pointerId, Key key, std::string text) {
    Queued q;
    q.type = type;
    q.position = position;
    q.pointerId = pointerId;
    q.key = key;
    q.text = std::move(text);
    queue_.push_back(std::move(q));
}

void Input::QueuePointerDown(Vec2 screen, int pointerId) { Push(Queued::Type::PointerDown, screen, pointerId); }
void Input::QueuePointerMove(Vec2 screen, int pointerId) { Push(Queued::Type::PointerMove, screen, pointerId); }
void Input::QueuePointerUp(Vec2 screen, int pointerId) { Push(Queued::Type::PointerUp, screen, pointerId); }
void Input::QueueTap(Vec2 screen, int pointerId) {
    QueuePointerDown(screen, pointerId);
    QueuePointerUp(screen, pointerId);
}
void Input::QueueTapOn(GameObject* target, int pointerId) {
    Push(Queued::Type::AimedTap, {}, pointerId);
    queue_.back().target = target;
}
void Input::QueueScroll(Vec2 screen, Vec2 notches) {
    Push(Queued::Type::Scroll, screen);
    queue_.back().delta = notches;
}
void Input::QueueKeyDown(Key key) { Push(Queued::Type::KeyDown, {}, 0, key); }
void Input::QueueKeyUp(Key key) { Push(Queued::Type::KeyUp, {}, 0, key); }
void Input::QueueKeyPress(Key key) {
    QueueKeyDown(key);
    QueueKeyUp(key);
}
void Input::QueueText(std::string utf8) { Push(Queued::Type::Text, {}, 0, Key::None, std::move(utf8)); }

namespace {
std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
// Keeps None and Count out of the bitsets, whose test throws for an index past the end.
bool Valid(Key key) { return key != Key::None && key < Key::Count; }
}  // namespace

bool Input::GetKeyDown(Key key) const { return Valid(key) && down_.test(Index(key)); }
bool Input::GetKey(Key key) const { return Valid(key) && held_.test(Index(key)); }
bool Input::GetKeyUp(Key key) const { return Valid(key) && up_.test(Index(key)); }

const Input::PointerFrame* Input::Pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second;
}
bool Input::GetPointerDown(int id) const { auto* p = Pointer(id); return p && p->down; }
bool Input::GetPointer(int id) const { auto* p = Pointer(id); return p && p->held; }
bool Input::GetPointerUp(int id) const { auto* p = Pointer(id); return p && p->up; }
Vec2 Input::pointerPosition(int id) const { auto* p = Pointer(id); return p ? p->position : Vec2{}; }

ui::InputField* Input::focusedField() const {
    ui::InputField* f = focus_.Get();
    // A hidden or disabled field reads as no focus, though focus_ itself is left unchanged.
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

void Input::SetFocus(ui::InputField* field) { focus_ = field; }

GameObject* Input::Raycast(Vec2 screen) {
    ui::LayoutCanvases(app_, render::Screen::size());
    return router_->Raycast(screen).object;
}

void Input::HandleKeyDown(Key key) {
    if (!Valid(key)) return;
    // This comes before the held check, so a repeating Backspace deletes each time. The keys taken
    // here return before held_ and down_ are set: GetKeyDown does not report them, and Escape,
    // which has the same value as Back, ends the edit without raising onBackKey.
    if (ui::InputField* field = focusedField()) {
        // Keys that edit or end the edit belong to the field.
        switch (key) {
            case Key::Backspace: field->DeleteBackward(); return;
            case Key::Return:
            case Key::KeypadEnter:
            case Key::Escape: field->DeactivateInputField(); return;
            default: break;
        }
    }
    if (held_.test(Index(key))) return;  // auto-repeat
    held_.set(Index(key));
    down_.set(Index(key));
    if (key == Key::Back) onBackKey.Invoke();
}

void Input::HandleKeyUp(Key key) {
    // A release with no recorded press is ignored, such as that of a Return whose press went to a
    // text field.
    if (!Valid(key) || !held_.test(Index(key))) return;
    held_.reset(Index(key));
    // A press and release in one frame leave down_ and up_ both set and held_ clear, so GetKey
    // misses such a press while GetKeyDown reports it.
    up_.set(Index(key));
}

void Input::PointerDown(int id, Vec2 screen) {
    PointerFrame& p = pointers_[id];
    // Set before routing, so handlers that the router calls already read this press.
    p.held = p.down = true;
    p.position = screen;
    router_->Down(id, screen, dragThreshold, [this](GameObject* hit) {
        ui::InputField* field = focusedField();
        if (!field) return;
        GameObject& owner = field->gameObject();
        // A press on nothing, or on an object outside the field, ends the edit; a child counts as
        // part of the field.
        if (hit != &owner && !(hit && hit->IsChildOf(&owner))) field->DeactivateInputField();
    });
}

void Input::PointerUp(int id, Vec2 screen) {
    PointerFrame& p = pointers_[id];
    p.held = false;
    p.up = true;
    p.position = screen;
    router_->Up(id, screen, dragThreshold);
}

void Input::AimedTap(GameObject* target, int id) {
    auto* rect = target && target->activeInHierarchy() && !target->IsDestroying() ? ui::RectOf(target) : nullptr;
    if (!rect) {
        finshot::log::Debug("input: a tap aimed at {} is dropped: it is gone or hidden", target ? target->name() : "an object");
        return;
    }
    // Earlier events of this input phase may have moved or hidden things.
    ui::LayoutCanvases(app_, render::Screen::size());
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 are taken as opposite, so their midpoint is the centre even of a rotated
    // rectangle: (100, 50) and (300, 150) give (200, 100).
    const Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    GameObject* hit = router_->Raycast(centre).object;
    // A hit on a child, such as a label on a button, still counts as reaching the target.
    if (!hit || (hit != target && !hit->IsChildOf(target))) {
        finshot::log::Debug("input: a tap aimed at {} is dropped: {} covers it", target->name(), hit ? hit->name() : "nothing");
        return;
    }
    PointerDown(id, centre);
    PointerUp(id, centre);
}

void Input::ProcessFrame() {
    // Only the edges are cleared; held keys and pointers carry over until their release.
    down_.reset();
    up_.reset();
    for (auto& [id, p] : pointers_) p.down = p.up = false;
    ui::LayoutCanvases(app_, render::Screen::size());
    // Taking the queue out first lets handlers queue more events without disturbing this loop;
    // those wait for the next ProcessFrame. The clear puts the moved-from vector into a known
    // empty state.
    auto events = std::move(queue_);
    queue_.clear();
    for (Queued& e : events) {
        switch (e.type) {
            case Queued::Type::PointerDown: PointerDown(e.pointerId, e.position); break;
            case Queued::Type::PointerMove:
                pointers_[e.pointerId].position = e.position;
                router_->Move(e.pointerId, e.position, dragThreshold);
                break;
            case Queued::Type::PointerUp: PointerUp(e.pointerId, e.position); break;
            case Queued::Type::AimedTap: AimedTap(e.target.Get(), e.pointerId); break;
            case Queued::Type::Scroll: router_->Scroll(e.position, e.delta); break;
            case Queued::Type::KeyDown: HandleKeyDown(e.key); break;
            case Queued::Type::KeyUp: HandleKeyUp(e.key); break;
            case Queued::Type::Text:
                // Text that finds no focused field at this point in the queue is dropped.
                if (ui::InputField* field = focusedField()) field->AppendTypedText(e.text);
                break;
        }
    }
}

}  // namespace engine::input

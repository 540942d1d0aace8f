/*
 * Finds objects by name in the live object tree and acts on them as a player would. Nothing found
 * is kept between calls: each query walks the scenes again through Find, so a result reflects the
 * tree at that moment. Press goes from Find to a raycast at the control's centre, and then queues
 * a tap, reports what is in the way, or clicks the control directly. CoveredBy uses the same
 * raycast, so IsReady and Press agree on what blocks a control.
 */
#include "client/bot/UiActions.h"

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTree.h"

#include <functional>

namespace finshot::bot {

namespace {

using engine::GameObject;

// Visits a parent before its children, in child order. An object being destroyed is skipped with
// everything below it. The callback cannot stop the walk, so one that has its answer must ignore
// the remaining calls.
void Walk(GameObject* go, const std::function<void(GameObject*)>& fn) {
    if (!go || go->IsDestroying()) return;
    fn(go);
    for (std::size_t i = 0; i < go->childCount(); ++i) Walk(go->child(i), fn);
}

void WalkScenes(engine::App& app, const std::function<void(GameObject*)>& fn) {
    for (engine::Scene* scene : {&app.activeScene(), &app.keptScene()})
        for (std::size_t i = 0; i < scene->rootCount(); ++i) Walk(scene->root(i), fn);
}

// Text fields are left out on purpose of the callers: Press and IsPressable treat them as not
// pressable, and Type handles them.
engine::ui::Selectable* PressableOf(GameObject* go) {
    if (!go) return nullptr;
    if (auto* b = go->GetComponent<engine::ui::Button>()) return b;
    if (auto* t = go->GetComponent<engine::ui::Toggle>()) return t;
    return nullptr;
}

// "@N": the Nth shown child (from 0) of a list whose rows are named at run time.
GameObject* ShownChild(GameObject* parent, const std::string& index) {
    int wanted = 0;
    for (char c : index) {
        if (c < '0' || c > '9') return nullptr;
        wanted = wanted * 10 + (c - '0');
    }
    // Hidden and dying children do not use up a number: with children hidden, A, B, where A and B
    // are shown, "@0" gives A and "@1" gives B. Too large a number gives null.
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        GameObject* child = parent->child(i);
        if (!child->activeInHierarchy() || child->IsDestroying()) continue;
        if (wanted-- == 0) return child;
    }
    return nullptr;
}

}  // namespace

std::vector<UiActions::Control> UiActions::Controls() const {
    std::vector<Control> out;
    WalkScenes(app_, [&](GameObject* go) {
        // An object with several of these components is listed once, under the first kind that
        // matches. Hidden controls are listed too, with shown false.
        const char* kind = go->GetComponent<engine::ui::Button>()        ? "button"
                           : go->GetComponent<engine::ui::Toggle>()      ? "toggle"
                           : go->GetComponent<engine::ui::InputField>() ? "field"
                                                                         : nullptr;
        if (kind) out.push_back({go->name(), kind, go->activeInHierarchy()});
    });
    return out;
}

const char* ToString(PressResult r) {
    switch (r) {
        case PressResult::Tapped: return "tapped";
        case PressResult::Clicked: return "clicked";
        case PressResult::NotFound: return "no such object";
        case PressResult::NotShown: return "not shown";
        case PressResult::NotInteractable: return "not interactable";
        case PressResult::Covered: return "covered by another object";
    }
    return "?";
}

// Only the first slash splits the name: "a/b/c" looks for objects called "a" and asks each for
// "b/c". An "a" without that path is passed over and the search goes on. The first shown match
// wins; failing that, the first hidden one is returned, which lets Press tell NotShown from
// NotFound.
GameObject* UiActions::Find(const std::string& name) const {
    const auto slash = name.find('/');
    const std::string head = name.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : name.substr(slash + 1);
    GameObject* shown = nullptr;
    GameObject* hidden = nullptr;
    WalkScenes(app_, [&](GameObject* go) {
        if (shown || go->name() != head) return;
        // The "@N" form must be all that follows the slash. In "list/@1/x" the second slash is not
        // a digit, so nothing is found.
        GameObject* target = rest.empty() ? go : rest.front() == '@' ? ShownChild(go, rest.substr(1)) : go->Find(rest);
        if (!target) return;
        if (target->activeInHierarchy())
            shown = target;
        else if (!hidden)
            hidden = target;
    });
    return shown ? shown : hidden;
}

bool UiActions::IsShown(const std::string& name) const {
    GameObject* go = Find(name);
    return go && go->activeInHierarchy();
}

bool UiActions::IsPressable(const std::string& name) const {
    auto* control = PressableOf(Find(name));
    return control && control->IsInteractable();
}

bool UiActions::IsReady(const std::string& name) const {
    GameObject* go = Find(name);
    if (!go || !go->activeInHierarchy()) return false;
    // Looks for the Selectable base, so text fields are checked as well as buttons and toggles.
    // Any other object is ready as soon as it is shown.
    if (auto* control = go->GetComponent<engine::ui::Selectable>())
        return control->IsInteractable() && !CoveredBy(name);
    return true;
}

namespace {

// The topmost object a tap at the rectangle's centre reaches, and that centre.
GameObject* HitAtCentre(engine::App& app, GameObject* go, engine::Vec2& centre) {
    auto* rect = engine::ui::RectOf(go);
    if (!rect) return nullptr;
    // Layout comes before the corners are read, so that the centre matches where the object stands
    // now and not before a recent change. Corners 0 and 2 are opposite, so their average is the
    // centre.
    engine::ui::LayoutCanvases(app, engine::render::Screen::size());
    const auto corners = rect->GetWorldCorners();
    centre = {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    return engine::input::Input::Of(app).Raycast(centre);
}

// A hit on a descendant counts as the object itself, as when a button's label lies under the tap.
bool Within(GameObject* hit, GameObject* go) { return hit && (hit == go || hit->IsChildOf(go)); }

}  // namespace

std::vector<float> UiActions::ScreenRect(const std::string& name) const {
    GameObject* go = Find(name);
    auto* rect = go ? engine::ui::RectOf(go) : nullptr;
    if (!rect) return {};
    engine::ui::LayoutCanvases(app_, engine::render::Screen::size());
    const auto c = rect->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// Null does not prove that a tap would reach the object: it is also the answer for a missing or
// hidden object, one without a rectangle, or a centre where nothing is hit.
GameObject* UiActions::CoveredBy(const std::string& name) const {
    GameObject* go = Find(name);
    if (!go || !go->activeInHierarchy()) return nullptr;
    engine::Vec2 centre;
    GameObject* hit = HitAtCentre(app_, go, centre);
    return hit && !Within(hit, go) ? hit : nullptr;
}

// The checks run from missing to hidden to not interactable to covered, so the result names the
// first obstacle. Tapped means only that the tap is queued; its effects are not visible yet on
// return, while a Clicked control has already acted.
PressResult UiActions::Press(const std::string& name) {
    GameObject* go = Find(name);
    if (!go) return PressResult::NotFound;
    if (!go->activeInHierarchy()) return PressResult::NotShown;
    auto* control = PressableOf(go);
    if (!control || !control->IsInteractable()) return PressResult::NotInteractable;

    engine::Vec2 centre;
    if (GameObject* hit = HitAtCentre(app_, go, centre)) {
        if (!Within(hit, go)) return PressResult::Covered;
        // Aimed again when delivered: by the next input phase the button may have moved or
        // its panel closed, and the tap must not land on what lies under it.
        engine::input::Input::Of(app_).QueueTapOn(go);
        return PressResult::Tapped;
    }
    if (auto* button = go->GetComponent<engine::ui::Button>()) {
        button->Click();
    } else if (auto* toggle = go->GetComponent<engine::ui::Toggle>()) {
        toggle->SetIsOn(!toggle->isOn());
    }
    return PressResult::Clicked;
}

bool UiActions::Type(const std::string& name, const std::string& text) {
    GameObject* go = Find(name);
    auto* field = go ? go->GetComponent<engine::ui::InputField>() : nullptr;
    if (!field || !field->IsInteractable()) return false;
    // The order matters: the text is set while the field is active, so that ending the edit sees
    // the new text.
    field->ActivateInputField();
    field->SetText(text);
    field->DeactivateInputField();
    return true;
}

std::vector<std::string> UiActions::ShownTexts() const {
    std::vector<std::string> texts;
    WalkScenes(app_, [&](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        if (auto* t = go->GetComponent<engine::ui::Text>(); t && t->enabled() && !t->text().empty())
            texts.push_back(t->text());
    });
    return texts;
}

// The fragment must lie within one label, since texts are not joined, and case counts.
bool UiActions::IsTextShown(const std::string& fragment) const {
    for (const auto& t : ShownTexts())
        if (t.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace finshot::bot

/*
 * Creates the interface pieces the scenes are assembled from, each as a new object under a given
 * parent. Rect and FullScreen set the geometry, and the other builders add images, texts and
 * buttons on top of them. Pictures are optional throughout: widgets get a flat or clear colour
 * first, and Dress replaces it only when the picture can be found. The builders return the part a
 * caller is likely to fill or wire up, which is not always the outermost object.
 */
#include "client/scenes/Layout.h"

#include "engine/app/App.h"
#include "engine/core/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace finshot::scenes::layout {

using engine::GameObject;
using engine::Vec2;

namespace {
constexpr engine::Color kButton{0.16f, 0.42f, 0.70f, 1};
constexpr engine::Color kField{1, 1, 1, 0.92f};
constexpr engine::Color kInk{0.08f, 0.08f, 0.12f, 1};
constexpr float kFieldPadding = 16;
constexpr engine::Color kTrack{1, 1, 1, 0.12f};
constexpr engine::Color kHandle{1, 1, 1, 0.55f};
constexpr float kBarWidth = 6;
}  // namespace

// Returns the inner list, to which rows are added, and not the pane around it. To move or hide the
// whole thing, use the list's parent, named with "Pane" at the end.
GameObject* ScrollList(GameObject* parent, const std::string& name, Vec2 position, Vec2 size, engine::Color color) {
    GameObject* pane = Rect(parent, name + "Pane", position, size);
    pane->AddComponent<engine::ui::Image>()->color = color;
    auto* view = pane->AddComponent<engine::ui::ScrollView>();
    GameObject* list = FullScreen(pane, name);
    list->AddComponent<engine::ui::ListLayout>();
    view->content = list->GetComponent<engine::ui::RectTransform>();
    // The bar's track along the right edge, drawn after the rows but beside them.
    auto* track = Rect(pane, "scrollbar", {-(kBarWidth / 2 + 1), 0}, {kBarWidth, size.y - 12}, {1, 0.5f});
    track->AddComponent<engine::ui::Image>()->color = kTrack;
    // The bar is only an indicator; without this it would catch the pointer over the strip it
    // covers.
    track->GetComponent<engine::ui::Image>()->raycastTarget = false;
    auto* handle = Image(track, "handle", {0, 0}, {kBarWidth, 40}, kHandle);
    handle->raycastTarget = false;
    view->handle = handle->GetComponent<engine::ui::RectTransform>();
    track->SetActive(false);
    return list;
}

engine::ui::Text* DataLabel(GameObject* parent, const std::string& name, const std::string& text, Vec2 position,
                            Vec2 size, int fontSize, Vec2 anchor) {
    auto* label = Label(parent, name, text, position, size, fontSize, anchor);
    label->fitOneLine = true;
    // Text from players or the server may contain markup characters, which must appear as they are
    // and not restyle the label.
    label->richText = false;
    return label;
}

GameObject* Canvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    auto* canvas = go->AddComponent<engine::ui::Canvas>();
    // All canvases made here share one reference size, so positions mean the same on each of them.
    canvas->referenceResolution = kCanvasSize;
    canvas->sortingOrder = sortingOrder;
    return go;
}

GameObject* Find(GameObject* root, const std::string& name) {
    // Depth first, the root included: the first match in child order wins, so a repeated name
    // further on is never reached. A null root comes back as null. Hidden objects are found too,
    // as nothing here tests whether they are active.
    if (!root || root->name() == name) return root;
    for (std::size_t i = 0; i < root->childCount(); ++i)
        if (GameObject* found = Find(root->child(i), name)) return found;
    return nullptr;
}

GameObject* FullScreen(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    // The anchors lie on the parent's opposite corners with no extra size, so the rectangle
    // follows the parent whenever that is resized.
    go->AddComponent<engine::ui::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return go;
}

GameObject* Rect(GameObject* parent, const std::string& name, Vec2 position, Vec2 size, Vec2 anchor) {
    GameObject* go = GameObject::Create(name, parent);
    // Both anchors are the same point, so the size is fixed and the position is the offset of the
    // centre from that point. With anchor {1, 1}, position {-150, -150} and width 260, the right
    // edge is 20 units inside the parent's.
    go->AddComponent<engine::ui::RectTransform>()->Set(anchor, anchor, {0.5f, 0.5f}, position, size);
    return go;
}

engine::ui::Image* Image(GameObject* parent, const std::string& name, Vec2 position, Vec2 size, engine::Color color,
                         Vec2 anchor) {
    auto* image = Rect(parent, name, position, size, anchor)->AddComponent<engine::ui::Image>();
    image->color = color;
    return image;
}

engine::ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 position,
                        Vec2 size, int fontSize, Vec2 anchor) {
    auto* label = Rect(parent, name, position, size, anchor)->AddComponent<engine::ui::Text>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    return label;
}

engine::ui::Button* Button(GameObject* parent, const std::string& name, const std::string& caption, Vec2 position,
                           Vec2 size, std::function<void()> onClick, Vec2 anchor) {
    GameObject* go = Rect(parent, name, position, size, anchor);
    go->AddComponent<engine::ui::Image>()->color = kButton;
    auto* button = go->AddComponent<engine::ui::Button>();
    // Without a caption there is no "Text" child, so code that takes child 0 as the caption must
    // check for it first.
    if (!caption.empty()) {
        auto* text = FullScreen(go, "Text")->AddComponent<engine::ui::Text>();
        text->SetText(caption);
        text->alignment = engine::ui::TextAnchor::MiddleCenter;
        text->fontSize = 22;
        text->fitOneLine = true;
    }
    // An empty function adds no handler; callers may pass {} and add one later.
    if (onClick) button->onClick.Add(std::move(onClick));
    return button;
}

engine::ui::InputField* InputField(GameObject* parent, const std::string& name, const std::string& placeholder,
                                   Vec2 position, Vec2 size, bool password) {
    GameObject* go = Rect(parent, name, position, size);
    go->AddComponent<engine::ui::Image>()->color = kField;
    Dress(go, "UI/inputField");
    // The text keeps clear of the field's rounded edge.
    auto inset = [go](const std::string& childName) {
        GameObject* child = GameObject::Create(childName, go);
        // The negative width is relative to the parent: 32 less than the field, 16 on each side,
        // whatever the field's size.
        child->AddComponent<engine::ui::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * kFieldPadding, 0});
        return child;
    };
    auto* hint = inset("Placeholder")->AddComponent<engine::ui::Text>();
    hint->color = {0.45f, 0.45f, 0.5f, 1};
    hint->alignment = engine::ui::TextAnchor::MiddleLeft;
    auto* text = inset("Text")->AddComponent<engine::ui::Text>();
    text->color = kInk;
    text->alignment = engine::ui::TextAnchor::MiddleLeft;
    // Typed text is shown literally, so markup in it has no effect on the display.
    text->richText = false;
    auto* field = go->AddComponent<engine::ui::InputField>();
    field->textComponent = engine::Ref<engine::ui::Text>(text);
    field->placeholderComponent = engine::Ref<engine::ui::Text>(hint);
    field->SetPlaceholder(placeholder);
    field->contentType = password ? engine::ui::ContentType::Password : engine::ui::ContentType::Standard;
    return field;
}

engine::SpritePtr Picture(const std::string& name) {
    engine::App* app = engine::App::CurrentOrNull();
    // The sprite is looked up before loading, so a missing picture, or no running app, gives null
    // and the caller can keep its plain look.
    if (!app || !app->resources().HasSprite(name)) return nullptr;
    return app->resources().LoadSprite(name);
}

bool Dress(GameObject* go, const std::string& picture, engine::Color tint) {
    auto* image = go ? go->GetComponent<engine::ui::Image>() : nullptr;
    if (!image) return false;
    // Nothing is changed until the sprite is known to exist; on failure the image keeps its
    // colour. On success the tint must replace that colour too, or the flat shade would darken the
    // picture.
    auto sprite = Picture(picture);
    if (!sprite) return false;
    image->sprite = std::move(sprite);
    image->color = tint;
    return true;
}

engine::ui::Image* Ornament(GameObject* parent, const std::string& name, const std::string& picture, Vec2 position,
                            Vec2 size, Vec2 anchor) {
    // Clear until dressed, so a missing picture leaves nothing visible instead of a plain box.
    auto* image = Image(parent, name, position, size, engine::Color::Clear(), anchor);
    image->raycastTarget = false;
    image->preserveAspect = true;
    Dress(&image->gameObject(), picture);
    return image;
}

void DressButtons(GameObject* root, const std::string& picture) {
    if (!root) return;
    // Only plain buttons are dressed: one that already has a sprite keeps it, and a fully
    // transparent one stays an invisible click area. Children are visited either way.
    if (root->GetComponent<engine::ui::Button>())
        if (auto* image = root->GetComponent<engine::ui::Image>(); image && !image->sprite && image->color.a > 0)
            Dress(root, picture);
    for (std::size_t i = 0; i < root->childCount(); ++i) DressButtons(root->child(i), picture);
}

engine::ui::Button* PictureButton(GameObject* parent, const std::string& name, const std::string& caption,
                                  const std::string& picture, Vec2 position, Vec2 size, std::function<void()> onClick,
                                  Vec2 anchor) {
    // If the picture is missing, the button keeps the plain blue that Button gave it.
    auto* button = Button(parent, name, caption, position, size, std::move(onClick), anchor);
    Dress(&button->gameObject(), picture);
    return button;
}

// Returns the full-screen shade, hidden; the caller shows it when needed and puts the contents
// under its "dialog" child.
GameObject* Popup(GameObject* parent, const std::string& name, Vec2 size, const std::string& title) {
    GameObject* panel = FullScreen(parent, name);
    panel->AddComponent<engine::ui::Image>()->color = {0, 0, 0, 0.55f};
    GameObject* dialog = Rect(panel, "dialog", {0, 0}, size);
    dialog->AddComponent<engine::ui::Image>()->color = {0.09f, 0.15f, 0.28f, 0.97f};
    Dress(dialog, "UI/messageBox");
    if (!title.empty()) {
        // The title's centre is 36 below the dialog's top edge: y 164 for a height of 400.
        auto* label = Label(dialog, "title", title, {0, size.y / 2 - 36}, {size.x - 40, 50}, 30);
        label->bold = true;
        label->color = {1, 0.84f, 0.3f, 1};
    }
    panel->SetActive(false);
    return panel;
}

}  // namespace finshot::scenes::layout

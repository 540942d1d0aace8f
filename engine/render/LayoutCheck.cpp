#include "engine/render/LayoutCheck.h"

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace engine::render {

namespace {

// Less than this much of an overlap or an overhang is a rounding, not a fault.
constexpr float kSlack = 1;

using ui::Rect;

bool Meets(Rect a, Rect b) {
    const Rect both = ui::Intersect(a, b);
    return both.width > kSlack && both.height > kSlack;
}

bool Empty(Rect r) { return r.width <= 0 || r.height <= 0; }

Rect Clipped(Rect r, const std::optional<Rect>& clip) { return clip ? ui::Intersect(r, *clip) : r; }

bool Within(const GameObject* go, const GameObject* root) { return go && root && (go == root || go->IsChildOf(root)); }

std::string Size(Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0fx%.0f", v.x, v.y);
    return buf;
}

// Something the check judges: a text (its glyphs) or a control (its rectangle).
struct Element {
    GameObject* object = nullptr;
    std::size_t order = 0;  // its first draw item
    Rect rect;              // on the screen, cut by its mask
};

class Checker {
public:
    Checker(App& app, const DrawList& list, ui::FontMetrics& metrics, const ui::SpriteLookup& sprites)
        : app_(app), list_(list), metrics_(metrics), sprites_(sprites) {}

    std::vector<LayoutFinding> Run() {
        const Rect screen{0, 0, list_.screenSize.x, list_.screenSize.y};
        screen_ = screen;
        // Everything drawn before the last full-screen layer is out of view.
        for (std::size_t i = 0; i < list_.items.size(); ++i) {
            const DrawItem& item = list_.items[i];
            if (item.world || item.kind != DrawItem::Kind::Quad) continue;
            const Rect b = Clipped(item.bounds(), item.clip);
            if (b.width >= screen.width * 0.98f && b.height >= screen.height * 0.98f) firstInView_ = i;
        }
        ink_.resize(list_.items.size());
        for (std::size_t i = 0; i < list_.items.size(); ++i) ink_[i] = Seen(i);
        CheckTexts();
        CheckControls();
        CheckLists();
        return std::move(findings_);
    }

private:
    void Add(const GameObject* go, const char* kind, std::string detail) {
        LayoutFinding f;
        f.kind = kind;
        f.path = go ? ObjectPath(*go) : "";
        f.detail = std::move(detail);
        f.object = const_cast<GameObject*>(go);
        findings_.push_back(std::move(f));
    }

    ui::TextLayout Lay(const DrawItem& item) {
        ui::TextStyle style;
        style.fontSize = item.fontSize;
        style.bold = item.bold;
        style.alignment = item.alignment;
        style.fitOneLine = item.fitOneLine;
        style.bestFit = item.bestFit;
        const Rect b = item.bounds();
        return ui::LayOutText(item.runs, style, b.size(), metrics_, sprites_);
    }

    // Where an item's paint lands: a text's glyphs, a quad's rectangle; cut by its mask.
    Rect Seen(std::size_t i) {
        const DrawItem& item = list_.items[i];
        const Rect b = item.bounds();
        if (item.kind != DrawItem::Kind::Text) return Clipped(b, item.clip);
        const ui::TextLayout layout = Lay(item);
        if (layout.lines.empty()) return {};
        float left = b.width, right = 0;
        for (const auto& line : layout.lines) {
            if (line.w <= 0) continue;
            left = std::min(left, line.x);
            right = std::max(right, line.x + line.w);
        }
        if (right <= left) return {};
        const float top = b.yMax() - layout.lines.front().top;
        return Clipped(Rect::MinMax({b.xMin() + left, top - layout.inkHeight()}, {b.xMin() + right, top}), item.clip);
    }

    bool InView(std::size_t order) const { return !firstInView_ || order >= *firstInView_; }

    // The first item drawn after `e` over it that is not part of it.
    const DrawItem* CoveredBy(const Element& e) const {
        for (std::size_t j = e.order + 1; j < list_.items.size(); ++j) {
            const DrawItem& other = list_.items[j];
            if (other.world || other.ornament || Within(other.object.Get(), e.object)) continue;
            if (Meets(e.rect, ink_[j])) return &other;
        }
        return nullptr;
    }

    void OffCanvas(const Element& e) {
        const Rect in = ui::Intersect(e.rect, screen_);
        if (Empty(in)) return;  // parked out of sight
        if (e.rect.xMin() < -kSlack || e.rect.yMin() < -kSlack || e.rect.xMax() > screen_.xMax() + kSlack ||
            e.rect.yMax() > screen_.yMax() + kSlack)
            Add(e.object, "off-canvas", "reaches " + Size(e.rect.min()) + " to " + Size(e.rect.max()) + " on a " +
                                            Size(screen_.size()) + " screen");
    }

    void CheckTexts() {
        for (std::size_t i = 0; i < list_.items.size(); ++i) {
            const DrawItem& item = list_.items[i];
            if (item.world || item.kind != DrawItem::Kind::Text || !InView(i) || Empty(ink_[i])) continue;
            if (item.ornament) continue;
            GameObject* go = item.object.Get();
            const Rect box = item.bounds();
            const ui::TextLayout layout = Lay(item);
            if (layout.width > box.width + kSlack || layout.inkHeight() > box.height + kSlack)
                Add(go, "text-overflow", "needs " + Size({layout.width, layout.inkHeight()}) + " in " + Size(box.size()));
            const Element e{go, i, ink_[i]};
            if (const DrawItem* over = CoveredBy(e))
                Add(go, "covered", "under " + (over->object ? ObjectPath(*over->object) : over->name));
            OffCanvas(e);
        }
    }

    void Walk(GameObject& go, const std::function<void(GameObject&)>& fn) {
        if (!go.activeInHierarchy() || go.IsDestroying()) return;
        fn(go);
        for (std::size_t i = 0; i < go.childCount(); ++i) Walk(*go.child(i), fn);
    }

    void CheckControls() {
        std::vector<Element> controls;
        for (ui::Canvas* canvas : ui::RootCanvases(app_))
            Walk(canvas->gameObject(), [&](GameObject& go) {
                auto* control = go.GetComponent<ui::Selectable>();
                auto* rect = go.GetComponent<ui::RectTransform>();
                if (!control || !control->isActiveAndEnabled() || !rect) return;
                // A control is where something of it is drawn; an invisible one is not judged.
                std::optional<std::size_t> first;
                bool caption = false;
                for (std::size_t i = 0; i < list_.items.size(); ++i) {
                    const DrawItem& item = list_.items[i];
                    if (item.world || !Within(item.object.Get(), &go)) continue;
                    if (!first) first = i;
                    if (item.kind == DrawItem::Kind::Text && !Empty(ink_[i])) caption = true;
                }
                if (!first || !InView(*first)) return;
                const Element e{&go, *first, Clipped(ui::ScreenBounds(*rect), list_.items[*first].clip)};
                if (Empty(e.rect)) return;
                if (auto* button = dynamic_cast<ui::Button*>(control); button && !button->iconOnly && !caption)
                    Add(&go, "empty-caption", "a button with no text on it");
                if (const DrawItem* over = CoveredBy(e))
                    Add(&go, "covered", "under " + (over->object ? ObjectPath(*over->object) : over->name));
                OffCanvas(e);
                for (const Element& other : controls)
                    if (!Within(&go, other.object) && !Within(other.object, &go) && Meets(e.rect, other.rect))
                        Add(&go, "controls-overlap", "over " + ObjectPath(*other.object));
                controls.push_back(e);
            });
    }

    void CheckLists() {
        for (ui::Canvas* canvas : ui::RootCanvases(app_))
            Walk(canvas->gameObject(), [&](GameObject& go) {
                auto* list = go.GetComponent<ui::ListLayout>();
                auto* rect = go.GetComponent<ui::RectTransform>();
                if (!list || !list->isActiveAndEnabled() || !rect) return;
                if (auto* view = go.parent() ? go.parent()->GetComponent<ui::ScrollView>() : nullptr;
                    view && view->isActiveAndEnabled() && view->content.Get() == rect)
                    return;
                const Rect box = ui::ScreenBounds(*rect);
                float bottom = box.yMin();
                for (std::size_t i = 0; i < go.childCount(); ++i) {
                    GameObject* row = go.child(i);
                    auto* r = row->activeInHierarchy() ? row->GetComponent<ui::RectTransform>() : nullptr;
                    if (r) bottom = std::min(bottom, ui::ScreenBounds(*r).yMin());
                }
                if (bottom < box.yMin() - kSlack) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "rows run %.0f past the bottom of its %.0f and it does not scroll",
                                  box.yMin() - bottom, box.height);
                    Add(&go, "list-overflow", buf);
                }
            });
    }

    App& app_;
    const DrawList& list_;
    ui::FontMetrics& metrics_;
    const ui::SpriteLookup& sprites_;
    Rect screen_;
    std::optional<std::size_t> firstInView_;
    std::vector<Rect> ink_;
    std::vector<LayoutFinding> findings_;
};

}  // namespace

std::vector<LayoutFinding> CheckLayout(App& app, const DrawList& list, ui::FontMetrics& metrics,
                                       const ui::SpriteLookup& sprites) {
    return Checker(app, list, metrics, sprites).Run();
}

std::string ObjectPath(const GameObject& go) {
    const GameObject* parent = go.parent();
    if (!parent) return go.name();
    int same = 0, shown = 0, index = -1;
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        const GameObject* sibling = parent->child(i);
        if (sibling == &go) index = shown;
        if (sibling->name() == go.name()) ++same;
        if (sibling->activeInHierarchy()) ++shown;
    }
    const bool row = same > 1 && index >= 0 && go.activeInHierarchy();
    return ObjectPath(*parent) + "/" + (row ? "@" + std::to_string(index) : go.name());
}

}  // namespace engine::render

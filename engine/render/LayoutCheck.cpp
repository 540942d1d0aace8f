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
// Two texts on one line closer than this share of the smaller font size read as one word
// ("2guest"); a space is about a third of it.
constexpr float kMinGap = 0.25f;
// A text's colour against what is drawn under it, as the contrast ratio of their luminances
// (1 to 21); below this a player can hardly read it (white on yellow is about 1.4).
constexpr float kMinContrast = 1.8f;
// Points sampled across a text's glyphs; this many of them too faint is a finding.
constexpr int kSamples = 9;
constexpr int kFaintSamples = 3;

using ui::Rect;

bool Meets(Rect a, Rect b) {
    const Rect both = ui::Intersect(a, b);
    return both.width > kSlack && both.height > kSlack;
}

bool Empty(Rect r) { return r.width <= 0 || r.height <= 0; }

Rect Clipped(Rect r, const std::optional<Rect>& clip) { return clip ? ui::Intersect(r, *clip) : r; }

bool Within(const GameObject* go, const GameObject* root) { return go && root && (go == root || go->IsChildOf(root)); }

float Luminance(Color c) {
    auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Over(Color under, Color over, float alpha) {
    return {under.r + (over.r - under.r) * alpha, under.g + (over.g - under.g) * alpha,
            under.b + (over.b - under.b) * alpha, 1};
}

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
        CheckTextGaps();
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
            CheckContrast(i);
        }
    }

    // A quad's paint at a screen point, its picture's pixel tinted; nothing where it is not
    // drawn (outside it, its mask or its fill).
    std::optional<Color> PaintAt(const DrawItem& item, Vec2 p) const {
        const Rect b = item.bounds();
        if (p.x < b.xMin() || p.x > b.xMax() || p.y < b.yMin() || p.y > b.yMax() || Empty(b)) return std::nullopt;
        if (item.clip && (p.x < item.clip->xMin() || p.x > item.clip->xMax() || p.y < item.clip->yMin() || p.y > item.clip->yMax()))
            return std::nullopt;
        const float u = (p.x - b.xMin()) / b.width, v = (b.yMax() - p.y) / b.height;  // v from the top
        if (item.fillAmount < 1) {
            if (item.fillMethod == ui::FillMethod::Horizontal && (item.fillOrigin == 0 ? u > item.fillAmount : u < 1 - item.fillAmount))
                return std::nullopt;
            if (item.fillMethod == ui::FillMethod::Vertical && (item.fillOrigin == 0 ? 1 - v > item.fillAmount : v > item.fillAmount))
                return std::nullopt;
        }
        Color c = item.color;
        const Sprite* sprite = item.sprite.get();
        if (sprite && sprite->rgba && sprite->width > 0 && sprite->height > 0 &&
            sprite->rgba->size() >= static_cast<std::size_t>(sprite->width) * sprite->height * 4) {
            const int x = std::clamp(static_cast<int>(u * sprite->width), 0, sprite->width - 1);
            const int y = std::clamp(static_cast<int>(v * sprite->height), 0, sprite->height - 1);
            const std::uint8_t* px = sprite->rgba->data() + (static_cast<std::size_t>(y) * sprite->width + x) * 4;
            c = {c.r * px[0] / 255.0f, c.g * px[1] / 255.0f, c.b * px[2] / 255.0f, c.a * px[3] / 255.0f};
        }
        return c;
    }

    // What the screen shows at a point before item `order` is drawn: the quads of the
    // interface under it, laid one over another. Nothing where they leave the world showing
    // through (fish move; what lies there is not known).
    std::optional<Color> BackgroundAt(Vec2 p, std::size_t order) const {
        Color c = Color::Black();
        float covered = 0;
        for (std::size_t k = firstInView_.value_or(0); k < order; ++k) {
            const DrawItem& item = list_.items[k];
            if (item.world || item.kind != DrawItem::Kind::Quad) continue;
            const std::optional<Color> paint = PaintAt(item, p);
            if (!paint || paint->a <= 0) continue;
            c = Over(c, *paint, paint->a);
            covered += (1 - covered) * paint->a;
        }
        if (covered < 0.9f) return std::nullopt;
        return c;
    }

    // Too little contrast with what is under it at a third of the points across its glyphs.
    void CheckContrast(std::size_t i) {
        const DrawItem& item = list_.items[i];
        const Rect ink = ink_[i];
        const float y = ink.yMin() + ink.height / 2;
        int faint = 0;
        float worst = 21;
        for (int k = 0; k < kSamples; ++k) {
            const Vec2 p{ink.xMin() + ink.width * (k + 0.5f) / kSamples, y};
            const std::optional<Color> under = BackgroundAt(p, i);
            if (!under) continue;
            const float ratio = Contrast(Over(*under, item.color, item.color.a), *under);
            worst = std::min(worst, ratio);
            if (ratio < kMinContrast) ++faint;
        }
        if (faint >= kFaintSamples) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "contrast %.1f with what is under it (at least %.1f reads)", worst, kMinContrast);
            Add(item.object.Get(), "faint-text", buf);
        }
    }

    // Two texts on one line whose glyphs all but meet read as one.
    void CheckTextGaps() {
        std::vector<std::size_t> texts;
        for (std::size_t i = 0; i < list_.items.size(); ++i) {
            const DrawItem& item = list_.items[i];
            if (!item.world && item.kind == DrawItem::Kind::Text && !item.ornament && InView(i) && !Empty(ink_[i]))
                texts.push_back(i);
        }
        for (std::size_t a = 0; a < texts.size(); ++a)
            for (std::size_t b = a + 1; b < texts.size(); ++b) {
                const DrawItem& first = list_.items[texts[a]];
                const DrawItem& second = list_.items[texts[b]];
                const Rect r1 = ink_[texts[a]], r2 = ink_[texts[b]];
                const float shared = std::min(r1.yMax(), r2.yMax()) - std::max(r1.yMin(), r2.yMin());
                if (shared < 0.5f * std::min(r1.height, r2.height)) continue;
                const float gap = std::max(r1.xMin(), r2.xMin()) - std::min(r1.xMax(), r2.xMax());
                const float least = kMinGap * std::min(first.fontSize, second.fontSize);
                if (gap < 0 || gap >= least) continue;  // over each other is "covered"
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.0f apart, at least %.0f", gap, least);
                Add(second.object.Get(), "texts-touch",
                    (first.object ? ObjectPath(*first.object) : first.name) + " " + buf);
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

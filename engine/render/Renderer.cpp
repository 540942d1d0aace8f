#include "engine/render/Renderer.h"

#include "engine/app/App.h"
#include "engine/render/AppService.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldTree.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"

namespace engine::render {

namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Shrinks one side of the rectangle to the sprite's aspect and keeps the centre. A square sprite
// in a 200 x 100 rectangle gets 100 x 100, moved 50 to the right. Empty sizes return unchanged,
// which also avoids dividing by zero.
ui::Rect PreserveAspect(ui::Rect r, const Sprite& s) {
    if (s.width <= 0 || s.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
    Vec2 c = r.center();
    if (r.width / r.height > aspect)
        r.width = r.height * aspect;
    else
        r.height = r.width / aspect;
    return {c.x - r.width / 2, c.y - r.height / 2, r.width, r.height};
}

// The corner order must match DrawItem::corners: bottom-left, top-left, top-right, bottom-right.
std::array<Vec2, 4> ScreenCorners(const Transform& t, ui::Rect r) {
    return {t.TransformPoint({r.xMin(), r.yMin(), 0}).xy(), t.TransformPoint({r.xMin(), r.yMax(), 0}).xy(),
            t.TransformPoint({r.xMax(), r.yMax(), 0}).xy(), t.TransformPoint({r.xMax(), r.yMin(), 0}).xy()};
}

void AddGraphic(DrawList& list, const ui::GraphicEntry& e) {
    GameObject& go = e.graphic->gameObject();
    Color color = e.graphic->color;
    color.a *= e.alpha;
    if (auto* control = go.GetComponent<ui::Selectable>()) color = Mul(color, control->tint());
    if (color.a <= 0) return;
    DrawItem item;
    item.object = &go;
    item.name = go.name();
    item.color = color;
    ui::Rect r = e.rect->rect();
    if (auto* image = dynamic_cast<ui::Image*>(e.graphic)) {
        if (image->fillAmount <= 0) return;
        if (image->preserveAspect && image->sprite) r = PreserveAspect(r, *image->sprite);
        item.sprite = image->sprite;
        item.fillAmount = image->fillAmount;
        item.fillMethod = image->fillMethod;
        item.fillOrigin = image->fillOrigin;
        item.fillClockwise = image->fillClockwise;
    } else if (auto* text = dynamic_cast<ui::Text*>(e.graphic)) {
        if (text->text().empty()) return;
        item.kind = DrawItem::Kind::Text;
        item.text = text->text();
        if (text->richText) {
            item.runs = ui::ParseRichText(item.text);
        } else {
            ui::TextRun run;
            run.text = item.text;
            item.runs.push_back(std::move(run));
        }
        item.fontSize = static_cast<float>(text->fontSize) * go.transform().lossyScale().y;
        item.alignment = text->alignment;
        item.bold = text->bold;
        item.fitOneLine = text->fitOneLine;
        item.bestFit = text->bestFit;
    } else {
        return;
    }
    item.corners = ScreenCorners(go.transform(), r);
    item.clip = e.clip;
    item.ornament = e.graphic->ornament;
    if (item.clip) {
        const ui::Rect seen = ui::Intersect(item.bounds(), *item.clip);
        if (seen.width <= 0 || seen.height <= 0) return;
    }
    list.items.push_back(std::move(item));
}

}  // namespace

Renderer::Renderer(App& app) : app_(app), backend_(std::make_shared<HeadlessBackend>()) {}

Renderer& Renderer::Of(App& app) { return detail::AppService<Renderer>::Of(app); }
Renderer& Renderer::Current() { return Of(App::Current()); }
Renderer* Renderer::Find(App& app) { return detail::AppService<Renderer>::Find(app); }

void Renderer::Attach(App& app, const std::shared_ptr<Renderer>& self) {
    // The callback holds its own shared pointer, so the renderer lives at least as long as its
    // registration.
    app.onRender.Add([self] { self->RenderFrame(); });
}

void Renderer::SetBackend(std::shared_ptr<RenderBackend> backend) {
    // A null argument brings back a fresh headless back end, so backend_ is never null and can be
    // dereferenced without a check.
    backend_ = backend ? std::move(backend) : std::make_shared<HeadlessBackend>();
}

DrawList Renderer::Build() {
    // Layout has to come first, because the rectangles read in AddGraphic depend on it.
    ui::LayoutCanvases(app_, screen_);
    DrawList list;
    list.frame = app_.frameIndex();
    list.screenSize = screen_;
    const auto graphics = ui::CollectGraphics(app_);
    for (const ui::GraphicEntry& e : graphics)
        if (e.behindWorld) AddGraphic(list, e);
    // Without an enabled camera the world is skipped and the clear colour stays black, but the
    // canvases' graphics are still drawn.
    if (Camera* camera = Camera::Main()) {
        list.clearColor = camera->backgroundColor;
        DrawContext context(list, *camera);
        // The downcast holds because CollectRenderables fills its entries from Renderable
        // components only.
        for (const WorldEntry& e : CollectRenderables(app_)) static_cast<Renderable*>(e.component)->Draw(context);
    }
    for (const ui::GraphicEntry& e : graphics)
        if (!e.behindWorld) AddGraphic(list, e);
    return list;
}

void Renderer::RenderFrame() { backend_->Present(Build()); }

Vec2 Screen::size() {
    App* app = App::CurrentOrNull();
    // With no current app, the fallback equals a new renderer's starting size.
    return app ? Renderer::Of(*app).screenSize() : Vec2{1280, 720};
}

void Screen::SetSize(Vec2 pixels) { Renderer::Of(App::Current()).SetScreenSize(pixels); }

}  // namespace engine::render

/*
 * Shows and hides a waiting panel over the screen and runs a ticker strip of notices.
 * ShowNotification puts each text in a queue and starts one routine if none is running. That
 * routine unfolds the strip, has TakeNext turn queued texts into line objects, scrolls them until
 * they have left, and folds the strip again. The queue, the list of live lines and isRun tie the
 * two sides together. Awake has to come first, because it builds whatever panel, strip or line
 * template the scene left empty.
 */
#include "client/ui/Loading.h"

#include "client/core/KeepFirst.h"
#include <algorithm>

#include "client/core/Texts.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "platform/log/Log.h"

namespace finshot {

// Both are static, so listeners can attach to the event before a Loading object exists.
Loading* Loading::instance = nullptr;
engine::Event<const std::string&> Loading::onNotification;

namespace {

using engine::GameObject;

engine::ui::RectTransform* Rect(GameObject* go) { return go ? go->GetComponent<engine::ui::RectTransform>() : nullptr; }

// Ten steps of 0.1 reach the end exactly, whatever float rounding leaves over.
constexpr float kScaleSlack = 1e-4f;

// Within 0..1, so the strip never flashes mirrored or overlong, and with the rounding left
// over by the 0.1 steps taken off at either end.
float StripWidth(float x) {
    // For example, 1.0000001 gives 1, -0.00000003 gives 0, and 0.3 passes unchanged.
    if (x < kScaleSlack) return 0;
    if (x > 1 - kScaleSlack) return 1;
    return x;
}

}  // namespace

void Loading::Awake() {
    // A later copy stops here, so it builds no second panel or strip.
    if (!KeepFirst(instance, *this)) return;
    BuildDefaultLayout();
}

void Loading::OnDestroy() {
    // Only the kept object clears the pointer; a duplicate being destroyed must leave it alone.
    if (instance == this) instance = nullptr;
}

void Loading::RemapReferences(const engine::CloneMap& map) {
    map.Remap(loadingPanel);
    map.Remap(notiPanel);
    map.Remap(imgBgNoti);
}

// Fills in what the scene left empty; laid out for a 1280 x 720 canvas.
void Loading::BuildDefaultLayout() {
    using engine::ui::RectTransform;
    // Anchors at opposite corners with zero extra size make the rectangle fill its parent.
    auto stretch = [](GameObject* go) {
        go->AddComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    };
    if (!gameObject().GetComponent<RectTransform>()) stretch(&gameObject());
    if (!loadingPanel) {
        loadingPanel = GameObject::Create("loadingPanel", &gameObject());
        stretch(loadingPanel);
        loadingPanel->AddComponent<engine::ui::Image>()->color = {0, 0, 0, 0.5f};  // blocks taps while waiting
        auto* wait = GameObject::Create("text", loadingPanel);
        wait->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60});
        auto* label = wait->AddComponent<engine::ui::Text>();
        label->alignment = engine::ui::TextAnchor::MiddleCenter;
        label->SetText(Tr("Loading..."));
        loadingPanel->SetActive(false);
    }
    if (!notiPanel) {
        // A strip under the top edge; the background folds to nothing while idle.
        notiPanel = GameObject::Create("notiPanel", &gameObject());
        notiPanel->AddComponent<RectTransform>()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -90}, {800, 44});
        GameObject* bg = GameObject::Create("imgBgNoti", notiPanel);
        bg->AddComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* image = bg->AddComponent<engine::ui::Image>();
        image->color = {0, 0, 0, 0.55f};
        image->raycastTarget = false;  // the ticker never eats taps
        GameObject* lines = GameObject::Create("lines", bg);
        // Zero width with a left pivot at the strip's centre, so the lines' x positions are
        // measured from the middle of the strip.
        lines->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {0, 44});
        if (!imgBgNoti) imgBgNoti = image;
    }
    // Starts folded, since runNoti reads its starting scale from this image.
    if (imgBgNoti && !isRun) imgBgNoti->transform().SetLocalScale({0, 1, 1});
    if (!formNoti) {
        // ownFormNoti_ owns the template and formNoti merely points at it. Its width of 0 is what
        // makes TakeNext work out a width from the text.
        ownFormNoti_ = std::shared_ptr<GameObject>(GameObject::CreateTemplate("formNoti"));
        ownFormNoti_->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {0, 44});
        auto* text = ownFormNoti_->AddComponent<engine::ui::Text>();
        text->alignment = engine::ui::TextAnchor::MiddleLeft;
        formNoti = ownFormNoti_.get();
    }
}

void Loading::Show() {
    if (loadingPanel) loadingPanel->SetActive(true);
}

void Loading::Hide() {
    if (loadingPanel) loadingPanel->SetActive(false);
}

// Also false when the panel itself is on but a parent object is inactive.
bool Loading::IsShowing() const { return loadingPanel && loadingPanel->activeInHierarchy(); }

GameObject* Loading::LineContainer() const { return engine::FindChild(notiPanel, "imgBgNoti/lines"); }

void Loading::ShowNotification(const std::string& content) {
    log::Debug("content00: {}", content);
    if (!notiPanel) {
        log::Debug("notiPanel is null");
        return;
    }
    // Checked before queueing, so a text with nowhere to go is neither stored nor announced.
    if (!formNoti || !LineContainer()) {
        log::Debug("noti is null");
        return;
    }
    // Queued before the routine starts, because runNoti ignores its argument and reads only the
    // queue.
    listNoti.push_back(content);
    onNotification.Invoke(content);
    if (!isRun) StartRoutine(runNoti(content));
}

// The queue must not be empty: front() on an empty list is undefined, so both callers test it
// first.
void Loading::TakeNext() {
    std::string text = std::move(listNoti.front());
    listNoti.erase(listNoti.begin());
    GameObject* container = LineContainer();
    if (!container || !formNoti) return;
    GameObject* line = engine::Instantiate(*formNoti, container);
    if (auto* label = line->GetComponent<engine::ui::Text>()) {
        label->SetText(text);
        // The line is as wide as its text, so it leaves the strip only once its last word has.
        if (auto* rect = Rect(line); rect && rect->size().x <= 0) {
            // An estimate from the character count, not bytes: 20 characters at font size 20 give
            // 20 * 20 * 0.55 = 220 units.
            const auto glyphs = static_cast<float>(engine::ui::utf8::Length(text));
            rect->SetSize({glyphs * static_cast<float>(label->fontSize) * 0.55f, rect->size().y});
        }
    }
    if (auto* rect = Rect(line)) rect->SetAnchoredPosition({kEnterX, 0});
    gobs.push_back(line);
}

engine::Routine Loading::runNoti(std::string /*_content*/) {
    // Set before the first wait, so calls made meanwhile add to the queue instead of starting a
    // second routine on the same strip.
    isRun = true;
    engine::Vec3 s = imgBgNoti ? imgBgNoti->transform().localScale() : engine::Vec3{0, 1, 1};
    while (s.x < 1 - kScaleSlack) {
        s.x += 0.1f;
        if (imgBgNoti) imgBgNoti->transform().SetLocalScale({StripWidth(s.x), s.y, s.z});
        co_await engine::NextFrame();
    }
    if (imgBgNoti) imgBgNoti->transform().SetLocalScale({1, 1, 1});

    if (gobs.empty() && !listNoti.empty()) TakeNext();
    while (!gobs.empty()) {
        // Iterates over a copy, because the body erases from gobs and TakeNext appends to it. A
        // line added here first moves on the next tick.
        const std::vector<GameObject*> snapshot = gobs;
        for (GameObject* line : snapshot) {
            // A line that cannot be placed cannot scroll either: it leaves at once.
            auto* rect = Rect(line);
            bool gone = !rect;
            if (rect) {
                const engine::Vec2 at = rect->anchoredPosition();
                rect->SetAnchoredPosition({at.x - kStep, at.y});
                // The pivot is on the left, so position plus width is the right edge; the line
                // goes once that edge has passed kLeaveX.
                gone = at.x - kStep + rect->size().x < kLeaveX;
            }
            if (gone) {
                std::erase(gobs, line);
                engine::Destroy(line);
                if (!listNoti.empty() && gobs.size() <= 1) TakeNext();
            }
        }
        // Scrolling is paced by fixed ticks, so its speed does not depend on the frame rate,
        // unlike the folding.
        co_await engine::NextFixedTick();
    }

    while (s.x > kScaleSlack) {
        s.x -= 0.1f;
        if (imgBgNoti) imgBgNoti->transform().SetLocalScale({StripWidth(s.x), s.y, s.z});
        co_await engine::NextFrame();
    }
    if (imgBgNoti) imgBgNoti->transform().SetLocalScale({0, 1, 1});
    isRun = false;
}

}  // namespace finshot

/*
 * Fills the resource store with factories that build the room's pooled objects in code, and gives
 * the pool the names and paths to ask for them. RegisterRoomTemplates files each factory under a
 * path, while RoomPoolHolders lists the names and TemplatePathOf turns a name back into that path.
 * The name tables at the top feed both sides, so a bullet, kill effect or card added there is
 * registered and listed together. The folder part of a path is spelled out twice, in the
 * registering code and in TemplatePathOf, and the two must agree.
 */
#include "client/scenes/RoomTemplates.h"

#include "client/art/Art.h"
#include "client/art/FishArt.h"
#include "client/core/Texts.h"
#include "client/scenes/Layout.h"
#include "client/scenes/WorldText.h"
#include "client/world/BulletMovement.h"
#include "client/world/FishMovement.h"
#include "client/world/PoinTextController.h"
#include "engine/core/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <utility>

namespace finshot::scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
using TemplatePtr = decltype(GameObject::CreateTemplate(""));
namespace ly = layout;

// Each name yields two holders: the bullet and its net, which is the same name with "Luoi" in
// front. Only the bullet's template is made here, so a new name also needs a net from the art.
const std::vector<std::string> kBullets = {"bulletGun1", "bulletGun2", "bulletGun7", "bulletGun8"};

// Kill and prize effects the art has no template for, drawn with one of its bursts.
const std::vector<std::pair<std::string, std::string>> kKillEffects = {
    {"KillTom", "Effect7"},           {"KillJackpot", "EffectJackpot"},  {"KillTienCa", "Effect3"},
    {"KillTienCaGold", "KillJackpotGold"}, {"KillCaSuTuAura", "Effect6"}, {"KillThe10k", "KillJackpotGold"},
    {"KillThe20k", "KillJackpotGold"}, {"KillThe50k", "KillJackpotGold"}, {"KillThe100k", "KillJackpotGold"}};

// First the holder name, which also ends the template path, then the text printed on the card.
const std::vector<std::pair<std::string, std::string>> kCards = {
    {"Card10", "10K"}, {"Card20", "20K"}, {"Card50", "50K"}, {"Card100", "100K"}};

constexpr engine::Color kGold{1, 0.84f, 0.25f, 1};
// The lucky-box and phone-card notices stand this far above the field's middle, under the
// jackpot.
constexpr float kNoticeY = 155;

// All three leading points are the centre, so a position is the offset of the child's middle from
// its parent's middle, with y upwards: {0, 38} stands 38 above it.
GameObject* UiRect(GameObject* parent, const std::string& name, Vec2 position, Vec2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<engine::ui::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return go;
}

// Returns the component, not the object, so that a caller can go on styling it, as the titles do
// with bold.
engine::ui::Text* UiText(GameObject* parent, const std::string& name, const std::string& text, Vec2 position,
                         Vec2 size, int fontSize, engine::Color color = engine::Color::White()) {
    auto* t = UiRect(parent, name, position, size)->AddComponent<engine::ui::Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->alignment = engine::ui::TextAnchor::MiddleCenter;
    t->color = color;
    return t;
}

engine::ui::Image* UiPicture(GameObject* parent, const std::string& name, const std::string& picture, Vec2 position,
                             Vec2 size) {
    auto* image = UiRect(parent, name, position, size)->AddComponent<engine::ui::Image>();
    image->sprite = art::Sprite(picture);
    return image;
}

// A banner over the whole room: its own canvas above the room's UI, child 0 its body.
std::pair<TemplatePtr, GameObject*> Banner(const std::string& name, Vec2 size, float y = 60) {
    // The caller gets the template and a plain pointer to its body. The body belongs to the
    // template, so that pointer must not be used once the template is gone.
    auto t = GameObject::CreateTemplate(name);
    auto* canvas = t->AddComponent<engine::ui::Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortingOrder = kBannerOrder;
    GameObject* body = UiRect(t.get(), "body", {0, y}, size);
    return {std::move(t), body};
}

// The kind is captured by value because the factory may run after this call's argument is gone.
// The body is created before the death burst to keep the burst at child 1.
void RegisterFish(engine::Resources& resources, const std::string& type) {
    resources.RegisterTemplate("Prefabs/Fishes/" + type, [type] {
        auto t = GameObject::CreateTemplate(type);
        t->AddComponent<FishMovement>();
        art::DecorateFish(*t, type);
        GameObject::Create("body", t.get());
        // Child 1: shown as the fish dies, pulsed by the small death.
        GameObject* death = GameObject::Create("death", t.get());
        death->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
        art::DecorateEffect(*death, "Effect2", 0.8f);
        // Hidden from the start, so a living fish does not show the burst until something switches
        // it on.
        death->SetActive(false);
        return t;
    });
}

void RegisterBullet(engine::Resources& resources, const std::string& name) {
    resources.RegisterTemplate("Prefabs/Bullets/" + name, [name] {
        auto t = GameObject::CreateTemplate(name);
        t->AddComponent<BulletMovement>();
        // The bullet turns to its heading (0 = right); the picture's nose points up.
        GameObject* look = GameObject::Create("look", t.get());
        // The turn sits on a child because the root's own rotation is the heading. A shot straight
        // up has heading 90, and 90 - 90 = 0 leaves the picture as drawn, nose up; heading 0 gives
        // -90, nose right.
        look->transform().SetLocalRotation(-90);
        art::DecorateBullet(*look, art::GunModelOf(name));
        return t;
    });
}

void RegisterScoreText(engine::Resources& resources) {
    resources.RegisterTemplate("Prefabs/Others/PointText", [] {
        auto t = GameObject::CreateTemplate("PointText");
        auto* text = t->AddComponent<engine::ui::Text>();
        text->color = kGold;
        text->bold = true;
        text->alignment = engine::ui::TextAnchor::MiddleCenter;
        auto* draw = t->AddComponent<WorldText>();
        draw->height = 1.0f;
        draw->width = 6.0f;
        // Higher than the 40 of the gem and the 42 and 43 of the cards, so a score stays readable
        // over them.
        draw->sortingOrder = 45;
        t->AddComponent<PoinTextController>();
        return t;
    });
}

void RegisterCoins(engine::Resources& resources) {
    resources.RegisterTemplate("Prefabs/Others/RotatingCoin", [] {
        auto t = GameObject::CreateTemplate("RotatingCoin");
        art::DecorateCoin(*t);
        return t;
    });
    resources.RegisterTemplate("Prefabs/Others/RotatingGem", [] {
        auto t = GameObject::CreateTemplate("RotatingGem");
        art::AddSprite(*t, "Others/gem", 40);
        return t;
    });
}

void RegisterCards(engine::Resources& resources) {
    // The captures copy both strings into the factory, so it keeps no reference to the loop's
    // pair.
    for (const auto& [name, value] : kCards)
        resources.RegisterTemplate("Prefabs/Others/" + name, [name = name, value = value] {
            auto t = GameObject::CreateTemplate(name);
            GameObject* face = GameObject::Create("face", t.get());
            // The uneven scale flattens the button picture into a card. The value is a sibling of
            // the face and not its child, so this scale does not squash the text.
            face->transform().SetLocalScale({0.34f, 0.22f, 1});
            art::AddSprite(*face, "UI/button", 42);
            GameObject* label = GameObject::Create("value", t.get());
            auto* text = label->AddComponent<engine::ui::Text>();
            text->SetText(value);
            text->bold = true;
            text->alignment = engine::ui::TextAnchor::MiddleCenter;
            auto* draw = label->AddComponent<WorldText>();
            draw->height = 0.28f;
            draw->width = 0.8f;
            // One above the face's 42, so the value is drawn over the card and not behind it.
            draw->sortingOrder = 43;
            return t;
        });
}

void RegisterBanners(engine::Resources& resources) {
    // Lucky box: the box, then the winner's name over what the box gave, read as one
    // sentence. Small and high, under the jackpot: the field's middle stays in view.
    resources.RegisterTemplate("Prefabs/EffectFishDie/KillBox", [] {
        // Centred at 155 and 110 high, the box covers 100 to 210 above the middle of a canvas
        // whose top edge is at 360.
        auto [t, body] = Banner("KillBox", {460, 110}, kNoticeY);
        UiPicture(body, "panel", "UI/messageBox", {0, 0}, {460, 110});
        ly::DataLabel(body, "name", "", {35, 20}, {360, 34}, 24)->color = kGold;
        UiPicture(body, "box", "Images/vip/equip", {-180, 0}, {48, 48});
        UiText(body, "reward", "", {35, -20}, {360, 32}, 20);
        // Returning a structured binding does not move it by itself, so std::move hands the
        // template out. The other banners end the same way.
        return std::move(t);
    });
    // Phone card won: the winner's picture beside the title over the winner's name, found by
    // name. As small and high as the lucky box: the card and the field's middle stay in view.
    resources.RegisterTemplate("Prefabs/Others/KillCaThe", [] {
        auto [t, body] = Banner("KillCaThe", {460, 110}, kNoticeY);
        UiPicture(body, "panel", "UI/messageBox", {0, 0}, {460, 110});
        GameObject* frame = UiRect(body, "avatarFrame", {-175, 0}, {76, 76});
        UiPicture(frame, "avatar", "avatar/nemo", {0, 0}, {70, 70});
        UiText(body, "title", Tr("PHONE CARD!"), {45, 20}, {340, 34}, 26, kGold)->bold = true;
        ly::DataLabel(body, "name", "", {45, -20}, {340, 32}, 22);
        return std::move(t);
    });
    // A big catch: the title, the shooter's name and the win. Small and high, so the field
    // stays in view.
    resources.RegisterTemplate("Prefabs/Others/WinPlate", [] {
        auto [t, body] = Banner("WinPlate", {420, 130});
        UiPicture(body, "panel", "UI/messageBox", {0, 0}, {420, 130});
        UiText(body, "title", Tr("BIG CATCH!"), {0, 38}, {380, 34}, 26, kGold)->bold = true;
        ly::DataLabel(body, "name", "", {0, 4}, {380, 30}, 22);
        auto* amount = UiText(body, "amount", "", {0, -36}, {380, 44}, 36, kGold);
        amount->bold = true;
        // Lifts the body from Banner's default of 60 to 190, so the 130 high plate covers 125 to
        // 255 above the middle. The children come along, as their offsets are relative to the
        // body.
        body->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0, 190});
        return std::move(t);
    });
    // Jackpot: the glow, the winner's name and picture, the amount.
    resources.RegisterTemplate("Prefabs/Others/PointTextJackpot", [] {
        auto [t, body] = Banner("PointTextJackpot", {640, 260});
        UiPicture(body, "glow", "Effects/EffectJackpot", {0, 0}, {640, 260});
        GameObject* name = UiRect(body, "nameFrame", {60, 40}, {440, 44});
        ly::DataLabel(name, "name", "", {0, 0}, {440, 44}, 28);
        // The frame ends at x = -230 + 60 = -170 and the name begins at 60 - 220 = -160, which
        // leaves 10 between them.
        GameObject* frame = UiRect(body, "avatarFrame", {-230, 10}, {120, 120});
        UiPicture(frame, "avatar", "avatar/nemo", {0, 0}, {110, 110});
        UiText(body, "title", Tr("JACKPOT"), {60, 95}, {440, 50}, 40, kGold)->bold = true;
        auto* amount = UiText(body, "amount", "", {60, -30}, {440, 60}, 44, kGold);
        amount->bold = true;
        return std::move(t);
    });
}

}  // namespace

// Built anew on each call, one name per look. RegisterRoomTemplates walks the same list, so the
// kinds named here are the ones that get a fish template.
std::vector<std::string> RoomFishKinds() {
    std::vector<std::string> kinds;
    for (const art::FishLook& look : art::FishLooks()) kinds.push_back(look.type);
    return kinds;
}

const std::vector<std::string>& RoomPoolHolders() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. An effect that art::EffectNames() gains later is not picked up.
    static const std::vector<std::string> holders = [] {
        std::vector<std::string> v = kBullets;
        for (const std::string& b : kBullets) v.push_back("Luoi" + b);
        for (const std::string& e : art::EffectNames()) v.push_back(e);
        for (const auto& [e, look] : kKillEffects) v.push_back(e);
        v.push_back("KillBox");
        for (const char* o : {"PointText", "PointTextJackpot", "RotatingCoin", "RotatingGem", "KillCaThe", "WinPlate"})
            v.emplace_back(o);
        for (const auto& [card, value] : kCards) v.push_back(card);
        return v;
    }();
    return holders;
}

// Bullets and nets are matched by their full names first, then the prefixes decide, and whatever
// is left, even an unknown name, falls to Others. So "LuoibulletGun7" gives
// Prefabs/Luoi/LuoibulletGun7 and "Card50" gives Prefabs/Others/Card50. Fish kinds do not belong
// here: their templates are under Prefabs/Fishes.
std::string TemplatePathOf(const std::string& holder) {
    for (const std::string& b : kBullets) {
        if (holder == b) return "Prefabs/Bullets/" + holder;
        if (holder == "Luoi" + b) return "Prefabs/Luoi/" + holder;
    }
    // KillCaThe is registered under Others despite its prefix, while KillBox, also a banner, is
    // under EffectFishDie.
    if (holder.starts_with("Effect") || (holder.starts_with("Kill") && holder != "KillCaThe"))
        return "Prefabs/EffectFishDie/" + holder;
    return "Prefabs/Others/" + holder;
}

void RegisterRoomTemplates(engine::Resources& resources) {
    for (const std::string& kind : RoomFishKinds()) RegisterFish(resources, kind);
    for (const std::string& b : kBullets) RegisterBullet(resources, b);
    // Nets and the art's own effects come from the art; anything it did not make is made here.
    art::RegisterVisualTemplates(resources);
    for (const auto& [name, look] : kKillEffects) {
        const std::string path = "Prefabs/EffectFishDie/" + name;
        // Keeps a template the art has already made under this path. The test can only see it
        // because the art registers before this loop.
        if (resources.HasTemplate(path)) continue;
        resources.RegisterTemplate(path, [name = name, look = look] {
            auto t = GameObject::CreateTemplate(name);
            t->transform().SetLocalScale({1.3f, 1.3f, 1});
            art::DecorateEffect(*t, look, 1.0f);
            return t;
        });
    }
    RegisterScoreText(resources);
    RegisterCoins(resources);
    RegisterCards(resources);
    RegisterBanners(resources);
}

}  // namespace finshot::scenes

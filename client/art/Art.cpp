/*
 * Keeps one process-wide table of named pictures and their painters, and fills an app's registries
 * from it, along with skeleton timings, sounds, and net and effect templates. A registered picture
 * is just a closure over its name that goes back to the table, so painting waits for a lookup. The
 * Decorate functions add components to a game object and find pictures by full name or by a prefix
 * for numbered frames, so their strings must agree with the names listed in the Catalogue
 * constructor. Skeletons have to be registered before fish or guns are decorated, or the added
 * skeleton component has no data.
 */
#include "client/art/Art.h"

#include "client/art/AnimatedSprite.h"
#include "client/art/FishArt.h"
#include "client/art/ItemArt.h"
#include "client/art/SoundArt.h"
#include "engine/anim/SkeletonComponent.h"
#include "engine/anim/SkeletonData.h"
#include "engine/app/App.h"
#include "engine/core/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"

#include <cctype>
#include <functional>
#include <map>
#include <mutex>

namespace finshot::art {

namespace {

// color is 0xRRGGBB and size the side of the square frames in pixels: 140 comes out 1.4 units wide
// at kPixelsPerUnit.
struct EffectLook {
    const char* name;
    std::uint32_t color;
    int size;
};

const std::vector<EffectLook>& EffectLooks() {
    static const std::vector<EffectLook> looks{
        {"Effect1", 0x80e0ff, 140}, {"Effect2", 0xffe070, 140}, {"Effect3", 0xff90c0, 140}, {"Effect4", 0xa0ff90, 140},
        {"Effect5", 0x60a0ff, 220}, {"Effect6", 0xffb040, 220}, {"Effect7", 0xff6060, 220}, {"Effect8", 0xc080ff, 260},
        {"EffectCaMap", 0x80c0ff, 360}, {"EffectCaChep", 0xff5030, 360}, {"EffectJackpot", 0xffd020, 420},
        {"KillJackpotGold", 0xffe060, 420}};
    return looks;
}

// Every picture by name with its painter. Painting all of them takes seconds, so each is
// painted on its first lookup, once per process: the pictures never change, and every app
// (each test, each bot) shares them.
class Catalogue {
public:
    // C++ makes concurrent first callers wait for the one construction. The constructor must not
    // call Get(), which would re-enter the unfinished static.
    static Catalogue& Get() {
        static Catalogue catalogue;
        return catalogue;
    }

    const std::vector<std::string>& names() const { return names_; }

    // Gives null for an unlisted name. For a listed one, call_once lets one thread paint while
    // others wait for the same picture; if the painter throws, the flag stays unset and the next
    // lookup tries again. An alias such as Fishes/rua comes back in here for Fishes/rua/0, which
    // works because that entry has its own flag; an alias of itself would deadlock.
    engine::SpritePtr Painted(const std::string& name) {
        auto it = entries_.find(name);
        if (it == entries_.end()) return nullptr;
        Entry& e = it->second;
        std::call_once(e.once, [&e] { e.sprite = e.paint(); });
        return e.sprite;
    }

private:
    // A once_flag can be neither copied nor moved, so an Entry is created in place in its map node
    // and stays there.
    struct Entry {
        std::function<engine::SpritePtr()> paint;
        std::once_flag once;
        engine::SpritePtr sprite;
    };

    // Turns a painter that returns a Bitmap into one that returns a sprite. Name and painter are
    // captured by value because the closure runs after the constructor's temporaries are gone.
    template <class Paint>
    void Put(const std::string& name, Paint paint, float ppu = kPixelsPerUnit) {
        Add(name, [name, paint, ppu] { return paint().ToSprite(name, ppu); });
    }
    // Names must be unique: a repeat would be listed twice while its later painter replaced the
    // earlier one.
    void Add(const std::string& name, std::function<engine::SpritePtr()> paint) {
        names_.push_back(name);
        entries_[name].paint = std::move(paint);
    }

    // Lists the pictures without painting any. The fish painters hold references into FishLooks(),
    // so that list must stay in place as long as the catalogue does.
    Catalogue() {
        for (const FishLook& look : FishLooks()) {
            // Phase is i / 8, so frame 2 is a quarter of the stroke and the last frame 7/8. Phase
            // 1 would repeat frame 0 in a loop.
            for (int i = 0; i < kSwimFrames; ++i)
                Put("Fishes/" + look.type + "/" + std::to_string(i),
                    [&look, i] { return PaintFish(look, static_cast<float>(i) / kSwimFrames); });
            // The kind's name is its first frame, the same picture.
            Add("Fishes/" + look.type, [this, first = "Fishes/" + look.type + "/0"] { return Painted(first); });
        }
        // Skins add a level to the path: skin "1" of rua gives Fishes/rua/1/0, which can't clash
        // with the plain frame Fishes/rua/1.
        for (const FishLook& look : FishLooks())
            for (const auto& [skin, body] : look.skins)
                for (int i = 0; i < kSwimFrames; ++i)
                    Put("Fishes/" + look.type + "/" + skin + "/" + std::to_string(i), [&look, skin = skin, i] {
                        return PaintFish(Skinned(look, skin), static_cast<float>(i) / kSwimFrames);
                    });
        // Guns run to 16 but bullets and nets to 8, so a VIP gun has to be paired with a bullet
        // model from 1..8.
        for (int g = 1; g <= kGunPictures; ++g) Put("Guns/gun" + std::to_string(g), [g] { return PaintGun(g); });
        Put("Guns/base", [] { return PaintGunBase(); });
        for (int g = 1; g <= kGunModels; ++g) {
            Put("Bullets/bulletGun" + std::to_string(g), [g] { return PaintBullet(g); });
            Put("Luoi/LuoibulletGun" + std::to_string(g), [g] { return PaintNet(g); });
        }
        // Phase 0..1 is half a turn of the coin, and both faces look alike, so six frames loop
        // without a jump.
        for (int i = 0; i < kCoinFrames; ++i)
            Put("Others/coin/" + std::to_string(i), [i] { return PaintCoin(static_cast<float>(i) / kCoinFrames); }, kCoinPixelsPerUnit);
        Put("Others/coin", [] { return PaintCoin(0); }, kCoinPixelsPerUnit);
        Put("Others/gem", [] { return PaintGem(); }, kCoinPixelsPerUnit);
        for (const EffectLook& e : EffectLooks()) {
            for (int f = 0; f < kEffectFrames; ++f)
                Put(std::string("Effects/") + e.name + "/" + std::to_string(f),
                    [e, f] { return PaintBurst(Rgba::Hex(e.color), f, e.size); });
            // Frame 6 / 2 = 3, where the burst has reached 4/6 of its full radius.
            Put(std::string("Effects/") + e.name, [e] { return PaintBurst(Rgba::Hex(e.color), kEffectFrames / 2, e.size); });
        }
        for (int m = 1; m <= kMaps; ++m) Put("Backgrounds/bg" + std::to_string(m), [m] { return PaintBackground(m, 640, 360); });
        Put("Backgrounds/night", [] {
            Bitmap b(8, 8);
            b.VerticalGradient(Rgba::Hex(0x000010), Rgba::Hex(0x000008));
            return b;
        });
        Put("Backgrounds/wave", [] { return PaintWave(320, 360); });
        for (const std::string& a : AvatarNames()) Put("avatar/" + a, [a] { return PaintAvatar(a); });
        // A white disc: tinted, the round shade of a round icon.
        Put("UI/disc", [] {
            Bitmap b(128, 128);
            b.Ellipse({64, 64}, {63, 63}, Rgba::Hex(0xffffff));
            return b;
        });
        Put("UI/panel", [] { return PaintPanel(256, 256, Rgba::Hex(0x123a66, 0.95f), Rgba::Hex(0x5ac8ff)); });
        // The same panel for a large dialog or form: no sheen behind its title and first lines.
        Put("UI/dialog", [] { return PaintPanel(256, 256, Rgba::Hex(0x123a66, 0.95f), Rgba::Hex(0x5ac8ff), 24, false); });
        Put("UI/messageBox", [] { return PaintPanel(320, 200, Rgba::Hex(0x1a2a4a, 0.97f), Rgba::Hex(0xffc840), 24, false); });
        Put("UI/inputField", [] { return PaintPanel(256, 64, Rgba::Hex(0xffffff, 0.95f), Rgba::Hex(0x7aa0c8)); });
        Put("UI/bar", [] { return PaintPanel(256, 32, Rgba::Hex(0xffd040), Rgba::Hex(0xa07000)); });
        Put("UI/button", [] { return PaintButton(240, 72, Rgba::Hex(0xf0a020)); });
        Put("UI/buttonGreen", [] { return PaintButton(240, 72, Rgba::Hex(0x30b050)); });
        Put("UI/buttonRed", [] { return PaintButton(240, 72, Rgba::Hex(0xd04040)); });
        Put("UI/buttonBlue", [] { return PaintButton(240, 72, Rgba::Hex(0x2f8fe0)); });
        Put("UI/buttonGrey", [] { return PaintButton(240, 72, Rgba::Hex(0x7a8494)); });
        // Sub-tabs are shown at their pictures' own size: painted at the size they have on screen.
        Put("UI/tabGreen", [] { return PaintButton(200, 46, Rgba::Hex(0x30b050)); });
        Put("UI/tabGrey", [] { return PaintButton(200, 46, Rgba::Hex(0x7a8494)); });
        // Long bars keep their corners round: painted at the shape they are shown in.
        Put("UI/topBar", [] { return PaintPanel(640, 68, Rgba::Hex(0x0c2848, 0.92f), Rgba::Hex(0x5ac8ff), 14); });
        Put("UI/bottomBar", [] { return PaintPanel(640, 56, Rgba::Hex(0x0c2848, 0.92f), Rgba::Hex(0x5ac8ff), 14); });
        Put("UI/cardGold", [] { return PaintPanel(320, 200, Rgba::Hex(0xc07818, 0.95f), Rgba::Hex(0xffe080)); });
        Put("UI/cardBlue", [] { return PaintPanel(320, 200, Rgba::Hex(0x1c5aa8, 0.95f), Rgba::Hex(0x8ae0ff)); });
        Put("UI/cardRed", [] { return PaintPanel(320, 200, Rgba::Hex(0x9a2838, 0.95f), Rgba::Hex(0xffa0a0)); });
        Put("UI/avatarFrame", [] {
            Bitmap b(128, 128);
            // The rings overlap between radius 54 and 55 so that no gap shows at the seam; inside
            // 51 the picture stays transparent.
            b.Ring({64, 64}, 63, 54, Rgba::Hex(0xffc840));
            b.Ring({64, 64}, 55, 51, Rgba::Hex(0x7a4a00));
            return b;
        });
        Put("Images/vip/equip", [] {
            Bitmap b(64, 64);
            b.Polygon(StarPoints({32, 32}, 30, 13, 5), Rgba::Hex(0xffd030));
            return b;
        });
    }

    std::vector<std::string> names_;           // in the order they were listed
    std::map<std::string, Entry> entries_;     // never changes after construction
};

}  // namespace

const std::vector<std::string>& EffectNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const EffectLook& e : EffectLooks()) v.emplace_back(e.name);
        return v;
    }();
    return names;
}

// Each app gets its own closures, but all of them lead to the one catalogue, which hands out the
// same sprite object for a name.
void RegisterPictures(engine::Resources& resources) {
    for (const std::string& name : Catalogue::Get().names())
        resources.RegisterSprite(name, std::function<engine::SpritePtr()>([name] { return Catalogue::Get().Painted(name); }));
}

std::vector<std::string> PictureNames() { return Catalogue::Get().names(); }

// A path that already has a template is left alone, so game code that wants its own version must
// register it before this runs. The factories capture the model or name by value, as they may run
// after the loop has ended, and a net's factory finds its picture through App::Current().
void RegisterVisualTemplates(engine::Resources& resources) {
    for (int g = 1; g <= kGunModels; ++g) {
        std::string path = "Prefabs/Luoi/LuoibulletGun" + std::to_string(g);
        if (resources.HasTemplate(path)) continue;
        resources.RegisterTemplate(path, [g] {
            auto go = engine::GameObject::CreateTemplate("LuoibulletGun" + std::to_string(g));
            DecorateNet(*go, g);
            return go;
        });
    }
    for (const std::string& e : EffectNames()) {
        std::string path = "Prefabs/EffectFishDie/" + e;
        if (resources.HasTemplate(path)) continue;
        resources.RegisterTemplate(path, [e] {
            auto go = engine::GameObject::CreateTemplate(e);
            DecorateEffect(*go, e);
            return go;
        });
    }
}

void RegisterSkeletons() {
    using engine::anim::SkeletonData;
    for (const FishLook& look : FishLooks()) {
        auto data = std::make_shared<SkeletonData>("Fishes/" + look.type);
        // One swim is one stroke: 0.5 s at 2 beats a second, just what DecorateFish's 2 * 8 = 16
        // frames a second need for 8 frames. beatsPerSecond must not be zero.
        data->AddAnimation("swim", 1.0f / look.beatsPerSecond);
        data->AddAnimation("special", 2.0f / look.beatsPerSecond);
        data->AddAnimation("die", 1.0f);
        for (const auto& [skin, body] : look.skins) data->AddSkin(skin);
        engine::anim::SkeletonDataRegistry::Register(data->name(), data);
    }
    auto gun = std::make_shared<SkeletonData>("Guns/gun");
    gun->AddAnimation("idle", 1.0f);
    gun->AddAnimation("shot", 0.25f);
    engine::anim::SkeletonDataRegistry::Register(gun->name(), gun);
}

// Pictures go in before templates because a net takes its sprite when it is built, and gets none
// if the name isn't registered by then.
void RegisterAll(engine::Resources& resources) {
    RegisterSkeletons();
    RegisterPictures(resources);
    RegisterSounds(resources);
    RegisterVisualTemplates(resources);
}

engine::SpritePtr Sprite(const std::string& name) { return engine::App::Current().resources().LoadSprite(name); }

// Skeleton asset and frame prefix both come from look.type, not from the argument, so they
// describe the same look even when LookOf falls back on its grey fish.
void DecorateFish(engine::GameObject& go, const std::string& type) {
    const FishLook& look = LookOf(type);
    if (!go.GetComponent<engine::anim::SkeletonComponent>()) {
        auto* ske = go.AddComponent<engine::anim::SkeletonAnimation>();
        const std::string asset = "Fishes/" + look.type;
        if (engine::anim::SkeletonDataRegistry::Has(asset)) ske->SetSkeletonData(asset);
        // Copies start it in their Awake; a live object has had its Awake already.
        ske->startingAnimation = "swim";
        ske->startingLoop = true;
        if (ske->skeletonData()) ske->state().SetAnimation(0, "swim", true);
    }
    auto* a = go.AddComponent<AnimatedSprite>();
    a->prefix = "Fishes/" + look.type + "/";
    a->frameCount = kSwimFrames;
    a->framesPerSecond = look.beatsPerSecond * kSwimFrames;
    a->uprightWhenTurned = look.plan != BodyPlan::Star && look.plan != BodyPlan::Crab;
    a->sortingOrder = 10;
}

void DecorateGun(engine::GameObject& go, int model) {
    if (!go.GetComponent<engine::anim::SkeletonComponent>()) {
        auto* ske = go.AddComponent<engine::anim::SkeletonAnimation>();
        if (engine::anim::SkeletonDataRegistry::Has("Guns/gun")) ske->SetSkeletonData("Guns/gun");
        ske->startingAnimation = "idle";
        if (ske->skeletonData()) ske->state().SetAnimation(0, "idle", false);
    }
    auto* gun = go.AddComponent<GunSprite>();
    auto& res = engine::App::Current().resources();
    std::string name = "Guns/gun" + std::to_string(model);
    // Asking HasSprite first leaves the sprite null for a model outside 1..16, without attempting
    // a load.
    gun->sprite = res.HasSprite(name) ? res.LoadSprite(name) : nullptr;
    gun->sortingOrder = 50;
    // A fraction of the picture's height, 50 / 150, matching the turret centre in PaintGun; if the
    // two differ, the gun turns about a point off its turret.
    gun->pivotFromBottom = kGunPivotFromBottom;
}

void DecorateBullet(engine::GameObject& go, int gunModel) { AddSprite(go, "Bullets/bulletGun" + std::to_string(gunModel), 20); }

void DecorateNet(engine::GameObject& go, int gunModel) { AddSprite(go, "Luoi/LuoibulletGun" + std::to_string(gunModel), 25); }

void DecorateEffect(engine::GameObject& go, const std::string& effect, float seconds) {
    auto* a = go.AddComponent<AnimatedSprite>();
    a->prefix = "Effects/" + effect + "/";
    a->frameCount = kEffectFrames;
    // Spreads the 6 frames over the time asked: 0.6 s gives 10 a second. Zero or less can't be
    // spread, so it gets that same rate.
    a->framesPerSecond = seconds > 0 ? kEffectFrames / seconds : 10;
    a->loop = false;
    a->sortingOrder = 30;
}

void DecorateCoin(engine::GameObject& go) {
    auto* a = go.AddComponent<AnimatedSprite>();
    a->prefix = "Others/coin/";
    a->frameCount = kCoinFrames;
    // Six frames at 12 a second make half a turn in 0.5 s.
    a->framesPerSecond = 12;
    a->sortingOrder = 40;
}

void AddSprite(engine::GameObject& go, const std::string& name, int sortingOrder) {
    auto* sr = go.AddComponent<engine::render::SpriteRenderer>();
    auto& res = engine::App::Current().resources();
    sr->sprite = res.HasSprite(name) ? res.LoadSprite(name) : nullptr;
    sr->sortingOrder = sortingOrder;
}

int GunModelOf(const std::string& bulletName) {
    // Walks back over the trailing digits, so "bulletGun7" ends with i = 9 and the text "7". The
    // cast is needed because isdigit is undefined for negative char values.
    std::size_t i = bulletName.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(bulletName[i - 1]))) --i;
    if (i == bulletName.size()) return 1;
    int n = std::stoi(bulletName.substr(i));
    // Keeps to models that have bullets and nets: "bulletGun0" and "bulletGun12" both give 1.
    return n >= 1 && n <= kGunModels ? n : 1;
}

}  // namespace finshot::art

/*
 * Lends out fish, bullets, nets, effects and score texts, and takes them back for reuse. Idle
 * objects wait inactive under a holder: a child of this object found by name, or for fish an entry
 * in dicParentFish. Spawning takes the first usable object from the holder or instantiates the
 * template, and removal parks it again or destroys it when the holder is full. Being a child of
 * the holder is what marks an object as free, so each one lent out must be moved to another parent
 * or to none.
 */
#include "client/world/PoolingSystem.h"

#include "client/world/PoinTextController.h"
#include "client/world/ScoreSpots.h"
#include "engine/app/App.h"
#include "platform/log/Log.h"

namespace finshot {

namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

// ReturnObject finds the holder by the object's name, so a copy that kept the suffix would not
// find its way back.
void DropCloneSuffix(engine::GameObject* go) {
    const std::string& name = go->name();
    if (name.size() >= kCloneSuffix.size() && name.ends_with(kCloneSuffix))
        go->SetName(name.substr(0, name.size() - kCloneSuffix.size()));
}

PoinTextController* ScoreText(engine::GameObject* go) {
    return go ? go->GetComponentInChildren<PoinTextController>(true) : nullptr;
}

}  // namespace

void PoolingSystem::Awake() { instance = this; }

void PoolingSystem::OnDestroy() {
    // A newer pool may have taken the slot already; then it stays.
    if (instance == this) instance = nullptr;
}

// Several bullet ids share one template and holder: "bullet200" and "bullet500" both become
// "bulletGun2".
std::string PoolingSystem::SearchBullt(std::string_view bulletName) {
    if (bulletName == "bullet200" || bulletName == "bullet500") return "bulletGun2";
    if (bulletName == "bullet1000") return "bulletGun7";
    if (bulletName == "bullet2000" || bulletName == "bullet3000") return "bulletGun8";
    return "bulletGun1";  // "bullet100" and every other room bullet
}

engine::GameObject* PoolingSystem::Holder(std::string_view name) const {
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
        engine::GameObject* child = gameObject().child(i);
        // An object being destroyed can still be listed as a child, so it is passed over.
        if (child->name() == name && !child->IsDestroying()) return child;
    }
    return nullptr;
}

// A pooled object comes back still inside its holder and at its parked position; position applies
// only to a new copy. The caller has to move it out, or the next call returns the same object.
// Without a holder a new copy is made each time.
engine::GameObject* PoolingSystem::Take(engine::GameObject* holder, const std::string& path,
                                        const engine::Vec3* position) {
    if (holder) {
        for (std::size_t i = 0; i < holder->childCount(); ++i)
            if (engine::GameObject* pooled = holder->child(i); !pooled->IsDestroying()) return pooled;
    }
    engine::GameObject* original = engine::App::Current().resources().LoadTemplate(path);
    if (!original) return nullptr;  // the resources have logged it
    engine::GameObject* made = position ? engine::Instantiate(*original, *position, 0) : engine::Instantiate(*original);
    DropCloneSuffix(made);
    return made;
}

engine::GameObject* PoolingSystem::TakeInto(engine::GameObject* holder, const std::string& path,
                                            engine::GameObject* parent) {
    engine::GameObject* go = Take(holder, path, nullptr);
    if (!go) return nullptr;
    // The parent is set first, so the object is already in its container when its enable hooks
    // run.
    go->SetParent(parent);
    go->SetActive(true);
    return go;
}

engine::GameObject* PoolingSystem::TakeLoose(std::string_view holderName, const std::string& path,
                                             engine::Vec3 position) {
    engine::GameObject* holder = Holder(holderName);
    engine::GameObject* go = Take(holder, path, &position);
    if (!go) return nullptr;
    // The parent shows where the object came from and must be read before it changes. A new copy
    // already stands at position, while a pooled one still has to leave the holder and be moved.
    const bool pooled = holder && go->parent() == holder;
    go->SetActive(true);
    if (pooled) {
        go->SetParent(nullptr);
        go->transform().SetPosition(position);
    }
    return go;
}

engine::GameObject* PoolingSystem::SpawnFish(std::string_view fishName) {
    if (fishName.empty()) return nullptr;
    const std::string name(fishName);
    // A fish name without a holder still spawns from its template; RemoveFish later destroys such
    // a fish, as it has nowhere to park it.
    auto it = dicParentFish.find(name);
    engine::GameObject* holder = it == dicParentFish.end() ? nullptr : it->second.Get();
    return TakeInto(holder, "Prefabs/Fishes/" + name, fishContainer.Get());
}

engine::GameObject* PoolingSystem::SpawnBullet(std::string_view bulletName) {
    const std::string kind = SearchBullt(bulletName);
    return TakeInto(Holder(kind), "Prefabs/Bullets/" + kind, bulletContainer.Get());
}

engine::GameObject* PoolingSystem::SpawnSnare(std::string_view snareName, engine::Vec3 position) {
    // The same name serves as holder and template: "1" gives holder "Luoi1" and path
    // "Prefabs/Luoi/Luoi1".
    const std::string name = "Luoi" + std::string(snareName);
    return TakeLoose(name, "Prefabs/Luoi/" + name, position);
}

engine::GameObject* PoolingSystem::SpawnEffect(std::string_view snareName, engine::Vec3 position) {
    const std::string name(snareName);
    return TakeLoose(name, "Prefabs/EffectFishDie/" + name, position);
}

engine::GameObject* PoolingSystem::SpawnObject(engine::Vec3 position, std::string_view name) {
    return TakeLoose(name, "Prefabs/Others/" + std::string(name), position);
}

engine::GameObject* PoolingSystem::SpawnCoin(engine::Vec3 position, const std::string& text) {
    engine::GameObject* coin = TakeLoose("PointText", "Prefabs/Others/PointText", position);
    // The text is set after TakeLoose has activated the object, because the growth starts only on
    // an active one. ScoreText accepts null, so a failed spawn falls through and returns null.
    if (auto* score = ScoreText(coin)) score->SetTextContent(text);
    return coin;
}

engine::GameObject* PoolingSystem::SpawnCoin(engine::Vec3 position, const std::string& text,
                                             const std::string& roomType) {
    engine::GameObject* coin = TakeLoose("PointText", "Prefabs/Others/PointText", position);
    if (auto* score = ScoreText(coin)) score->SetTextContent(text, roomType);
    return coin;
}

engine::GameObject* PoolingSystem::SpawnCoinJackpot() {
    engine::GameObject* text = Take(Holder("PointTextJackpot"), "Prefabs/Others/PointTextJackpot", nullptr);
    if (!text) return nullptr;
    text->SetParent(coinCanvas.Get());
    text->transform().SetLocalScale(engine::Vec3::One());
    text->transform().SetPosition({0, 0, 0});
    text->SetActive(true);
    return text;
}

void PoolingSystem::INIT_COIN(engine::Vec3 posFish, std::int64_t coinFish, const std::string& roomType) {
    // Figures still showing keep their places; the new one finds its own.
    std::vector<engine::Vec3> showing;
    // Only active children with a score text count as occupied places; whatever else the canvas
    // holds is ignored.
    if (engine::GameObject* canvas = coinCanvas.Get())
        for (std::size_t i = 0; i < canvas->childCount(); ++i)
            if (engine::GameObject* c = canvas->child(i); c->activeSelf() && ScoreText(c)) showing.push_back(c->transform().position());
    engine::GameObject* coin = SpawnCoin(ScoreSpots::Place(posFish, showing), std::to_string(coinFish), roomType);
    if (!coin) return;
    // Under the canvas the figure is seen by the next call as a place already taken, until the
    // timed return below parks it.
    coin->SetParent(coinCanvas.Get());
    coin->transform().SetLocalScale(coinScale);
    RemoveObject(coin, kCoinTextSeconds, kCoinTextCap);
}

bool PoolingSystem::Park(engine::GameObject* go, engine::GameObject* holder, std::size_t cap, bool worldOrigin) {
    // The count is taken before the object joins: with a cap of 5, a holder of 5 still accepts it
    // and a holder of 6 has it destroyed. False tells the caller it was destroyed.
    if (holder->childCount() > cap) {
        engine::Destroy(go);
        return false;
    }
    go->SetParent(holder);
    // Takes the holder's name, so that a later return by name leads to the same holder whatever
    // the object was called meanwhile.
    go->SetName(holder->name());
    if (worldOrigin)
        go->transform().SetPosition({0, 0, 0});
    else
        go->transform().SetLocalPosition({0, 0, 0});
    // Deactivation runs the disable hooks: a fish leaves the list of live fish and reports its
    // death, a score text goes back to its rest scale.
    go->SetActive(false);
    return true;
}

void PoolingSystem::RemoveFish(engine::GameObject* fish, const std::string& fishName) {
    if (!fish || fish->IsDestroying()) return;
    auto it = dicParentFish.find(fishName);
    engine::GameObject* holder = it == dicParentFish.end() ? nullptr : it->second.Get();
    if (!holder) {
        // Left where it is, it would swim on the field forever.
        log::Warn("no pool holder for fish '{}'; destroyed instead", fishName);
        engine::Destroy(fish);
        return;
    }
    Park(fish, holder, kFishCap, false);
}

void PoolingSystem::RemoveBullet(engine::GameObject* bullet, const std::string& bulletName) {
    if (!bullet || bullet->IsDestroying()) return;
    // The name is used as given, without SearchBullt, so it has to be a holder name such as
    // "bulletGun1".
    engine::GameObject* holder = Holder(bulletName);
    if (!holder) {
        log::Warn("no pool holder for bullet '{}'; destroyed instead", bulletName);
        engine::Destroy(bullet);
        return;
    }
    if (!Park(bullet, holder, kBulletCap, false)) log::Debug("Destroy {}", bullet->name());
}

void PoolingSystem::RemoveObject(engine::GameObject* ga, float waitTime, std::size_t childCount) {
    if (!ga) return;
    StartRoutine(CouRemoveObject(ga, waitTime, childCount));
}

// Holds a Ref and not a plain pointer, since the object may be destroyed during the wait;
// ReturnObject then handles an empty or dying one.
engine::Routine PoolingSystem::CouRemoveObject(engine::Ref<engine::GameObject> ga, float waitTime,
                                               std::size_t childCount) {
    co_await engine::WaitSeconds(waitTime);
    ReturnObject(ga.Get(), childCount);
}

void PoolingSystem::ReturnObject(engine::GameObject* ga, std::size_t childCount) {
    if (!ga || ga->IsDestroying()) return;
    // The object's current name picks the holder, so renaming a lent object changes where it
    // returns. Unlike fish and bullets, an object without a holder is not destroyed.
    engine::GameObject* holder = Holder(ga->name());
    if (!holder) {
        log::Debug("no pool holder named '{}'; the object stays where it is", ga->name());
        return;
    }
    Park(ga, holder, childCount, true);
}

}  // namespace finshot

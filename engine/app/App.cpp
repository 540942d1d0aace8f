/*
 * Runs the frame loop and the life cycle of the components in it. Creation and activity changes go
 * through Sync, which wakes and enables components and queues their Start for the next RunStarts;
 * Step then calls the started ones in registration order. Destruction is normally queued and
 * carried out by ProcessEndOfFrame, along with scene switches, so that lists are not cut while a
 * phase walks them. Callbacks may create, disable or destroy objects, so the code holds Refs
 * across them and sets its state flags before calling out.
 */
#include "engine/app/App.h"

#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
App* g_current = nullptr;
// Absorbs rounding when times are summed: ten steps of 0.1 add up to just under 1, and
// RunSeconds(1, 0.1) would otherwise run an eleventh frame.
constexpr double kTickEpsilon = 1e-7;
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (std::size_t i = 0; i < go->childCount(); ++i) CollectSubtree(go->child(i), out);
}
}  // namespace

// Apps nest: each remembers the one it replaced and puts it back when it goes, so they must be
// destroyed in reverse order of creation.
App::App() : previous_(g_current) {
    g_current = this;
    active_ = std::make_unique<Scene>("");
    kept_ = std::make_unique<Scene>("DontDestroyOnLoad");
    scenes_.activeName_ = &activeName_;
}

App::~App() {
    // Tear down like an unload so components clear their static instances.
    for (Scene* scene : {active_.get(), kept_.get()}) {
        while (scene->rootCount() > 0) DestroyNow(scene->root(scene->rootCount() - 1));
    }
    active_.reset();
    kept_.reset();
    g_current = previous_;
}

App& App::Current() {
    assert(g_current && "no engine::App exists");
    return *g_current;
}

App* App::CurrentOrNull() { return g_current; }

void App::RunSeconds(double seconds, double dt) {
    double start = time_.unscaledTime;
    while (time_.unscaledTime - start + kTickEpsilon < seconds) Step(dt);
}

void App::Register(Component* c) {
    if (c->slot_ != kNoSlot) return;
    c->slot_ = components_.size();
    components_.push_back(c);
}

void App::Unregister(Component* c) {
    if (c->slot_ == kNoSlot) return;
    // The slot is emptied, not erased: Step may be walking the list by index, and erasing would
    // shift a component past the cursor unvisited. ProcessEndOfFrame closes the gaps.
    if (c->slot_ < components_.size() && components_[c->slot_] == c) components_[c->slot_] = nullptr;
    c->slot_ = kNoSlot;
    componentsDirty_ = true;
}

void App::SyncComponent(Component* c) {
    GameObject* go = c->owner_;
    if (!go || !go->scene_) return;
    if (deferDepth_ > 0) {
        deferred_.emplace_back(go);
        return;
    }
    if (go->activeInHierarchy_ && !c->destroying_ && !c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // Worked out after Awake, which may itself have disabled the component or its object.
    bool want = go->activeInHierarchy_ && c->enabled_ && !c->destroying_ && c->awoken_;
    if (want && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.emplace_back(c);
        }
    } else if (!want && c->enabledCalled_) {
        c->enabledCalled_ = false;
        routines_.StopAll(c);
        c->OnDisable();
    }
}

void App::Sync(GameObject* root) {
    if (deferDepth_ > 0) {
        deferred_.emplace_back(root);
        return;
    }
    std::vector<GameObject*> objects;
    CollectSubtree(root, objects);
    // Refs, because an Awake or OnEnable early in the list can destroy components further on.
    std::vector<Ref<Component>> comps;
    for (GameObject* g : objects)
        for (auto& c : g->components_) comps.emplace_back(c.get());
    for (auto& ref : comps)
        if (Component* c = ref.Get()) SyncComponent(c);
}

void App::EndCreationScope() {
    if (--deferDepth_ > 0) return;
    auto list = std::move(deferred_);
    deferred_.clear();
    GameObject* last = nullptr;
    for (auto& ref : list) {
        GameObject* g = ref.Get();
        // Adding several components to one object defers it several times in a row; only such
        // neighbouring repeats are skipped here. A later repeat finds nothing left to change in
        // Sync.
        if (!g || g == last) continue;
        last = g;
        Sync(g);
    }
}

void App::RunStarts() {
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& ref : queue) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared even when Start is skipped below, so a component disabled in the meantime is
            // queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->enabledCalled_ || c->destroying_ || c->owner_->destroying_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

namespace {
inline bool Runs(const Component* c, const GameObject& go) {
    return c->isActiveAndEnabled() && !go.IsDestroying();
}
}  // namespace

void App::Step(double dt) {
    ++frame_;
    time_.frameCount = frame_;
    // A long frame is cut for game time only: with dt = 1, the default maximum and scale 1, game
    // time moves a third of a second (16 ticks of 0.02 from a fresh start) and unscaledTime a full
    // one.
    const double clamped = std::min(dt, static_cast<double>(time_.maximumDeltaTime));
    const double scaled = clamped * time_.timeScale;
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.unscaledTime += dt;
    time_.time += scaled;

    onInput.Invoke();

    time_.deltaTime = time_.fixedDeltaTime;
    // Ticks catch up with game time and the remainder carries over: frames of 0.05 with ticks of
    // 0.02 run two ticks, then three.
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + kTickEpsilon) {
        onBeforeFixedTick.Invoke();
        time_.fixedTime += time_.fixedDeltaTime;
        ++time_.tickCount;
        RunStarts();
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (c && c->started_ && Runs(c, *c->owner_)) c->FixedUpdate();
        }
        routines_.ResumeFixedTick(time_.tickCount, frame_, time_.time);
    }

    time_.deltaTime = static_cast<float>(scaled);
    RunStarts();
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && Runs(c, *c->owner_)) c->Update();
    }
    routines_.ResumeFrame(frame_, time_.tickCount, time_.time);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->started_ && Runs(c, *c->owner_)) c->LateUpdate();
    }

    onRender.Invoke();
    routines_.ResumeEndOfFrame(frame_, time_.tickCount, time_.time);
    ProcessEndOfFrame();
}

void App::QueueDestroy(GameObject* go, float delay) {
    if (delay > 0) {
        // Due in game time, so a time scale of 0 holds it back; until then the object is not
        // marked and keeps running.
        timedDestroy_.push_back({Ref<GameObject>(go), time_.time + delay});
        return;
    }
    go->destroying_ = true;
    pendingDestroy_.emplace_back(go);
}

void App::QueueDestroy(Component* c) {
    c->destroying_ = true;
    pendingComponentDestroy_.emplace_back(c);
}

void App::DestroyNow(GameObject* go) {
    if (!go || !go->Alive()) return;
    // The whole subtree is marked before the first callback, so a callback that looks at a
    // neighbour sees it as dying. OnDisable then runs across the tree before the first OnDestroy.
    std::vector<GameObject*> objects;
    CollectSubtree(go, objects);
    std::vector<Ref<Component>> comps;
    for (GameObject* g : objects) {
        g->destroying_ = true;
        g->activeInHierarchy_ = false;
        for (auto& c : g->components_) {
            c->destroying_ = true;
            comps.emplace_back(c.get());
        }
    }
    for (auto& ref : comps)
        if (Component* c = ref.Get(); c && c->enabledCalled_) {
            c->enabledCalled_ = false;
            routines_.StopAll(c);
            c->OnDisable();
        }
    for (auto& ref : comps)
        if (Component* c = ref.Get(); c && c->awoken_) {
            c->awoken_ = false;
            c->OnDestroy();
        }
    Ref<GameObject> alive(go);
    if (!alive) return;
    auto owned = go->DetachFromOwner();
    owned.reset();
}

void App::DestroyNow(Component* c) {
    if (!c || !c->Alive()) return;
    c->destroying_ = true;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        routines_.StopAll(c);
        c->OnDisable();
    }
    if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
    }
    GameObject* go = c->owner_;
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            auto owned = std::move(*it);
            list.erase(it);
            break;
        }
}

void App::AdvanceBackgroundLoad() {
    auto& load = scenes_.background_;
    if (!load) return;
    // With three loading frames progress reads 0.3, 0.6, 0.9, and the scene switches on the fourth
    // call.
    if (load->framesLeft > 0) {
        --load->framesLeft;
        // Exactly 0.9 on the last loading frame, so callers can scale it to a full bar.
        load->progress = load->framesLeft == 0
                             ? 0.9f
                             : 0.9f * static_cast<float>(scenes_.backgroundFrames_ - load->framesLeft) /
                                   static_cast<float>(scenes_.backgroundFrames_);
        return;
    }
    // Reached 0.9 on an earlier frame: activate now.
    auto done = std::move(load);
    load.reset();
    SwitchScene(done->sceneName);
    done->progress = 1.0f;
    done->isDone = true;
}

void App::ProcessEndOfFrame() {
    AdvanceBackgroundLoad();
    // Callbacks may queue more destroys or another scene switch, so rounds repeat until nothing is
    // pending. The limit stops callbacks that queue forever from hanging the frame; what is left
    // waits for the next one.
    for (int round = 0; round < 64; ++round) {
        bool any = false;
        for (auto it = timedDestroy_.begin(); it != timedDestroy_.end();) {
            if (time_.time + kTickEpsilon >= it->at) {
                // Without a delay this goes to pendingDestroy_, so the iterator stays valid and
                // the object dies in this same round.
                if (GameObject* g = it->object.Get()) QueueDestroy(g, 0);
                it = timedDestroy_.erase(it);
            } else {
                ++it;
            }
        }
        if (!pendingComponentDestroy_.empty()) {
            any = true;
            auto list = std::move(pendingComponentDestroy_);
            pendingComponentDestroy_.clear();
            for (auto& ref : list) DestroyNow(ref.Get());
        }
        if (!pendingDestroy_.empty()) {
            any = true;
            auto list = std::move(pendingDestroy_);
            pendingDestroy_.clear();
            for (auto& ref : list) DestroyNow(ref.Get());
        }
        if (!scenes_.pending_.empty()) {
            any = true;
            std::string name = std::exchange(scenes_.pending_, std::string{});
            SwitchScene(name);
        }
        if (!any) break;
    }
    if (componentsDirty_) {
        // No phase is walking the list now. Erasing keeps the update order, and each slot_ must be
        // renumbered to match or Unregister would miss its component.
        std::erase(components_, nullptr);
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
        componentsDirty_ = false;
    }
}

void App::SwitchScene(const std::string& name) {
    auto it = scenes_.builders_.find(name);
    if (it == scenes_.builders_.end()) {
        finshot::log::Error("scene '{}' is not registered", name);
        return;
    }
    // Unload while the old scene is still the active one, so leavers can tell where they were.
    while (active_->rootCount() > 0) DestroyNow(active_->root(active_->rootCount() - 1));
    active_ = std::make_unique<Scene>(name);
    activeName_ = name;
    finshot::log::Debug("scene '{}' loaded", name);
    // Objects the builder makes get Awake and OnEnable when this scope closes on return; their
    // Start waits for the next RunStarts.
    CreationScope scope(*this);
    it->second();
}

void App::ForEachComponent(const std::function<void(Component&)>& fn) {
    std::vector<Ref<Component>> comps;
    for (Component* c : components_)
        if (c) comps.emplace_back(c);
    for (auto& ref : comps)
        if (Component* c = ref.Get(); c && c->awoken_) fn(*c);
}

void App::Pause(bool paused) {
    ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void App::Quit() {
    if (quitRequested_) return;
    // Set before the callbacks, so they already see quitRequested() as true and a nested Quit
    // returns at once.
    quitRequested_ = true;
    ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
}

float Time::deltaTime() { return App::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return App::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return App::Current().time().fixedDeltaTime; }
double Time::time() { return App::Current().time().time; }
double Time::unscaledTime() { return App::Current().time().unscaledTime; }
float Time::timeScale() { return App::Current().time().timeScale; }
// Negative scales become 0, since ticks rely on game time not running backwards. At 0 Update still
// runs, with a deltaTime of 0.
void Time::SetTimeScale(float scale) { App::Current().time().timeScale = scale < 0 ? 0 : scale; }
std::uint64_t Time::frameCount() { return App::Current().time().frameCount; }

}  // namespace engine

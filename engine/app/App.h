#pragma once
// The frame loop. One App per run (tests make one per case); game code reaches it through
// App::Current(). Step(dt) runs one frame in this order:
//   input -> fixed ticks (each: FixedUpdate, then routines waiting for a tick) -> Update ->
//   routines waiting for a frame, for time or for a condition -> LateUpdate -> render ->
//   routines waiting for the end of the frame -> pending destroys and scene switches.
#include "engine/app/Time.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/object/Object.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App& Current();
    static App* CurrentOrNull();

    // One frame of dt seconds of real time (scaled by the time scale for game time).
    void Step(double dt);
    void RunFrames(int frames, double dt) {
        for (int i = 0; i < frames; ++i) Step(dt);
    }
    // Runs frames of dt until at least seconds of real time have passed.
    void RunSeconds(double seconds, double dt);

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    Resources& resources() { return resources_; }

    Scene& activeScene() { return *active_; }
    // Objects kept across scene loads live here.
    Scene& keptScene() { return *kept_; }

    // Phase hooks for the input and render back ends.
    Event<> onInput;
    Event<> onRender;
    // Before each fixed tick, while tickCount is still the step before it: once that step's
    // FixedUpdates and routines have run (and, at a frame's first tick, the last frame's end).
    Event<> onBeforeFixedTick;

    void Pause(bool paused);
    // Tells every component the app quits, then marks the app as quitting.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    int targetFrameRate = 60;

    // While a scope is open, newly created objects and components wait for their Awake and
    // OnEnable until the scope closes, so a whole tree exists before any of it runs.
    class CreationScope {
    public:
        explicit CreationScope(App& app) : app_(app) { ++app_.deferDepth_; }
        ~CreationScope() { app_.EndCreationScope(); }
        CreationScope(const CreationScope&) = delete;
        CreationScope& operator=(const CreationScope&) = delete;

    private:
        App& app_;
    };

    // Engine internals used by GameObject and Component.
    void Register(Component* c);
    void Unregister(Component* c);
    void Sync(GameObject* root);            // bring components in line with activity
    void SyncComponent(Component* c);
    void QueueDestroy(GameObject* go, float delay);
    void QueueDestroy(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);
    std::uint64_t frameIndex() const { return frame_; }

private:
    void EndCreationScope();
    void RunStarts();
    void ProcessEndOfFrame();
    void SwitchScene(const std::string& name);
    void AdvanceBackgroundLoad();
    void ForEachComponent(const std::function<void(Component&)>& fn);

    TimeState time_;
    Random random_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    Resources resources_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;
    std::string activeName_;

    std::vector<Component*> components_;  // update order; null slots are compacted at frame end
    bool componentsDirty_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    struct TimedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    int deferDepth_ = 0;
    std::vector<Ref<GameObject>> deferred_;
    std::uint64_t frame_ = 0;
    bool quitRequested_ = false;
    App* previous_ = nullptr;
};

}  // namespace engine

// Cost of one frame of the loop with many live objects and waiting routines.
#include "engine/app/App.h"
#include "engine/object/GameObject.h"

#include <benchmark/benchmark.h>

namespace {

// Times single 1/60-second steps of an App that holds many moving objects and sleeping routines.
// Each Mover shifts its transform on Update and reverses its x velocity on FixedUpdate.
struct Mover : engine::Component {
    engine::Vec3 velocity{1, 0.5f, 0};
    void Update() override { transform().Translate(velocity * engine::Time::deltaTime()); }
    void FixedUpdate() override { velocity.x = -velocity.x; }
};

engine::Routine Waiting() {
    // An hour is 216,000 such steps, so the routines nearly always stay asleep.
    for (;;) co_await engine::WaitSeconds(3600);
}

void BM_Frame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    engine::App app;
    auto* root = engine::GameObject::Create("root");
    std::vector<engine::Component*> owners;
    for (int i = 0; i < objects; ++i) {
        auto* go = engine::GameObject::Create("obj", root);
        owners.push_back(go->AddComponent<Mover>());
    }
    // Shares the routines among the objects in turn; at least one object is needed for the modulo.
    for (int i = 0; i < routines; ++i) owners[i % owners.size()]->StartRoutine(Waiting());
    // Keeps first-frame work out of the timing.
    app.Step(1.0 / 60);
    for (auto _ : state) app.Step(1.0 / 60);
    state.counters["objects"] = objects;
    state.counters["routines"] = routines;
}

BENCHMARK(BM_Frame)->Args({1000, 1000})->Args({100, 100})->Unit(benchmark::kMicrosecond);

}  // namespace

#pragma once
// The client fixture for the fish world: frames of exactly 1/64 s, so every duration in
// the world's routines falls on a whole frame and float sums stay exact.
#include "tests/client/core/ClientTest.h"

#include "engine/object/GameObject.h"

#include <functional>
#include <string>

namespace finshot::test {

class WorldFixture : public ClientTest {
protected:
    static constexpr double kFrame = 1.0 / 64;

    void Frame() { app.Step(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 64 + 0.5)); }

    // A template at path named name; build adds to it.
    void Template(const std::string& path, const std::string& name,
                  std::function<void(engine::GameObject&)> build = {}) {
        app.resources().RegisterTemplate(path, [name, build] {
            auto t = engine::GameObject::CreateTemplate(name);
            if (build) build(*t);
            return t;
        });
    }
};

}  // namespace finshot::test

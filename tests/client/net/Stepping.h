#pragma once
// Steps the headless engine frame by frame until a condition holds, for work done by real
// peers on loopback; gives up after a generous deadline so a fault fails instead of hanging.
#include "engine/app/App.h"

#include <chrono>
#include <thread>

template <class Done>
bool StepUntil(engine::App& app, Done done, double frameSeconds = 1.0 / 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        app.Step(frameSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

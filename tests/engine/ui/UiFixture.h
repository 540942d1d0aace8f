/*
 * Sets up an app with a fixed screen and one canvas, and gives tests short ways to build elements
 * and tap them. The builders stack: a button is an image with a click callback, and an image is an
 * element placed by screen coordinates. Clicks and recorded events collect in two lists that live
 * as long as the test and are not cleared between taps. Input is queued first and takes effect
 * when the app steps.
 */
#pragma once
// A 1280 x 720 screen with one canvas at scale 1, so canvas units are screen pixels, and
// helpers to place elements by their screen rectangle.
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

using namespace engine;

// Writes every pointer event it receives to a shared log as "<id>.<event>".
struct Recorder : Component,
                  input::IPointerDownHandler,
                  input::IPointerUpHandler,
                  input::IPointerClickHandler,
                  input::IBeginDragHandler,
                  input::IDragHandler,
                  input::IEndDragHandler {
    // May stay null; the recorder then still keeps the last event and the drag deltas.
    std::vector<std::string>* log = nullptr;
    std::string id;
    std::vector<Vec2> dragDeltas;
    // A copy taken at each event, so tests can inspect it after dispatch has finished.
    input::PointerEventData last;

    void Note(const char* what, input::PointerEventData& d) {
        last = d;
        if (log) log->push_back(id + "." + what);
    }
    void OnPointerDown(input::PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(input::PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(input::PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(input::PointerEventData& d) override { Note("begin", d); }
    void OnDrag(input::PointerEventData& d) override {
        dragDeltas.push_back(d.delta);
        Note("drag", d);
    }
    void OnEndDrag(input::PointerEventData& d) override { Note("end", d); }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is set before the canvas exists, so the canvas starts at scale 1.
        render::Renderer::Of(app).SetScreenSize({1280, 720});
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }

    // An element whose screen rectangle is (x, y, w, h), under parent (default: the canvas,
    // whose rectangle is the screen).
    GameObject* Element(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        parent = parent ? parent : canvas;
        // Anchored positions count from the parent's bottom-left corner, so that corner is
        // subtracted to let callers give screen coordinates. An element at (120, 120) in a panel
        // at (100, 100) gets (20, 20). The parent needs a RectTransform, and the sum holds only
        // while the canvas scale is 1.
        Vec2 origin = parent->GetComponent<ui::RectTransform>()->GetWorldCorners()[0].xy();
        auto* go = GameObject::Create(name, parent);
        go->AddComponent<ui::RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, Vec2{x, y} - origin, {w, h});
        return go;
    }
    GameObject* ImageAt(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        auto* go = Element(name, x, y, w, h, parent);
        go->AddComponent<ui::Image>();
        return go;
    }
    ui::Button* ButtonAt(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        auto* b = ImageAt(name, x, y, w, h, parent)->AddComponent<ui::Button>();
        // The name is copied into the callback because the reference may be gone by the time a
        // click arrives.
        b->onClick.Add([this, name] { clicks.push_back(name); });
        return b;
    }
    Recorder* RecorderOn(GameObject* go, std::string id) {
        auto* r = go->AddComponent<Recorder>();
        // Recorders made here share one log, which is what shows the order of events between
        // objects.
        r->log = &log;
        r->id = std::move(id);
        return r;
    }
    void Tap(Vec2 p) {
        input().QueueTap(p);
        // One step handles the whole tap, so its effects can be checked as soon as this returns.
        app.Step(0.02);
    }
    input::Input& input() { return input::Input::Of(app); }

    App app;
    GameObject* canvas = nullptr;
    std::vector<std::string> clicks;
    std::vector<std::string> log;
};

}  // namespace uitest

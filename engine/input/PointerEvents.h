#pragma once
// What a component learns about the pointer, and the handler interfaces it implements to be
// told. The input system sends each event to the topmost element under the pointer, or to
// its nearest ancestor that handles that kind of event:
//   down -> OnPointerDown; moved past the drag threshold -> OnBeginDrag, then OnDrag on every
//   move; release -> OnPointerUp on the pressed element, OnPointerClick when released over
//   the same element it pressed, OnEndDrag when a drag was running.
//   a wheel turned over an element -> OnScroll on the nearest that handles it.
// A drag taken over by another element than the pressed one cancels the press (that element
// gets OnPointerUp at once and no click follows).
#include "engine/core/Math.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"

namespace engine::render {
class Camera;
}

namespace engine::input {

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;       // screen pixels from the bottom-left
    Vec2 delta;          // movement since this pointer's previous event
    Vec2 pressPosition;  // where the pointer went down
    Ref<GameObject> pointerEnter;     // the element under the pointer at this event
    Ref<GameObject> rawPointerPress;  // the element hit when the pointer went down
    Ref<GameObject> pointerPress;     // the element that took the press
    Ref<GameObject> pointerDrag;      // the element that takes drag events
    bool dragging = false;
    bool eligibleForClick = false;
    // The camera through which the pressed element was seen: null for screen-space UI, the
    // main camera for world objects.
    Ref<render::Camera> pressEventCamera;
    // The pointer in world units through the main camera (z at the camera), when there is one.
    Vec3 worldPosition;
    // Wheel turn of a scroll event: notches, y positive away from the player (content up).
    Vec2 scrollDelta;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace engine::input

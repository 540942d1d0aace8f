/*
 * Lays out a four-seat room so that the player's own seat is seen in a bottom corner. ViewFromSeat
 * turns the camera half round for a top seat, then moves the canvas objects and bet labels to
 * match. SeenPlace maps a seat to the corner it is seen in, and the place functions turn that
 * corner into a position.
 */
#include "client/scenes/RoomView.h"

#include "client/scenes/Layout.h"
#include "client/scenes/RoomScene.h"
#include "client/shooting/ShootingScene.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace finshot::scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// The camera size is half the visible height, hence the doubling.
constexpr float kPixelsPerUnit = layout::kCanvasSize.y / (2 * kRoomCameraSize);

void MoveTo(GameObject* go, Vec2 at) {
    if (auto* rect = go ? engine::ui::RectOf(go) : nullptr) rect->SetAnchoredPosition(at);
}

}  // namespace

// Seats run clockwise from the top left: 0, 1 on top, 2 bottom right, 3 bottom left. Opposite
// corners are thus two apart, as SeenPlace needs.
bool TopSeat(int index) { return index < 2; }
bool LeftSeat(int index) { return index == 0 || index == 3; }

// Half a turn about the field's centre takes each corner to the opposite one.
int SeenPlace(int index, bool turned) { return turned ? (index + 2) % 4 : index; }

Vec2 GunOnCanvas(int place) {
    const Vec2 world{LeftSeat(place) ? -kRoomSeatX : kRoomSeatX, TopSeat(place) ? kRoomSeatY : -kRoomSeatY};
    return world * kPixelsPerUnit + layout::kCanvasSize / 2;
}

Vec2 PanelPlace(int place) { return {LeftSeat(place) ? 155.0f : 1125.0f, TopSeat(place) ? 684.0f : 36.0f}; }

Vec2 EmptySeatPlace(int place) { return {GunOnCanvas(place).x, TopSeat(place) ? 684.0f : 36.0f}; }

// Towards the field from the gun.
Vec2 ChatBubblePlace(int place) { return GunOnCanvas(place) + Vec2{0, TopSeat(place) ? -130.0f : 130.0f}; }

Vec3 BetLabelPlace(int index, bool turned, float dx) {
    const int place = SeenPlace(index, turned);
    const float seatRow = layout::kCanvasSize.y / 2 - kRoomSeatY * kPixelsPerUnit;  // seat centre from its edge
    // Shifts the label from the gun's row to kSeatRowFromEdge off the seat's edge, level with the
    // bet buttons.
    const Vec2 onScreen =
        Vec2{LeftSeat(place) ? dx : -dx, (TopSeat(place) ? 1.0f : -1.0f) * (seatRow - kSeatRowFromEdge)} / kPixelsPerUnit;
    // The seat's own turn and the view's add up: either one alone turns the offset round.
    const Vec2 local = TopSeat(index) != turned ? Vec2{-onScreen.x, -onScreen.y} : onScreen;
    return {local.x, local.y, 0};
}

void TurnField(bool turned) {
    if (auto* camera = engine::render::Camera::Main()) camera->transform().SetRotation(turned ? 180.0f : 0.0f);
}

// The own seat counts from 0, object names and GunOfSeat from 1. With own = 1 the view is turned:
// seat 1 is seen at place 3, bottom left, and seat 3 at place 1.
void ViewFromSeat(GameObject& canvas, const ShootingScene& scene, int own) {
    const bool turned = TopSeat(own);
    TurnField(turned);
    for (int s = 0; s < 4; ++s) {
        const int place = SeenPlace(s, turned);
        const std::string n = std::to_string(s + 1);
        MoveTo(canvas.Find("UserPanel" + n), PanelPlace(place));
        MoveTo(canvas.Find("EmptySeat" + n), EmptySeatPlace(place));
        MoveTo(canvas.Find("ChatBubble" + n), ChatBubblePlace(place));
        if (ShootingGun* gun = scene.GunOfSeat(s + 1))
            if (GameObject* bet = gun->gameObject().Find("bet"))
                bet->transform().SetLocalPosition(BetLabelPlace(s, turned, s == own ? kOwnLabelDx : kOtherLabelDx));
    }
    // The own row: "-" on the corner side of the bet, "+" towards the middle, or mirrored.
    GameObject* buttons = canvas.Find("BetButtons");
    if (!buttons) return;
    const int place = SeenPlace(own, turned);
    const bool left = LeftSeat(place);
    const float rowY = TopSeat(place) ? layout::kCanvasSize.y - kSeatRowFromEdge : kSeatRowFromEdge;
    MoveTo(buttons, {GunOnCanvas(place).x, rowY});
    // Swapping the distances along with the sign keeps the buttons in the same left-to-right
    // order: 10 and 90 on the left become -90 and -10 on the right.
    MoveTo(buttons->Find("PreGunButton"), {left ? kOwnNearButtonDx : -kOwnFarButtonDx, 0});
    MoveTo(buttons->Find("NextGunButton"), {left ? kOwnFarButtonDx : -kOwnNearButtonDx, 0});
    buttons->SetActive(true);
}

}  // namespace finshot::scenes

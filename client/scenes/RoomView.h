#pragma once
// The room as its player sees it. A player in a top seat sees the field turned half round,
// so their own gun stands at the bottom like everyone else's: the main camera turns (the
// drawing, pointer hits and taps follow it), the canvas stays upright, and each seat's
// panel, free-seat plate, bet label and chat bubble move to where that seat's gun is drawn.
// Shots, picks and positions stay in the field's own coordinates.
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace finshot {
class ShootingScene;
}

namespace finshot::scenes {

// The seat row beside each gun, in canvas pixels: its height from the near edge, and how
// far beside the gun centre each part stands on the side towards the field's middle (the
// corner side has no room between the turning gun and the seat panel). Other players' bets
// are pale; the own row is "-", the bet in gold and "+" side by side, clear of the turning
// gun, so it reads as one control apart from the neighbour's bet.
inline constexpr float kSeatRowFromEdge = 36;
inline constexpr float kOtherLabelDx = 114;
inline constexpr float kOwnNearButtonDx = 105;
inline constexpr float kOwnLabelDx = 164;
inline constexpr float kOwnFarButtonDx = 223;

// Seats (index 0-3) and the places on screen they are drawn at count alike: top left, top
// right, bottom right, bottom left.
bool TopSeat(int index);
bool LeftSeat(int index);
// The place seat `index` is drawn at, the view turned or not.
int SeenPlace(int index, bool turned);

// Canvas positions (from the bottom-left) of what stands at a place.
engine::Vec2 GunOnCanvas(int place);
engine::Vec2 PanelPlace(int place);
engine::Vec2 EmptySeatPlace(int place);
engine::Vec2 ChatBubblePlace(int place);
// Seat `index`'s bet label in the seat's own frame (top seats are turned half round in the
// field), dx beside its gun as drawn.
engine::Vec3 BetLabelPlace(int index, bool turned, float dx);

// Turns the main camera half round (or back): the field is drawn, hit and tapped turned.
void TurnField(bool turned);

// The view from seat `own` (0-3): turns the camera when it is a top seat, moves every seat's
// parts on `canvas` (the room's) to where its gun is drawn, and shows the own bet row.
void ViewFromSeat(engine::GameObject& canvas, const ShootingScene& scene, int own);

}  // namespace finshot::scenes

/*
 * Assembles a playable coin or gem room as a tree of objects and components, then switches its
 * managers on. BuildRoomScene drives the work: it fills one Room record step by step and passes it
 * to the builders, which read the pointers set so far and store their own results in the scene,
 * the gun manager or the room controller. That makes the order of calls matter: scene state first,
 * then pool, managers, canvas and seats, then the skills that hang on the seats, and the dialogs
 * last. Both managers stay inactive throughout, so they wake only when those references are in
 * place. Button handlers outlive the build and therefore capture engine references or shared
 * values, not the record.
 */
#include "client/scenes/RoomScene.h"

#include "client/art/Art.h"
#include "client/art/SkillArt.h"
#include "client/core/BoundedTextInt.h"
#include "client/core/BoundedTextString.h"
#include "client/core/Game.h"
#include "client/core/Global.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "model/progression/VipRules.h"
#include "client/net/SFSManager.h"
#include "client/rooms/GunCoinManager.h"
#include "client/rooms/EmptySeatPlate.h"
#include "client/rooms/GunGemManager.h"
#include "client/rooms/PlayCoinManager.h"
#include "client/rooms/PlayGemManager.h"
#include "client/scenes/Layout.h"
#include "client/scenes/RoomSkills.h"
#include "client/scenes/RoomTemplates.h"
#include "client/scenes/RoomView.h"
#include "client/scenes/WorldText.h"
#include "client/shooting/ShootGunAtClosestFish.h"
#include "client/shooting/ShootGunAtPointerPosition.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/ShootingSceneEvents.h"
#include "client/shooting/ShotRequest.h"
#include "client/shooting/UpdateUserCoinInRoomGem.h"
#include "client/ui/MessageBox.h"
#include "client/world/AnimationFishDie.h"
#include "client/world/BGManager.h"
#include "client/world/PoolingSystem.h"
#include "engine/core/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace finshot::scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace ly = layout;
using layout::PictureButton;

constexpr engine::Color kSea{0.02f, 0.10f, 0.20f, 1};
constexpr engine::Color kDim{0, 0, 0, 0.6f};
constexpr engine::Color kGold{1, 0.84f, 0.25f, 1};
// Alpha is 0, so the night layer is built fully transparent; raising its alpha is enough to lay a
// near-black blue over the sea.
constexpr engine::Color kNight{0, 0.02f, 0.08f, 0};
constexpr int kGunModelCount = 16;  // bet guns 0-7, VIP guns 12-15
constexpr int kRoomDialogsOrder = kBannerOrder + 2;

// Shorthand for an image that shows a registered sprite. The white tint leaves the sprite's own
// colours as they are, and the anchor defaults to the parent's centre. It returns the component,
// so callers that need to hide or store the object go through gameObject().
engine::ui::Image* Picture(GameObject* parent, const std::string& name, const std::string& picture, Vec2 position,
                           Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
    auto* image = ly::Image(parent, name, position, size, engine::Color::White(), anchor);
    image->sprite = art::Sprite(picture);
    return image;
}

// A dimmed full-screen panel whose child 0 is its dialog.
GameObject* Dialog(GameObject* canvas, const std::string& name, Vec2 size) {
    GameObject* panel = ly::FullScreen(canvas, name);
    panel->AddComponent<engine::ui::Image>()->color = kDim;
    // Has to stay the panel's first child: BuildResult and BuildGunVipPanel fetch it with child(0)
    // and hang all their content on it.
    GameObject* body = ly::Rect(panel, "body", {0, 0}, size);
    auto* image = body->AddComponent<engine::ui::Image>();
    image->sprite = art::Sprite("UI/messageBox");
    return panel;
}

// Working record of one build. It lives on BuildRoomScene's stack and owns nothing, so a button
// handler must not capture it or a reference to it; handlers copy an engine::Ref to the object
// they need instead. The kind comes first because the record is created as Room{kind}, and the
// pointers stay null until the step that makes their object.
struct Room {
    ShootingSceneType kind;
    bool gem() const { return kind == ShootingSceneType::GEM; }
    ShootingScene* scene = nullptr;
    PoolingSystem* pool = nullptr;
    GameObject* managers = nullptr;  // inactive until every reference is set
    // Held by base type, so the builders below work for both kinds of room. Fields that exist only
    // on the gem or coin classes are set in BuildRoomScene, where the concrete type is still at
    // hand.
    RoomGunManager* guns = nullptr;
    PlayRoomManager* room = nullptr;
    GameObject* ui = nullptr;
    GameObject* dialogs = nullptr;  // over the banners, which lie over the room's canvas
    GameObject* betButtons = nullptr;
};

// The sea floor, night and the wave under the fish; its top layer is the play area that
// fires at the pointer where no fish, button or panel is pressed.
void BuildBackground() {
    GameObject* canvas = ly::Canvas("BackgroundCanvas", -10);
    // Kept inactive while the sprites, container, night layer and wave are filled in, so that
    // BGManager does not wake with half of them missing. The last line of the function switches it
    // on.
    canvas->SetActive(false);
    canvas->GetComponent<engine::ui::Canvas>()->behindWorld = true;
    auto* bg = canvas->AddComponent<BGManager>();
    for (int m = 1; m <= 4; ++m) bg->bgSprites.push_back(art::Sprite("Backgrounds/bg" + std::to_string(m)));
    GameObject* container = ly::FullScreen(canvas, "bgContainer");
    for (const char* name : {"back", "front"}) {
        auto* image = ly::FullScreen(container, name)->AddComponent<engine::ui::Image>();
        // The letter test gives "back" bgSprites[1], which is bg2, and "front" bgSprites[0], which
        // is bg1. The front is created second and so lies on top: the room opens on bg1 with bg2
        // ready behind it.
        image->sprite = bg->bgSprites[name[0] == 'b' ? 1 : 0];
    }
    bg->bgContainer = container;
    auto* black = ly::FullScreen(canvas, "black")->AddComponent<engine::ui::Image>();
    black->color = kNight;
    bg->black = black;
    bg->wave = &Picture(canvas, "wave", "Backgrounds/wave", bg->posStart, {640, 720})->gameObject();
    // Created last so that it lies over the sea, the night and the wave. Its colour is clear
    // because the image is there to be pressed, not seen.
    auto* area = ly::FullScreen(canvas, "playArea")->AddComponent<engine::ui::Image>();
    area->color = engine::Color::Clear();
    area->gameObject().AddComponent<ShootGunAtPointerPosition>();
    canvas->SetActive(true);
}

constexpr Vec2 kBetButtonSize{48, 44};
constexpr engine::Color kOtherBet{0.78f, 0.84f, 0.92f, 1};

// A seat's gun: "Gun" with the models (by gun type), the base, "bet/label", the muzzle and
// the change-gun "flash". Top seats are turned half round so their guns face the
// field.
ShootingGun* BuildSeat(int index, Vec3 outPosition) {
    const bool top = TopSeat(index);
    GameObject* seat = GameObject::Create("Seat" + std::to_string(index + 1));
    seat->transform().SetPosition(outPosition);
    // The half turn applies to the children's local positions too, so one set of offsets serves
    // both rows. With a bottom seat at y -3.8 the base, 0.2 down, sits at -4.0; with a top seat at
    // 3.8 the same offset points up and gives 4.0.
    seat->transform().SetRotation(top ? 180.0f : 0.0f);
    auto* gun = seat->AddComponent<ShootingGun>();
    gun->ScreenEdge = top ? GunScreenEdge::TOP : GunScreenEdge::BOTTOM;
    // Must be the seat's first child, with each model's skeleton as that model's first child:
    // BuildRoomSkills finds them by index, not by name, to put a gun tip on every model. An object
    // created on the seat before this one would be taken for the models.
    GameObject* models = GameObject::Create("Gun", seat);
    models->transform().SetLocalScale({kRoomGunScale, kRoomGunScale, 1});
    for (int k = 0; k < kGunModelCount; ++k) {
        GameObject* model = GameObject::Create("gun" + std::to_string(k), models);
        // Models count from 0 and their art from 1, so gun0 wears art 1 and gun12 wears art 13.
        // The VIP panel uses the same offset for its pictures. Only gun0 starts visible.
        art::DecorateGun(*GameObject::Create("skeleton", model), k + 1);
        model->SetActive(k == 0);
    }
    GameObject* base = GameObject::Create("base", seat);
    base->transform().SetLocalPosition({0, -kRoomGunBaseDrop, 0});
    art::AddSprite(*base, "Guns/base", 48);
    // The names "bet" and "label" are looked up in BuildSeats when the player's own seat becomes
    // known, so renaming either here stops the figure from turning gold.
    GameObject* bet = GameObject::Create("bet", seat);
    bet->transform().SetLocalPosition(BetLabelPlace(index, false, kOtherLabelDx));
    GameObject* label = GameObject::Create("label", bet);
    auto* text = label->AddComponent<engine::ui::Text>();
    text->SetText("0");
    text->bold = true;
    text->color = kOtherBet;
    text->alignment = engine::ui::TextAnchor::MiddleCenter;
    auto* draw = label->AddComponent<WorldText>();
    draw->height = 0.3f;
    draw->width = 0.9f;
    draw->sortingOrder = 55;
    // Given no offset, so the muzzle is the seat's own origin and not the end of the barrel.
    // Turning or swapping the model does not move the point, which has to match the server's
    // muzzle for the seat.
    gun->GunTransform = GameObject::Create("muzzle", seat);
    GameObject* flash = GameObject::Create("flash", seat);
    art::DecorateEffect(*flash, "Effect1", 0.4f);
    flash->SetActive(false);
    return gun;
}

// A seat panel: child 0 -> 0 the panel picture, 1 the name, 2 the balance, 3 -> 0 the
// avatar (3 -> 1 the VIP badge).
ShootingUserPanel* BuildPanel(GameObject* canvas, int index) {
    GameObject* go = ly::Rect(canvas, "UserPanel" + std::to_string(index + 1), PanelPlace(index), {280, 68}, {0, 0});
    auto* panel = go->AddComponent<ShootingUserPanel>();
    GameObject* body = ly::FullScreen(go, "body");
    panel->PanelImage = Picture(body, "panel", "UI/panel", {0, 0}, {280, 68});
    // Measured from the panel's centre, this text runs from -60 to 130 and the avatar frame from
    // -132 to -72. That leaves 12 pixels between them and 10 to the panel's right edge at 140; a
    // wider label has to move as well.
    auto* name = ly::DataLabel(body, "name", "", {35, 14}, {190, 28}, 20);
    name->alignment = engine::ui::TextAnchor::MiddleLeft;
    panel->DisplayNameText = name->gameObject().AddComponent<BoundedTextString>();
    auto* gem = ly::DataLabel(body, "gem", "0", {35, -14}, {190, 28}, 20);
    gem->alignment = engine::ui::TextAnchor::MiddleLeft;
    gem->color = kGold;
    panel->UserGemText = gem->gameObject().AddComponent<BoundedTextInt>();
    GameObject* frame = ly::Rect(body, "avatarFrame", {-102, 0}, {60, 60});
    panel->NormalAvatar = Picture(frame, "avatar", "avatar/nemo", {0, 0}, {56, 56});
    GameObject* badge = &Picture(frame, "vip", "Images/vip/equip", {22, -22}, {24, 24})->gameObject();
    badge->SetActive(false);
    panel->VIPAvatar = badge;
    go->SetActive(false);
    return panel;
}

// Where a seat nobody sits in is: a plate on the seat's edge, where its gun would stand.
void BuildEmptySeatPlate(GameObject* canvas, int index, GameObject* panel) {
    GameObject* holder = ly::Rect(canvas, "EmptySeat" + std::to_string(index + 1), EmptySeatPlace(index), {200, 52}, {0, 0});
    GameObject* plate = ly::FullScreen(holder, "plate");
    // Plain and dim: a quiet corner, not a seated player's bright panel.
    auto* back = ly::Image(plate, "panel", {0, 0}, {200, 52}, {0.02f, 0.08f, 0.18f, 0.6f});
    back->raycastTarget = false;  // taps there still fire
    auto* text = ly::Label(plate, "text", Tr("Free seat"), {0, 0}, {184, 40}, 20);
    text->color = {0.75f, 0.8f, 0.88f, 1};
    // The component sits on the holder and not on the plate, so the plate can be switched off
    // while its component stays on an active object.
    auto* shows = holder->AddComponent<EmptySeatPlate>();
    shows->seatPanel = panel;
    shows->plate = plate;
}

// Needs the scene, the gun manager and the room's canvas to exist. It pushes guns and panels in
// seat order, so index s means the same seat in scene->Guns, UserSlots and the position arrays;
// adding or skipping an entry in one of them would pair a player with the wrong gun.
void BuildSeats(Room& r) {
    r.guns->UserSlots.clear();
    for (int s = 0; s < RoomGunManager::kSeats; ++s) {
        const float x = LeftSeat(s) ? -kRoomSeatX : kRoomSeatX;
        // Seat 0, top left, gets (-2.8, 3.8) and seat 2, bottom right, gets (2.8, -3.8). The view
        // ends at y 5 and -5, so a gun has 1.2 units to the nearer edge.
        r.guns->inPositions[static_cast<std::size_t>(s)] = {x, TopSeat(s) ? kRoomSeatY : -kRoomSeatY, 0};
    }
    r.betButtons = ly::Rect(r.ui, "BetButtons", {640, kSeatRowFromEdge}, {0, 44}, {0, 0});
    engine::Ref<RoomGunManager> guns(r.guns);
    PictureButton(r.betButtons, "PreGunButton", "-", "UI/buttonRed", {kOwnNearButtonDx, 0}, kBetButtonSize, [guns] {
        if (guns) guns->PreGun();
    });
    PictureButton(r.betButtons, "NextGunButton", "+", "UI/buttonGreen", {kOwnFarButtonDx, 0}, kBetButtonSize, [guns] {
        if (guns) guns->NextGun();
    });
    // Hidden at first, because the row belongs to the player's own seat and that is not known
    // while the room is being built.
    r.betButtons->SetActive(false);
    engine::Ref<GameObject> canvas(r.ui);
    engine::Ref<ShootingScene> scene(r.scene);
    for (int s = 0; s < RoomGunManager::kSeats; ++s) {
        ShootingGun* gun = BuildSeat(s, r.guns->outPositions[static_cast<std::size_t>(s)]);
        r.scene->Guns.push_back(gun);
        ShootingUserPanel* panel = BuildPanel(r.ui, s);
        r.guns->UserSlots.push_back(panel);
        BuildEmptySeatPlate(r.ui, s, &panel->gameObject());
        // Once the own seat is known the room is seen from it, the own bet row shown.
        engine::Ref<GameObject> bet(gun->gameObject().Find("bet"));
        // Each gun has its own handler with its own copy of s, so the one that fires tells which
        // seat to view the room from. The canvas and scene are tested first, since the handler can
        // run long after the build.
        gun->OnThisIsCurrentUserGun.Add([canvas, scene, bet, s] {
            if (!canvas || !scene) return;
            ViewFromSeat(*canvas, *scene, s);
            if (auto* text = engine::FindComponent<engine::ui::Text>(bet.Get(), "label")) text->color = kGold;
        });
    }
}

// Sized to fit between the top guns. At 72 pixels a unit they stand about 202 pixels from the
// middle and their turning circle takes about 84, which leaves 118 on each side; the panel reaches
// 110. Widening it by more than 16 pixels would put it under a turning gun.
void BuildJackpot(Room& r) {
    // Between the top guns and under their seat rows, clear of both.
    GameObject* panel = ly::Rect(r.ui, "JackpotPanel", {0, -105}, {220, 60}, {0.5f, 1});
    Picture(panel, "panel", "UI/panel", {0, 0}, {220, 60});
    ly::Label(panel, "title", Tr("JACKPOT"), {0, 16}, {200, 22}, 16)->color = kGold;
    auto* value = ly::Label(panel, "jackpotText", "0", {0, -10}, {200, 32}, 26);
    value->bold = true;
    value->color = kGold;
    r.guns->jackpotText = value;
}

// The option strip: child 0 the buttons, child 1 the arrow that slides it out and back.
// Its right edge stands at the anchored x (36 closed, 136 open): closed, the 100-wide
// buttons are just off the left edge and only the 36-wide arrow tab shows; open, all of it.
void BuildOptions(Room& r) {
    GameObject* strip = GameObject::Create("optionButtons", r.ui);
    strip->AddComponent<engine::ui::RectTransform>()->Set({0, 0.5f}, {0, 0.5f}, {1, 0.5f}, {36, 0}, {136, 260});
    // The strip is 136 wide, so its edges are 68 from its middle. This block, centred at -18,
    // covers -68 to 32, and the arrow, centred at 50, covers 32 to 68: together they fill the
    // strip with no gap. Changing one width means moving both, as well as the closed and open
    // positions.
    GameObject* buttons = ly::Rect(strip, "buttons", {-18, 0}, {100, 260});
    Picture(buttons, "panel", "UI/panel", {0, 0}, {100, 260});
    engine::Ref<PlayRoomManager> room(r.room);
    auto* sound = PictureButton(buttons, "SoundButton", Tr("Sound"), "UI/buttonGreen", {0, 90}, {84, 50}, [room] {
        if (room) room->SoundButton();
    });
    auto* music = PictureButton(buttons, "MusicButton", Tr("Music"), "UI/buttonGreen", {0, 30}, {84, 50}, [room] {
        if (room) room->MusicButton();
    });
    PictureButton(buttons, "ChatButton", Tr("Chat"), "UI/button", {0, -30}, {84, 50}, [room] {
        if (room) room->Button_CHAT();
    });
    PictureButton(buttons, "GunVipButton", "VIP", "UI/button", {0, -90}, {84, 50}, [room] {
        if (room) room->Button_GUNVIP();
    });
    PictureButton(strip, "ArrowButton", ">", "UI/button", {50, 0}, {36, 64}, [room] {
        if (room) room->ButtonToPosition();
    });
    r.room->optionButtons = strip;
    r.room->soundButton = &sound->gameObject();
    r.room->musicButton = &music->gameObject();
    // Entry 0 is the green the buttons are built with and entry 1 the red, in both pairs. Swapping
    // them would make the first picture disagree with the button as built.
    r.room->sound = {art::Sprite("UI/buttonGreen"), art::Sprite("UI/buttonRed")};
    r.room->music = {art::Sprite("UI/buttonGreen"), art::Sprite("UI/buttonRed")};
}

void BuildControls(Room& r) {
    engine::Ref<PlayRoomManager> room(r.room);
    // Spans 155 to 205 above the middle of the left edge. The option strip reaches 130, so the
    // button stays clear of it even when the strip is open.
    PictureButton(r.ui, "OutRoomButton", Tr("Leave"), "UI/buttonRed", {70, 180}, {110, 50}, [room] {
        if (room) room->OutRoom();
    }, {0, 0.5f});
    // Automatic fire: the component is switched on and off by this button.
    GameObject* autoFire = GameObject::Create("AutoFire");
    // The shooter is switched off while its object is still inactive, so activating the object
    // cannot start automatic fire. From then on the object stays active and only the component is
    // toggled.
    autoFire->SetActive(false);
    auto* shooter = autoFire->AddComponent<ShootGunAtClosestFish>();
    shooter->SetEnabled(false);
    autoFire->SetActive(true);
    engine::Ref<ShootGunAtClosestFish> fire(shooter);
    // Made with an empty action, because the handler needs the button's own image for its look.
    // The real one is added below, once that and the shared flag exist.
    auto* button = PictureButton(r.ui, "AutoFireButton", Tr("AUTO"), "UI/button", {-75, 0}, {120, 56}, {}, {1, 0.5f});
    engine::Ref<engine::ui::Image> look(button->gameObject().GetComponent<engine::ui::Image>());
    // The one place that changes automatic fire, so the shooter and the button's colour stay in
    // step: green while on, the plain picture while off.
    auto set = [fire, look](bool on) {
        if (!fire) return;
        fire->SetEnabled(on);
        if (look) look->sprite = art::Sprite(on ? "UI/buttonGreen" : "UI/button");
    };
    // Switched on with gems that last only seconds at this bet, it asks first, once a visit.
    auto asked = std::make_shared<bool>(false);
    // A press while firing turns it off without a question. Otherwise the question comes only when
    // the gems last more than zero seconds but less than the limit, nothing was confirmed before
    // and a message box exists; in the remaining cases fire starts at once. The flag is shared
    // because this handler and the box's answer each hold a copy of the pointer and must see the
    // same value.
    button->onClick.Add([fire, set, asked] {
        if (!fire) return;
        if (fire->enabled()) return set(false);
        const ShootingScene* scene = Game::Shooting.Get();
        const auto seconds = scene ? ShotRequest::AutoFireSeconds(*scene) : std::nullopt;
        // Gems for no shot at all: the shop's offer answers, as for any shot.
        if (*asked || !seconds || *seconds <= 0 || *seconds >= ShotRequest::kAutoFireAskBelowSeconds || !MessageBox::instance)
            return set(true);
        // The scene is not null here: without one, seconds is empty and the return above has been
        // taken.
        const UserInRoom* me = scene->CurrentUser();
        // Turns the pause between shots into whole shots a second, rounded to the nearest: a pause
        // of 0.35 seconds is 2.86 shots and reads as 3, where a plain cast would show 2.
        const std::string question = ShotRequest::AutoFireQuestion(
            static_cast<int>(std::lround(1 / scene->SecondsBetweenShots)), Global::CoinToString(scene->BulletValue(me->BulletType)),
            Global::CoinToString(Session::Gem->Value()), static_cast<int>(*seconds));
        MessageBox::instance->Show(Tr("AUTO"), question, MessageBoxType::OK_CANCEL, [set, asked](MessageBoxCallBack b) {
            // Any other answer leaves fire off and the flag unset, so the next press can ask
            // again. Only a confirmed question counts as asked, and that lasts until the room is
            // built anew.
            if (b != MessageBoxCallBack::OK) return;
            *asked = true;
            set(true);
        });
    });
}

// The leaving summary: the fish count, the coins and the button home.
void BuildResult(Room& r) {
    GameObject* panel = Dialog(r.dialogs, "resultPanel", {560, 340});
    GameObject* body = panel->child(0);
    ly::Label(body, "title", Tr("RESULT"), {0, 130}, {500, 50}, 34)->bold = true;
    Picture(body, "fishIcon", "Fishes/caxanh", {-180, 50}, {80, 50});
    ly::Label(body, "fishCaption", Tr("Fish caught"), {-20, 50}, {220, 40}, 22);
    Picture(body, "coinIcon", "Others/coin", {-180, -20}, {48, 48});
    // The kind of room changes only this caption; the rows, the icons and the names of the value
    // labels are the same in both.
    ly::Label(body, "coinCaption", r.gem() ? Tr("Gems won") : Tr("Coins won"), {-20, -20}, {220, 40}, 22);
    auto* fish = ly::Label(body, "fishValue", "0", {170, 50}, {160, 40}, 26);
    fish->color = kGold;
    auto* coins = ly::DataLabel(body, "coinValue", "0", {170, -20}, {160, 40}, 26);
    coins->color = kGold;
    PictureButton(body, "BackHomeButton", Tr("OK"), "UI/buttonGreen", {0, -115}, {200, 60});
    panel->SetActive(false);
    r.room->resultPanel = panel;
}

// The VIP guns: "body/CloseButton" closes it, "GunVip1".."GunVip4" the four guns (the
// "marker" of each marks the one in use), "GunVipOffButton" puts the bet gun back.
void BuildGunVipPanel(Room& r) {
    GameObject* panel = Dialog(r.dialogs, "gunVipPanel", {640, 300});
    GameObject* body = panel->child(0);
    ly::Label(body, "title", Tr("VIP GUNS"), {0, 115}, {500, 44}, 30)->bold = true;
    engine::Ref<GameObject> life(panel);
    PictureButton(body, "CloseButton", "X", "UI/buttonRed", {290, 120}, {48, 48}, [life] {
        if (life) life->SetActive(false);
    });
    engine::Ref<RoomGunManager> guns(r.guns);
    for (int i = 0; i < 4; ++i) {
        const int model = RoomGunManager::VipGunModel(i + 1);
        // The four buttons stand at x -225, -75, 75 and 225. At 130 wide they leave 20 between
        // neighbours and end at 290, inside the dialog's half width of 320.
        auto* button = ly::Button(body, "GunVip" + std::to_string(i + 1), "", {-225.0f + 150 * i, 5}, {130, 150}, [guns, i] {
            ShootingScene* scene = Game::Shooting.Get();
            UserInRoom* me = scene ? scene->CurrentUser() : nullptr;
            if (!guns || !me) return;
            // Stored before the call below, which passes only the current gun type: the VIP choice
            // travels in the user record and not as an argument. It counts from 1, so the first
            // button stores 1.
            me->gunVipCurrent = i + 1;
            guns->ChangeGunExtendsion(scene->CurrentGunType);
        });
        // Every gun starts locked. The buttons go into listGunVip in order, so entry i there is
        // VIP gun i + 1.
        button->interactable = false;
        GameObject* marker = &Picture(&button->gameObject(), "marker", "Images/vip/equip", {45, 55}, {32, 32})->gameObject();
        marker->SetActive(false);
        Picture(&button->gameObject(), "gun", "Guns/gun" + std::to_string(model + 1), {0, 12}, {60, 94});
        // Under the gun, the VIP level that unlocks it: a locked gun says what it takes.
        int level = 0;
        while (level < 100 && model::VipGunsUnlocked(level, 4) <= i) ++level;
        // The level is the first one at which more than i guns are unlocked, found by counting up
        // from 0 and stopping at 100 at the latest. If levels 0 to 4 unlocked 0, 0, 1, 1 and 2
        // guns, the first gun would read VIP 2 and the second VIP 4. Asking the rule itself keeps
        // the captions right when the levels change.
        auto* caption = ly::Label(&button->gameObject(), "level", Tr("VIP {}", level), {0, -58}, {120, 26}, 18);
        caption->bold = true;
        r.guns->listGunVip.push_back(button);
    }
    PictureButton(body, "GunVipOffButton", Tr("Normal gun"), "UI/button", {0, -115}, {220, 50}, [guns] {
        if (guns) guns->ChangeGunVipOFF();
    });
    panel->SetActive(false);
    r.guns->gunVipPanel = panel;
}

}  // namespace

void BuildRoomCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 0, -10});
    auto* camera = go->AddComponent<engine::render::Camera>();
    // This is half the visible height: 5 gives 10 units from top to bottom, or 72 pixels a unit on
    // a 720-high screen. Seat places and gun scale are worked out from that, so they have to
    // change with it.
    camera->orthographicSize = kRoomCameraSize;
    camera->backgroundColor = kSea;
}

// Fish, bullets and coins in play get containers of their own at the top of the scene, while the
// holders sit under the pool object. The fish holders are also entered in dicParentFish under
// their kind; the other holders are not stored in any field here, so their names are what
// identifies them.
PoolingSystem* BuildRoomPool() {
    GameObject* go = GameObject::Create("PoolingSystem");
    auto* pool = go->AddComponent<PoolingSystem>();
    pool->fishContainer = GameObject::Create("Fishes");
    pool->bulletContainer = GameObject::Create("Bullets");
    pool->coinCanvas = GameObject::Create("CoinCanvas");
    for (const std::string& holder : RoomPoolHolders()) GameObject::Create(holder, go);
    for (const std::string& kind : RoomFishKinds()) pool->dicParentFish[kind] = GameObject::Create(kind, go);
    return pool;
}

// One sprite stands for each whole set: if "Fishes/canho" or "Skills/default" is already there,
// that set is taken as registered and skipped. Registering either name alone beforehand would
// therefore leave the rest of its set out. The templates are registered on every call.
void RegisterRoomResources(engine::Resources& resources) {
    if (!resources.HasSprite("Fishes/canho")) art::RegisterAll(resources);
    if (!resources.HasSprite("Skills/default")) art::RegisterSkillArt(resources);
    RegisterRoomTemplates(resources);
}

void BuildRoomScene(ShootingSceneType kind) {
    Room r{kind};
    BuildRoomCamera();
    // The shared state first: everything below reaches it when it wakes.
    GameObject* state = GameObject::Create("ShootingScene");
    r.scene = state->AddComponent<ShootingScene>();
    r.scene->RoomType = kind;
    r.scene->DarkenedFishColor = {0.45f, 0.45f, 0.5f, 1};
    state->AddComponent<ShootingSceneEvents>();
    state->AddComponent<UpdateUserCoinInRoomGem>();
    BuildBackground();
    r.pool = BuildRoomPool();
    GameObject::Create("AnimationFishDie")->AddComponent<AnimationFishDie>();

    r.managers = GameObject::Create(r.gem() ? "PlayGemManager" : "PlayCoinManager");
    // Inactive before any component is added, so neither the gun manager nor the room controller
    // wakes until the last line of this function.
    r.managers->SetActive(false);
    if (r.gem()) {
        // Kept in a variable of its own type because the player pictures and gunGemManager need
        // the gem class, while r.guns knows only the base.
        auto* guns = r.managers->AddComponent<GunGemManager>();
        guns->playerNor = art::Sprite("UI/panel");
        guns->playerVip = art::Sprite("UI/messageBox");
        r.guns = guns;
        auto* room = r.managers->AddComponent<PlayGemManager>();
        room->gunGemManager = guns;
        room->coinCanvas = r.pool->coinCanvas;
        r.room = room;
    } else {
        r.guns = r.managers->AddComponent<GunCoinManager>();
        auto* room = r.managers->AddComponent<PlayCoinManager>();
        room->gunCoinManager = r.guns;
        room->shootingScene = r.scene;
        room->poolingSystem = r.pool;
        room->sFSManager = SFSManager::instance;
        r.room = room;
    }

    r.ui = ly::Canvas("RoomCanvas", 0);
    BuildSeats(r);
    BuildJackpot(r);
    BuildOptions(r);
    BuildControls(r);
    // Has to follow BuildSeats: it walks scene->Guns to give each seat its bolt and gun tips, and
    // before that the list holds none of this room's guns.
    BuildRoomSkills(*r.scene, r.ui);
    std::array<Vec2, 4> bubbles{};
    for (int place = 0; place < 4; ++place) bubbles[static_cast<std::size_t>(place)] = ChatBubblePlace(place);
    BuildRoomChat(r.ui, *r.room, bubbles);
    // The dialogs on a canvas of their own: their dim lies over the skills and the chat, and
    // a win's banner still showing cannot cover them.
    r.dialogs = ly::Canvas("RoomDialogs", kRoomDialogsOrder);
    BuildResult(r);
    BuildGunVipPanel(r);
    // Comes last because the builders above are still filling the managers' fields, down to the
    // result panel and the list of VIP guns. A builder that sets another field on them belongs
    // before this line.
    r.managers->SetActive(true);
}

}  // namespace finshot::scenes

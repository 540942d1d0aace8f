/*
 * Builds the arena match from nothing: the field, the fish pool, four gun seats, and a canvas with
 * panels, clock, scoreboard, countdown and result. GunArenaManager receives the seats and panels,
 * and PlayArenaManager receives the match widgets; both sit on one object and are linked here. The
 * seat lists share one index, counted from 0 at the top left and going clockwise, while object
 * names and the own-seat event count from 1. Later changes to the picture come through the two
 * managers and the handlers added here.
 */
#include "client/scenes/ArenaScene.h"

#include "client/arena/ArenaTexts.h"
#include "client/arena/GunArenaManager.h"
#include "client/arena/PlayArenaManager.h"
#include "client/art/Art.h"
#include "client/core/GlobalData.h"
#include "client/core/Texts.h"
#include "client/scenes/Layout.h"
#include "client/scenes/RoomScene.h"
#include "client/scenes/RoomView.h"
#include "client/world/AnimationFishDie.h"
#include "client/world/PoolingSystem.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace finshot::scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace ly = layout;
using layout::PictureButton;

constexpr engine::Color kDim{0, 0, 0, 0.65f};
constexpr engine::Color kGold{1, 0.84f, 0.25f, 1};
constexpr engine::Color kRow{0.05f, 0.12f, 0.28f, 0.8f};
constexpr int kArenaGunModels = 3;

// The sea floor behind the fish; its top layer is the field the pointer fires on.
GameObject* BuildField() {
    GameObject* canvas = ly::Canvas("BackgroundCanvas", -10);
    canvas->GetComponent<engine::ui::Canvas>()->behindWorld = true;
    ly::FullScreen(canvas, "sea")->AddComponent<engine::ui::Image>()->sprite = art::Sprite("Backgrounds/bg3");
    GameObject* area = ly::FullScreen(canvas, "playArea");
    // A transparent image draws nothing but gives the layer a surface for the pointer to hit.
    area->AddComponent<engine::ui::Image>()->color = engine::Color::Clear();
    return area;
}

// A seat: the own-gun marker "mine" and "Gun" with the models, by gun type. Top seats are
// turned half round so their guns face the field.
GameObject* BuildSlot(int index, Vec3 out) {
    // The index counts from 0 and the name from 1, so index 0 is "Seat1". The seat starts at its
    // out position, beyond the field's edge, ready to slide in.
    GameObject* slot = GameObject::Create("Seat" + std::to_string(index + 1));
    slot->transform().SetPosition(out);
    slot->transform().SetRotation(index < 2 ? 180.0f : 0.0f);
    GameObject* mine = GameObject::Create("mine", slot);
    art::AddSprite(*mine, "Images/vip/equip", 4);
    // The offset turns with the seat, so the marker lies on the outer side of the gun: below it at
    // the bottom seats and, after the half turn, above it at the top ones.
    mine->transform().SetLocalPosition({0, -0.55f, 0});
    mine->transform().SetLocalScale({0.35f, 0.35f, 1});
    mine->SetActive(false);
    GameObject* models = GameObject::Create("Gun", slot);
    models->transform().SetLocalScale({kRoomGunScale, kRoomGunScale, 1});
    for (int k = 0; k < kArenaGunModels; ++k) {
        GameObject* model = GameObject::Create("gun" + std::to_string(k), models);
        // The art goes on the model's first child, because that is where SeatGuns::PlayOnce looks
        // for the skeleton. Model indices count from 0 and gun art from 1, so "gun0" is dressed as
        // gun 1.
        art::DecorateGun(*GameObject::Create("skeleton", model), k + 1);
        model->SetActive(k == 0);
    }
    return slot;
}

// Where a seat panel stands, by the place its gun is drawn at (as the rooms count them).
Vec2 ArenaPanelPlace(int place) { return {LeftSeat(place) ? 150.0f : 1130.0f, TopSeat(place) ? 684.0f : 36.0f}; }

// A seat panel: "frame" with the name, the bullets, the bullet icon and "avatarFrame/avatar".
GameObject* BuildPanel(GameObject* canvas, int index) {
    // Anchored to the canvas's lower left corner, which is what ArenaPanelPlace measures from. A
    // panel 68 high centred at y 36 leaves 2 units below it. The own-seat handler later looks the
    // panel up by this name, so the two must change together.
    GameObject* go = ly::Rect(canvas, "UserPanel" + std::to_string(index + 1), ArenaPanelPlace(index), {270, 68}, {0, 0});
    GameObject* frame = ly::FullScreen(go, "frame");
    frame->AddComponent<engine::ui::Image>()->sprite = art::Sprite("UI/panel");
    // A player's name is data, so it uses DataLabel: kept to one line, with markup shown as plain
    // characters.
    auto* name = ly::DataLabel(frame, "name", "", {35, 14}, {180, 28}, 20);
    name->alignment = engine::ui::TextAnchor::MiddleLeft;
    auto* bullets = ly::Label(frame, "bullets", "0", {65, -14}, {150, 28}, 20);
    bullets->alignment = engine::ui::TextAnchor::MiddleLeft;
    bullets->color = kGold;
    ly::Ornament(frame, "bulletIcon", "Bullets/bulletGun1", {-45, -14}, {16, 24});
    GameObject* holder = ly::Rect(frame, "avatarFrame", {-100, 0}, {60, 60});
    ly::Image(holder, "avatar", {0, 0}, {56, 56}, engine::Color::White())->sprite = art::Sprite("avatar/nemo");
    go->SetActive(false);
    return go;
}

// Scoreboard rows: the place, the name and the score.
void BuildScoreboard(GameObject* canvas, PlayArenaManager* match) {
    GameObject* board = ly::Rect(canvas, "Scoreboard", {-150, -150}, {260, 4 * 34}, {1, 1});
    for (int i = 0; i < 4; ++i) {
        // Rows are 34 apart and centred on the board: y 51, 17, -17 and -51 within its height of
        // 136.
        GameObject* row = ly::Rect(board, "rank" + std::to_string(i + 1), {0, 51.0f - 34 * i}, {260, 30});
        row->AddComponent<engine::ui::Image>()->color = kRow;
        // The place number is fixed at build time, so a row stands for a place and not for a
        // player; rankUser[0] is the first place.
        ly::Label(row, "place", std::to_string(i + 1), {-110, 0}, {30, 28}, 18)->color = kGold;
        auto* name = ly::DataLabel(row, "name", "", {-10, 0}, {160, 28}, 18);
        name->alignment = engine::ui::TextAnchor::MiddleLeft;
        auto* score = ly::DataLabel(row, "score", "0", {92, 0}, {76, 28}, 18);
        score->alignment = engine::ui::TextAnchor::MiddleRight;
        score->color = kGold;
        row->SetActive(false);
        match->rankUser.push_back(row);
    }
}

// The frame holds the banner, the rows, the row template and the two buttons.
void BuildResult(GameObject* canvas, PlayArenaManager* match) {
    GameObject* panel = ly::FullScreen(canvas, "resultPanel");
    panel->AddComponent<engine::ui::Image>()->color = kDim;
    GameObject* frame = ly::Rect(panel, "frame", {0, 0}, {620, 470});
    frame->AddComponent<engine::ui::Image>()->sprite = art::Sprite("UI/messageBox");
    GameObject* banner = ly::Rect(frame, "banner", {0, 190}, {360, 70});
    banner->AddComponent<engine::ui::Image>();
    auto* title = ly::Label(banner, "title", "", {0, 0}, {340, 60}, 34);
    title->bold = true;
    // An empty holder for the result rows; the single row built below is only the pattern and
    // stays hidden.
    ly::Rect(frame, "rows", {0, 10}, {540, 240});
    GameObject* row = ly::Rect(frame, "rowTemplate", {0, 0}, {540, 52});
    row->AddComponent<engine::ui::Image>()->color = kRow;
    // The badge, the place, a space, the name, the prize at the right.
    auto* name = ly::DataLabel(row, "name", "", {-30, 0}, {290, 44}, 24);
    name->alignment = engine::ui::TextAnchor::MiddleLeft;
    auto* prize = ly::Label(row, "prize", "0", {190, 0}, {140, 44}, 24);
    prize->alignment = engine::ui::TextAnchor::MiddleRight;
    ly::Label(row, "place", "", {-200, 0}, {30, 44}, 22)->color = kGold;
    ly::Image(row, "badge", {-238, 0}, {36, 36}, engine::Color::White());
    row->SetActive(false);
    engine::Ref<PlayArenaManager> life(match);
    PictureButton(frame, "BackMenuButton", Tr("Menu"), "UI/buttonRed", {-120, -190}, {200, 60}, {});
    PictureButton(frame, "PlayAgainButton", Tr("Play again"), "UI/buttonGreen", {120, -190}, {200, 60}, {});
    panel->SetActive(false);
    match->resultPanel = panel;
    // The banner was created without a sprite; these are the two pictures kept for it.
    match->winSprite = art::Sprite("UI/cardGold");
    match->loseSprite = art::Sprite("UI/cardBlue");
    for (int i = 0; i < 4; ++i) match->listRankSprite.push_back(art::Sprite("Images/vip/equip"));
}

}  // namespace

// Needs a current app. The pool has to be built before the managers are wired, since the match
// takes its coin canvas from it, and the seats and panels are appended in seat order so that one
// index fits both lists.
void BuildArenaScene() {
    engine::App::CreationScope scope(engine::App::Current());
    BuildRoomCamera();
    GameObject* area = BuildField();
    PoolingSystem* pool = BuildRoomPool();
    GameObject::Create("AnimationFishDie")->AddComponent<AnimationFishDie>();

    GameObject* managers = GameObject::Create("PlayArenaManager");
    auto* guns = managers->AddComponent<GunArenaManager>();
    auto* match = managers->AddComponent<PlayArenaManager>();
    match->gunArenaManager = guns;
    match->coinCanvas = pool->coinCanvas;
    guns->playArea = area;
    for (int s = 0; s < GunArenaManager::kSeats; ++s) {
        // Seats 0 and 3 are on the left, 0 and 1 at the top. The in and out positions share x and
        // differ only in y, so a gun slides straight up or down, with 7 or -7 as its outer end.
        const float x = s == 0 || s == 3 ? -kRoomSeatX : kRoomSeatX;
        const float y = s < 2 ? kRoomSeatY : -kRoomSeatY;
        guns->inPositions[static_cast<std::size_t>(s)] = {x, y, 0};
        guns->outPositions[static_cast<std::size_t>(s)] = {x, y > 0 ? 7.0f : -7.0f, 0};
        guns->GunSlots.push_back(BuildSlot(s, guns->outPositions[static_cast<std::size_t>(s)]));
    }

    GameObject* ui = ly::Canvas("ArenaCanvas", 0);
    for (int s = 0; s < GunArenaManager::kSeats; ++s) guns->UserSlots.push_back(BuildPanel(ui, s));
    // A top seat sees the match turned half round, as in the rooms: its gun at the bottom,
    // each panel where its gun is drawn.
    engine::Ref<GameObject> canvas(ui);
    // The event counts seats from 1 and TopSeat from 0: own seat 2 asks about index 1, a top seat,
    // and the field is turned. The panels are placed again in either case, so a bottom seat gets
    // the unturned layout. The canvas is held by a reference, and once it is gone the loop does
    // nothing.
    guns->OnOwnSeat.Add([canvas](std::int32_t own) {
        const bool turned = TopSeat(own - 1);
        TurnField(turned);
        for (int s = 0; canvas && s < GunArenaManager::kSeats; ++s)
            if (auto* rect = engine::ui::RectOf(canvas->Find("UserPanel" + std::to_string(s + 1))))
                rect->SetAnchoredPosition(ArenaPanelPlace(SeenPlace(s, turned)));
    });
    auto* clock = ly::Label(ui, "timePlay", "00:60", {0, -40}, {220, 60}, 40, {0.5f, 1});
    clock->bold = true;
    match->timePlay = clock;
    BuildScoreboard(ui, match);
    // The click handlers keep references instead of plain pointers, so a click that comes after a
    // manager is destroyed is ignored.
    engine::Ref<PlayArenaManager> life(match);
    engine::Ref<GunArenaManager> gunLife(guns);
    PictureButton(ui, "OutRoomButton", Tr("Forfeit"), "UI/buttonRed", {70, 180}, {120, 50}, [life] {
        if (life) life->OutRoom();
    }, {0, 0.5f});
    // Created without a handler because the handler needs the button's own image, which exists
    // only once the button does.
    auto* autoButton = PictureButton(ui, "AutoFireButton", "AUTO", "UI/button", {-75, 0}, {120, 56}, {}, {1, 0.5f});
    engine::Ref<engine::ui::Image> look(autoButton->gameObject().GetComponent<engine::ui::Image>());
    autoButton->onClick.Add([gunLife, look] {
        if (!gunLife) return;
        gunLife->ToggleAutoFire();
        // The flag is read after the toggle, so the picture follows the state the manager ended up
        // in: green while automatic fire is on.
        if (look) look->sprite = art::Sprite(gunLife->autoFire ? "UI/buttonGreen" : "UI/button");
    });

    // Before the start: the countdown over a dark field.
    GameObject* shadow = ly::FullScreen(ui, "shadowPanel");
    shadow->AddComponent<engine::ui::Image>()->color = kDim;
    GameObject* box = ly::Rect(shadow, "box", {0, 0}, {360, 160});
    auto* countdown = ly::Label(box, "countdown", "", {0, -10}, {340, 90}, 72);
    countdown->bold = true;
    countdown->color = kGold;
    ly::Label(box, "caption", Tr("GET READY"), {0, 60}, {340, 40}, 28);
    match->shadowPanel = shadow;
    BuildResult(ui, match);
}

void RegisterArenaScene(engine::App& app) {
    // Resources are registered straight away, but the scene is only built when the app runs the
    // registered builder, which can then rely on the room templates.
    RegisterRoomResources(app.resources());
    app.scenes().Register(GlobalData::sceneArena, [] { BuildArenaScene(); });
}

}  // namespace finshot::scenes

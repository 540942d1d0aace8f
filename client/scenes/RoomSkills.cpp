#include "client/scenes/RoomSkills.h"

#include "client/art/Art.h"
#include "client/art/SkillArt.h"
#include "client/core/BoundedTextFloat.h"
#include "client/core/BoundedTextInt.h"
#include "client/core/BoundedTextString.h"
#include "client/core/Texts.h"
#include "client/rooms/PlayRoomManager.h"
#include "client/scenes/Layout.h"
#include "client/shooting/BoltDrawing.h"
#include "client/core/Game.h"
#include "client/shooting/MessageController.h"
#include "client/shooting/PickTargetMode.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/ShootingSceneEvents.h"
#include "client/shooting/ShowChatOverSeat.h"
#include "client/shooting/SkillCommandListeners.h"
#include "client/shooting/SkillEffects.h"
#include "client/shooting/SkillMenu.h"
#include "client/shooting/SkillTrigger.h"
#include "client/ui/ImageFunctions.h"
#include "client/ui/MessageBox.h"
#include "engine/anim/LightningBolt.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <map>

namespace finshot::scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
namespace ly = layout;

// Slots are 85 apart in a column and 90 between columns, so a side of 76 leaves gaps of 9 and 14.
// A side above 85 would make neighbours overlap.
constexpr float kSkillButton = 76;
constexpr engine::Color kDim{0, 0, 0, 0.6f};
constexpr engine::Color kGold{1, 0.84f, 0.25f, 1};
constexpr engine::Color kBolt{0.55f, 0.85f, 1, 0.95f};

// Where the n-th skill button stands: a column at the right edge, two above the automatic
// fire button and two below it.
Vec2 SkillSlot(std::size_t n) {
    // 105 apart: a button (76) and its name under it (20) with room between the slots.
    static const float ys[] = {100, 205, -100, -205};
    return {-58 - 90.0f * static_cast<float>(n / 4), ys[n % 4]};
}

// Puts the children of an object one under the other each frame, so copies made at run
// time line up without a layout engine.
class StackChildren : public engine::Component {
public:
    Vec2 first{0, 0}, step{0, -44};
    // With perRow > 0 the children fill rows of that many, each row `rowStep` below the last.
    int perRow = 0;
    Vec2 rowStep{0, -70};
    void LateUpdate() override {
        std::size_t n = 0;
        for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
            GameObject* c = gameObject().child(i);
            if (!c->activeSelf()) continue;
            const std::size_t row = perRow > 0 ? n / static_cast<std::size_t>(perRow) : 0;
            const std::size_t col = perRow > 0 ? n % static_cast<std::size_t>(perRow) : n;
            if (auto* rect = engine::ui::RectOf(c))
                rect->SetAnchoredPosition(first + step * static_cast<float>(col) + rowStep * static_cast<float>(row));
            ++n;
        }
    }
};

// One button of the menu, kept hidden: the picture, the cool-down shade over it (round as
// the icon, emptying like a clock), the uses and the duration of a use in its corners.
GameObject* SkillButtonTemplate(GameObject* parent) {
    auto* button = ly::Button(parent, "SkillButton", "", {0, 0}, {kSkillButton, kSkillButton}, {}, {1, 0.5f});
    GameObject* go = &button->gameObject();
    if (auto* image = go->GetComponent<engine::ui::Image>()) {
        image->sprite = art::Sprite("Skills/default");
        image->color = engine::Color::White();
    }
    if (GameObject* caption = go->Find("Text")) caption->SetActive(false);
    auto* display = go->AddComponent<SkillDisplayGroup>();
    display->Button = button;
    auto* shade = ly::Image(go, "cooldown", {0, 0}, {kSkillButton, kSkillButton}, {0, 0, 0, 0.55f});
    shade->sprite = art::Sprite("UI/disc");
    shade->raycastTarget = false;
    shade->fillMethod = engine::ui::FillMethod::Radial360;
    shade->fillOrigin = 2;
    shade->fillAmount = 0;
    display->CooldownOverlay = shade->gameObject().AddComponent<ImageFunctions>();
    // On a dark disc: gold figures over a gold-ringed icon would not read.
    auto* plate = ly::Image(go, "usesPlate", {26, -26}, {26, 26}, {0.02f, 0.05f, 0.12f, 0.85f});
    plate->sprite = art::Sprite("UI/disc");
    plate->raycastTarget = false;
    auto* uses = ly::Label(go, "uses", "0", {26, -26}, {34, 26}, 20);
    uses->bold = true;
    uses->color = kGold;
    display->ChargesText = uses->gameObject().AddComponent<BoundedTextInt>();
    auto* duration = ly::Label(go, "duration", "", {-24, 28}, {40, 20}, 14);
    duration->bold = true;
    auto* seconds = duration->gameObject().AddComponent<BoundedTextFloat>();
    seconds->FormatSpecifier = "F0";
    seconds->Unit = TrC("seconds", "s");
    display->DurationText = seconds;
    auto* name = ly::Label(go, "name", "", {0, -48}, {120, 20}, 14);
    display->NameText = name->gameObject().AddComponent<BoundedTextString>();
    // Beside the button while the player's own use runs: ends it early (asks first).
    auto* end = ly::Button(go, "SkillCancel", Tr("End"), {-74, 0}, {56, 32});
    ly::Dress(&end->gameObject(), "UI/buttonRed");
    if (auto* caption = engine::FindComponent<engine::ui::Text>(&end->gameObject(), "Text")) caption->fontSize = 14;
    end->gameObject().SetActive(false);
    go->AddComponent<ToggleButtonInteractivityOnSkillStart>();
    go->AddComponent<ToggleButtonInteractivityOnSkillEnd>();
    go->SetActive(false);
    return go;
}

// The question before a use ends early, then the request.
void AskToEndSkill(const engine::Ref<SkillDisplayGroup>& display) {
    if (!display || !display->BoundSkill->Value() || !MessageBox::instance) return;
    const std::string name = display->BoundSkill->Value()->Name->Value();
    MessageBox::instance->Show(name, Tr("End {} now? The use is not given back.", name), MessageBoxType::OK_CANCEL,
                               [display](MessageBoxCallBack answer) {
                                   if (answer == MessageBoxCallBack::OK && display) display->RequestCancelSkill();
                               });
}

// The bolt of one seat, starting at the tip of the gun model it shows.
void BuildSeatBolt(ShootingGun& gun) {
    GameObject* seat = &gun.gameObject();
    // The seat's first child must be the container of gun models. A seat without children gets no
    // bolt, and its SkillLightning is left as it was.
    GameObject* models = seat->childCount() > 0 ? seat->child(0) : nullptr;
    if (!models) return;
    // Each model gets its own tip, not just the one on show, so the bolt still has a start after
    // the gun changes model.
    for (std::size_t m = 0; m < models->childCount(); ++m) {
        GameObject* model = models->child(m);
        // The tip hangs on the model's first child, or on the model itself if it has none, and
        // therefore turns with that part.
        GameObject* barrel = model->childCount() > 0 ? model->child(0) : model;
        GameObject::Create("Gun Tip", barrel)->transform().SetLocalPosition({0, 0.75f, 0});
    }
    GameObject* boltObject = GameObject::Create("SkillLightning", seat);
    boltObject->SetActive(false);
    auto* bolt = boltObject->AddComponent<engine::anim::LightningBolt>();
    bolt->color = kBolt;
    bolt->width = 0.07f;
    boltObject->AddComponent<BoltDrawing>();
    boltObject->AddComponent<BindSkillLightningStartToGunTip>()->GunContainer = models;
    gun.SkillLightning = bolt;
    auto* rotate = seat->AddComponent<RotateGunToTargetDuringSkill>();
    rotate->TriggeringSkillID = kTargetSkillID;
    rotate->GunContainer = models;
    rotate->OriginAnchor = seat;
}

}  // namespace

void BuildRoomSkills(ShootingScene& scene, GameObject* canvas) {
    // Icons by skill id for the buttons.
    GameObject* icons = ly::Rect(canvas, "SkillIcons", {0, 0}, {0, 0});
    for (const std::string& id : art::SkillIconNames()) {
        auto* image = ly::Image(icons, id, {0, 0}, {1, 1}, engine::Color::White());
        image->sprite = art::Sprite("Skills/" + id);
        scene.SkillIcons[id] = image;
    }
    icons->SetActive(false);

    for (const auto& gun : scene.Guns)
        if (gun) BuildSeatBolt(*gun);

    GameObject* listeners = GameObject::Create("SkillListeners");
    listeners->AddComponent<TriggerSkillStartOnReceivingCommand>();
    listeners->AddComponent<TriggerSkillEndOnReceivingCommand>();
    listeners->AddComponent<StartPickTargetModeOnCurrentTargetDie>();
    listeners->AddComponent<ShowLightningBoltOnUserChooseTarget>();
    listeners->AddComponent<RepickOnRefusedTarget>();
    listeners->AddComponent<DisableLightningBoltOnFishDie>();
    listeners->AddComponent<DisableUserLightningBoltOnSkillEnd>()->AffectedSkillID = kTargetSkillID;
    listeners->AddComponent<DarkenAllFishDuringSkill>()->AffectedSkillID = kTargetSkillID;
    listeners->AddComponent<HighlightTargetFishOnPickTargetModeEnd>();
    listeners->AddComponent<FollowAnnouncedFishSpeed>();

    // Pick-target mode: a hint, and taps on the field name a fish until one is picked.
    auto* hint = ly::Label(canvas, "PickTargetHint", Tr("Tap a fish to lock on"), {0, 140}, {600, 40}, 26);
    hint->bold = true;
    hint->color = kBolt;
    hint->gameObject().SetActive(false);
    hint->raycastTarget = false;
    auto* mode = listeners->AddComponent<PickTargetMode>();
    mode->TargetSkillID = kTargetSkillID;
    mode->Hint = &hint->gameObject();

    // The menu: one button per listed skill, built when the room starts.
    GameObject* menuObject = ly::Rect(canvas, "SkillMenu", {0, 0}, {0, 0}, {1, 0.5f});
    menuObject->SetActive(false);
    auto* menu = menuObject->AddComponent<SkillMenu>();
    auto* loader = menuObject->AddComponent<LoadSkillDisplayGroupsOnStart>();
    loader->SkillDisplayGroupTemplate = SkillButtonTemplate(canvas);
    loader->Container = menuObject;
    engine::Ref<SkillMenu> menuRef(menu);
    loader->OnDisplayBuilt = [menuRef, n = std::size_t{0}](SkillDisplayGroup& display, const std::string& id) mutable {
        display.gameObject().SetName("Skill_" + id);
        if (auto* rect = engine::ui::RectOf(&display.gameObject())) rect->SetAnchoredPosition(SkillSlot(n++));
        engine::Ref<SkillDisplayGroup> self(&display);
        if (display.Button)
            display.Button->onClick.Add([self] {
                if (self) self->RequestSkill();
            });
        engine::Ref<GameObject> end(display.gameObject().Find("SkillCancel"));
        if (auto* button = end ? end->GetComponent<engine::ui::Button>() : nullptr)
            button->onClick.Add([self] { AskToEndSkill(self); });
        if (!menuRef) return;
        GameObject& host = menuRef->gameObject();
        auto* relay = host.AddComponent<SkillSpecificEvents>();
        relay->SkillIDToTrigger = id;
        relay->OnStart.Add([menuRef, end](const SkillTrigger& t) {
            if (menuRef) menuRef->StartCooldown(t);
            if (end) end->SetActive(true);
        });
        relay->OnEnd.Add([end](const SkillTrigger&) {
            if (end) end->SetActive(false);
        });
        if (id == kTargetSkillID)
            relay->OnStart.Add([](const SkillTrigger&) {
                if (ShootingScene* room = Game::Shooting.Get(); room && room->Events) room->Events->StartPickTargetMode();
            });
        host.AddComponent<ChangeSpeedMultiplierDuringSkill>()->AffectedSkillID = id;
    };
    menuObject->SetActive(true);
}

void BuildRoomChat(GameObject* canvas, PlayRoomManager& room, const std::array<Vec2, 4>& bubbleAt) {
    GameObject* panel = ly::FullScreen(canvas, "chatBox");
    panel->AddComponent<engine::ui::Image>()->color = kDim;
    GameObject* body = ly::Rect(panel, "body", {0, 0}, {560, 420});
    body->AddComponent<engine::ui::Image>()->sprite = art::Sprite("UI/messageBox");
    ly::Label(body, "title", Tr("Chat"), {0, 180}, {480, 44}, 28)->bold = true;

    GameObject* controllerObject = GameObject::Create("MessageController");
    auto* chat = controllerObject->AddComponent<MessageController>();
    chat->chatBox = panel;
    engine::Ref<MessageController> c(chat);
    auto call = [c](void (MessageController::*op)()) {
        return [c, op] {
            if (c) (c.Get()->*op)();
        };
    };
    ly::Dress(&ly::Button(body, "ChatCloseButton", "X", {255, 185}, {44, 44}, call(&MessageController::CloseButton))->gameObject(),
              "UI/buttonRed");

    // The room's lines, newest at the bottom, scrolling back through what was said.
    GameObject* area = ly::Rect(body, "textArea", {0, 40}, {500, 200});
    GameObject* lines = ly::ScrollList(area, "lines", {0, 0}, {500, 200}, {0, 0, 0, 0.25f});
    lines->GetComponent<engine::ui::ListLayout>()->spacing = 2;
    chat->textArea = lines;
    // A line holds a name of up to 24 wide characters and a phrase of 80: three lines of text.
    for (const char* name : {"plainText", "emoText"}) {
        auto* line = ly::Label(body, name, "", {0, 0}, {480, name[0] == 'p' ? 68.0f : 44.0f}, 18);
        line->alignment = engine::ui::TextAnchor::MiddleLeft;
        line->gameObject().SetActive(false);
        (name[0] == 'p' ? chat->plainText : chat->emoText) = &line->gameObject();
    }

    chat->inputField = ly::InputField(body, "ChatInput", Tr("Say something"), {-70, -110}, {360, 48});
    chat->inputField->characterLimit = 80;
    ly::Button(body, "ChatSendButton", Tr("Send"), {180, -110}, {110, 48}, call(&MessageController::SendButton));
    ly::Button(body, "QuickChatButton", Tr("Phrases"), {-120, -170}, {180, 46}, call(&MessageController::QuickChatButton));
    ly::Button(body, "EmoButton", Tr("Emoji"), {120, -170}, {180, 46}, call(&MessageController::EmoButton));

    // The pickers open in the place of the lines, between the title and the input.
    constexpr Vec2 kPickerAt{0, 40}, kPicker{500, 236};
    GameObject* quick = ly::Rect(body, "quickChatPanel", kPickerAt, kPicker);
    ly::Image(quick, "back", {0, 0}, kPicker, {0.05f, 0.1f, 0.2f, 0.97f});
    GameObject* quickList = ly::Rect(quick, "list", {0, 0}, kPicker);
    auto* quickStack = quickList->AddComponent<StackChildren>();
    quickStack->first = {0, 92};
    chat->quickChatContainer = quickList;
    // A caption to be replaced by the phrase: a button made without one has no label for it.
    chat->quickChatEntry = &ly::Button(quick, "quickChatEntry", "...", {0, 0}, {280, 40})->gameObject();
    if (GameObject* t = chat->quickChatEntry->Find("Text")) t->SetSiblingIndex(0);  // the phrase goes in child 0
    chat->quickChatEntry->SetActive(false);
    quick->SetActive(false);
    chat->quickChatPanel = quick;

    GameObject* emo = ly::Rect(body, "emoPanel", kPickerAt, kPicker);
    ly::Image(emo, "back", {0, 0}, kPicker, {0.05f, 0.1f, 0.2f, 0.97f});
    GameObject* emoGrid = ly::Rect(emo, "grid", {0, 0}, kPicker);
    // Eight emoji in two rows of four, inside the picker.
    auto* emoStack = emoGrid->AddComponent<StackChildren>();
    emoStack->first = {-105, 40};
    emoStack->step = {70, 0};
    emoStack->perRow = 4;
    emoStack->rowStep = {0, -80};
    chat->emoContainer = emoGrid;
    auto* emoEntry = ly::Button(emo, "emoEntry", "", {0, 0}, {60, 60});
    emoEntry->iconOnly = true;
    chat->emoEntry = &emoEntry->gameObject();
    if (GameObject* t = chat->emoEntry->Find("Text")) t->SetActive(false);
    chat->emoEntry->SetActive(false);
    emo->SetActive(false);
    chat->emoPanel = emo;
    ly::DressButtons(body, "UI/buttonBlue");
    panel->SetActive(false);
    room.chatBox = panel;

    // The lines over the seats.
    auto* over = controllerObject->AddComponent<ShowChatOverSeat>();
    over->Controller = chat;
    for (std::size_t s = 0; s < 4; ++s) {
        const Vec2 at = bubbleAt[s];
        // The background is the bubble's own picture, so its one child, the text (where the
        // controller shows the line), is drawn over it.
        GameObject* bubble = ly::Rect(canvas, "ChatBubble" + std::to_string(s + 1), at, ShowChatOverSeat::kLineBubble, {0, 0});
        auto* back = bubble->AddComponent<engine::ui::Image>();
        back->sprite = art::Sprite("UI/inputField");  // white, rounded, framed
        back->raycastTarget = false;
        auto* text = ly::Label(bubble, "text", "", {0, 0}, ShowChatOverSeat::kLineBubble - ShowChatOverSeat::kTextInset, 22);
        text->color = {0.1f, 0.15f, 0.3f, 1};
        text->alignment = engine::ui::TextAnchor::MiddleCenter;
        text->fitOneLine = true;
        // Under the chat box: an open box and its dim cover the bubbles, not the other way.
        bubble->SetSiblingIndex(0);
        bubble->SetActive(false);
        over->Bubbles[s] = bubble;
    }
}

}  // namespace finshot::scenes

/*
 * Runs three independent panels: the message box, the quiz box and the invitation strip. A message
 * goes from a Show overload into Open, which fills the texts, sets the buttons and starts the
 * opening animation; the button actions are bound afterwards, and a press runs the callback and
 * then usually the close animation, which hides and resets the box. The wait panel borrows the
 * message box's own objects, so Open and ShowLoading each stop what the other left running. Three
 * routine handles track the animation, the cycling wait text and the invitation countdown; an
 * empty handle means nothing is running, so code that ends or stops a routine must also clear its
 * handle.
 */
#include "client/ui/MessageBox.h"

#include "client/core/AppInfo.h"
#include "client/core/GlobalData.h"
#include "client/core/KeepFirst.h"
#include "client/core/Texts.h"
#include "engine/app/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace finshot {

// The static hooks belong to no particular box, so other layers can fill them before one exists.
// Those that stay empty are tested before they are called.
MessageBox* MessageBox::instance = nullptr;
MessageBox::InviteLinks MessageBox::inviteLinks;
std::function<void()> MessageBox::buttonSound;
engine::Event<const std::string&, const std::string&> MessageBox::onShown;

namespace {

using engine::GameObject;
using engine::Vec2;

// Accepts null because a scene may supply some references and leave others out; the callers rely
// on this and do not test first.
void SetText(engine::ui::Text* text, std::string value) {
    if (text) text->SetText(std::move(value));
}

void SetScale(GameObject* target, Vec2 scale) {
    if (target) target->transform().SetLocalScale({scale.x, scale.y, 1});
}

// A centred element of the plain layout: (x, y) is its centre's offset from the parent's.
GameObject* Element(const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    GameObject* go = GameObject::Create(name, parent);
    // Both anchors sit at the parent's middle, so the size is absolute and the element does not
    // stretch with its parent.
    go->AddComponent<engine::ui::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    return go;
}

GameObject* Backdrop(const std::string& name, GameObject* parent, engine::Color color) {
    GameObject* go = GameObject::Create(name, parent);
    // Anchors on opposite corners with zero extra size make the backdrop cover its parent whatever
    // the canvas size.
    go->AddComponent<engine::ui::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    go->AddComponent<engine::ui::Image>()->color = color;  // catches taps meant for what lies below
    return go;
}

engine::ui::Text* Label(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, int fontSize,
                        std::string text = "") {
    auto* label = Element(name, parent, at, size)->AddComponent<engine::ui::Text>();
    label->fontSize = fontSize;
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    label->SetText(std::move(text));
    return label;
}

engine::ui::Button* PushButton(const std::string& name, GameObject* parent, Vec2 at, const std::string& caption) {
    GameObject* go = Element(name, parent, at, {180, 60});
    go->AddComponent<engine::ui::Image>()->color = {0.18f, 0.55f, 0.85f, 1};
    auto* button = go->AddComponent<engine::ui::Button>();
    // The caption is a child as large as the button itself, so its centred text lands in the
    // button's middle.
    Label("Text", go, {0, 0}, {180, 60}, 26, caption);
    return button;
}

}  // namespace

void MessageBox::Awake() {
    // A later copy stops here and builds no layout for an object that is about to go.
    if (!KeepFirst(instance, *this)) return;
    // messageBox alone decides: a scene that sets it gets none of the plain parts, even where
    // other references are null. That is why the methods below test their pointers.
    if (!messageBox) BuildDefaultLayout();
}

void MessageBox::OnDestroy() {
    // A rejected copy is destroyed too, and it must not clear the pointer to the box that stays.
    if (instance == this) instance = nullptr;
}

// Passes the scene references through the clone map so that a cloned box can point at its own
// objects. A new reference field has to be added here as well, or a clone would keep pointing into
// the source's tree.
void MessageBox::RemapReferences(const engine::CloneMap& map) {
    map.Remap(messageBox);
    map.Remap(btnOk);
    map.Remap(btnCancel);
    map.Remap(smatMessageBox);
    map.Remap(title);
    map.Remap(content);
    map.Remap(smartContent);
    map.Remap(SmartAnswer);
    map.Remap(SmartAnswerInput);
    map.Remap(ok);
    map.Remap(cancel);
    map.Remap(smartOK);
    map.Remap(SmartCancel);
    map.Remap(inviteArenaPanel);
}

// Laid out for a 1280 x 720 canvas when the box sits on one; names follow the fields.
void MessageBox::BuildDefaultLayout() {
    const engine::Color dim{0, 0, 0, 0.6f};
    const engine::Color frame{0.1f, 0.16f, 0.3f, 0.96f};
    // A RectTransform the object already has is kept; otherwise it fills its parent, giving the
    // stretched backdrops below an area to cover.
    if (!gameObject().GetComponent<engine::ui::RectTransform>())
        gameObject().AddComponent<engine::ui::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});

    messageBox = Backdrop("messageBox", &gameObject(), dim);
    // ShowAnim and ShowLoading look this child up by the name "panel" and scale it alone, so the
    // dim backdrop around it keeps its full size.
    GameObject* panel = Element("panel", messageBox, {0, 0}, {640, 360});
    panel->AddComponent<engine::ui::Image>()->color = frame;
    title = Label("title", panel, {0, 135}, {600, 50}, 32);
    title->bold = true;
    content = Label("content", panel, {0, 20}, {580, 170}, 26);
    // Long texts (the arena's rules) shrink to stay between the title and the buttons.
    content->bestFit = true;
    // With a width of 180 the pair spans -200 to -20 and 20 to 200, leaving a gap of 40.
    // ShowHideButton later derives OK's place from Cancel's, so Cancel's position is the one that
    // counts.
    ok = PushButton("btnOk", panel, {-110, -120}, Tr("OK"));
    btnOk = &ok->gameObject();
    cancel = PushButton("btnCancel", panel, {110, -120}, Tr("Cancel"));
    btnCancel = &cancel->gameObject();
    messageBox->SetActive(false);

    // Quiz box: the answer line is panel/SmartAnswerInput/SmartAnswer.
    smatMessageBox = Backdrop("smatMessageBox", &gameObject(), dim);
    GameObject* quiz = Element("panel", smatMessageBox, {0, 0}, {640, 400});
    quiz->AddComponent<engine::ui::Image>()->color = frame;
    Label("title", quiz, {0, 155}, {600, 50}, 32, Tr("QUIZ"))->bold = true;
    smartContent = Label("smartContent", quiz, {0, 70}, {580, 110}, 26);
    GameObject* answer = Element("SmartAnswerInput", quiz, {0, -30}, {460, 60});
    answer->AddComponent<engine::ui::Image>()->color = {1, 1, 1, 0.15f};
    SmartAnswerInput = answer->AddComponent<engine::ui::InputField>();
    auto* placeholder = Label("Placeholder", answer, {0, 0}, {440, 60}, 24);
    placeholder->color = {1, 1, 1, 0.5f};
    SmartAnswer = Label("SmartAnswer", answer, {0, 0}, {440, 60}, 24);
    SmartAnswerInput->placeholderComponent = placeholder;
    SmartAnswerInput->textComponent = SmartAnswer;
    SmartAnswerInput->SetPlaceholder(Tr("Answer"));
    smartOK = PushButton("smartOK", quiz, {-110, -140}, Tr("OK"));
    SmartCancel = PushButton("SmartCancel", quiz, {110, -140}, Tr("Cancel"));
    smatMessageBox->SetActive(false);

    // Invitation: a strip at the top that leaves the lobby usable.
    inviteArenaPanel = Element("inviteArenaPanel", &gameObject(), {0, 270}, {760, 120});
    // OpenInvite finds the frame and its text, accept, decline and countdown children by these
    // names, so a rename has to be made in both places.
    GameObject* inviteFrame = Element("frame", inviteArenaPanel, {0, 0}, {760, 120});
    inviteFrame->AddComponent<engine::ui::Image>()->color = frame;
    Label("text", inviteFrame, {-90, 0}, {500, 100}, 24);
    PushButton("accept", inviteFrame, {250, 25}, Tr("Join"));
    PushButton("decline", inviteFrame, {250, -30}, Tr("Later"));
    Element("icon", inviteFrame, {-350, 0}, {40, 40});
    Label("countdown", inviteFrame, {-350, 0}, {40, 40}, 28);
    inviteArenaPanel->SetActive(false);
}

// The wait panel counts as showing too, since it activates the same object; ShowQuit, ShowGoToShop
// and ShowHetDanArena are therefore refused while it is up.
bool MessageBox::IsShowing() const { return messageBox && messageBox->activeInHierarchy() && !closing_; }

bool MessageBox::IsInviteShowing() const { return inviteArenaPanel && inviteArenaPanel->activeInHierarchy(); }

bool MessageBox::IsSmartShowing() const { return smatMessageBox && smatMessageBox->activeInHierarchy(); }

// Clearing closing_ matters when a close is cut short: the stopped routine never reaches its own
// reset, and a flag left set would make IsShowing false and turn later Close calls into no-ops.
// The panel keeps whatever scale it had, so the caller sets the next one.
void MessageBox::StopAnim() {
    if (anim_) StopRoutine(anim_);
    anim_ = {};
    closing_ = false;
}

void MessageBox::StartAnim(bool isClose) {
    // One clock for every run: a new run takes over from the one before.
    StopAnim();
    anim_ = StartRoutine(ShowAnim(isClose));
}

void MessageBox::Open(const std::string& _title, const std::string& _content, MessageBoxType type) {
    // A wait text left cycling would overwrite the new text.
    if (waitText_) StopRoutine(waitText_);
    waitText_ = {};
    SetText(title, _title);
    SetText(content, _content);
    ShowHideButton(type);
    if (messageBox) messageBox->SetActive(true);
    StartAnim(false);
    // Pressed compares this count around its callback; without the step here a box opened by the
    // callback would be closed at once.
    ++shows_;
    onShown.Invoke(_title, _content);
}

// Opening grows the panel from 0 to scaleMax in 0.15 s, swings it to scaleMin in 0.05 s and then
// settles at 1. Closing shrinks it from 1 to 0 in 0.1 s, then hides and resets the box. The clock
// lives in the members time and currentTime, so two runs at once would disturb each other; start
// it through StartAnim.
engine::Routine MessageBox::ShowAnim(bool isClose) {
    GameObject* dialog = engine::FindChild(messageBox, "panel");
    // Draws first and advances the clock afterwards, so a phase begins exactly at its start scale
    // but may stop short of its end. With frames of 0.02 s the 0.05 s phase draws at 0, 0.02 and
    // 0.04, the last at 1.1 - 0.2 * 0.8 = 0.94; hence the explicit scale of 1 after the loops.
    auto phase = [this, dialog](Vec2 from, Vec2 to) {
        SetScale(dialog, Vec2::Lerp(from, to, engine::Clamp01(currentTime / time)));
        currentTime += engine::Time::deltaTime();
    };
    if (!isClose) {
        time = 0.15f;
        currentTime = 0;
        while (currentTime <= time) {
            phase({0, 0}, scaleMax);
            co_await engine::NextFrame();
        }
        time = 0.05f;
        currentTime = 0;
        while (currentTime <= time) {
            phase(scaleMax, scaleMin);
            co_await engine::NextFrame();
        }
        SetScale(dialog, {1, 1});
        anim_ = {};
        co_return;
    }
    // From here on IsShowing is false although the box is still visible, and a further Close does
    // nothing.
    closing_ = true;
    time = 0.1f;
    currentTime = 0;
    while (currentTime <= time) {
        phase({1, 1}, {0, 0});
        co_await engine::NextFrame();
    }
    // No wait lies between this and the hiding, so the enlarged panel is not left on screen for a
    // frame.
    SetScale(dialog, scaleMax);
    if (messageBox) messageBox->SetActive(false);
    // The texts are emptied after the box is hidden, so it does not shrink away blank.
    ResetValue();
    closing_ = false;
    anim_ = {};
}

void MessageBox::BindOk(std::function<void()> action) {
    if (!ok) return;
    // The old action goes first; otherwise a press would also run the callbacks of earlier boxes.
    ok->onClick.Clear();
    ok->onClick.Add(std::move(action));
}

void MessageBox::BindCancel(std::function<void()> action) {
    if (!cancel) return;
    cancel->onClick.Clear();
    cancel->onClick.Add(std::move(action));
}

// Notes the open count before the callback and closes the box if it is unchanged after. If it was
// 4 and the callback shows a new box, it is 5 and that box stays. A Show refused for an empty text
// does not count, so the old box still closes.
std::function<void()> MessageBox::Pressed(MessageBoxAction callBack, MessageBoxCallBack button) {
    return [this, callBack = std::move(callBack), button] {
        ButtonSound();
        const unsigned before = shows_;
        if (callBack) callBack(button);
        // A callback that answers with a new box keeps it; closing would throw it away unread.
        if (shows_ == before) Close();
    };
}

void MessageBox::Show(const std::string& _content) { Show(Tr("MESSAGE"), _content); }

void MessageBox::Show(const std::string& _title, const std::string& _content) {
    if (_content.empty()) return;
    Open(_title, _content, MessageBoxType::OK);
    // With no callback, OK plays the sound and closes. Cancel keeps its old action, which is
    // harmless because this type hides the button.
    BindOk(Pressed({}, MessageBoxCallBack::OK));
}

void MessageBox::Show(const std::string& _title, const std::string& _content, MessageBoxType type,
                      MessageBoxAction callBack) {
    // An empty text is accepted here, unlike in the two overloads above. Both buttons are bound
    // whatever the type; with NONE neither can be seen, so the caller has to end the box itself.
    Open(_title, _content, type);
    BindOk(Pressed(callBack, MessageBoxCallBack::OK));
    BindCancel(Pressed(callBack, MessageBoxCallBack::CANCEL));
}

void MessageBox::Show(const std::string& _title, const std::string& _content, MessageBoxType type,
                      MessageBoxAction callBack, const std::string& /*btnOKText*/) {
    Show(_title, _content, type, std::move(callBack));
}

void MessageBox::Show(const std::string& _title, const std::string& _content, MessageBoxType type,
                      MessageBoxAction callBack, const std::string& /*btnOKText*/,
                      const std::string& /*btnCancelText*/) {
    Show(_title, _content, type, std::move(callBack));
}

void MessageBox::ShowQuit(const std::string& _title, const std::string& _content, MessageBoxType type,
                          MessageBoxAction callBack) {
    if (IsShowing()) return;
    Show(_title, _content, type, std::move(callBack));
}

void MessageBox::ShowGoToShop(const std::string& _title, const std::string& _content, MessageBoxType type,
                              MessageBoxAction callBack) {
    if (IsShowing()) return;
    Show(_title, _content, type, std::move(callBack));
}

void MessageBox::ShowHetDanArena(const std::string& _title, const std::string& _content) {
    if (IsShowing()) return;
    Open(_title, _content, MessageBoxType::OK);
    BindOk(Pressed({}, MessageBoxCallBack::OK));
}

void MessageBox::Close() {
    // Already on its way out: the running close keeps its timing.
    if (closing_) return;
    StartAnim(true);
}

void MessageBox::ShowHideButton(MessageBoxType type) {
    // OK stands beside Cancel in the pair (mirrored about the box's centre) and in the
    // middle when it is alone.
    auto* okRect = btnOk ? engine::ui::RectOf(btnOk) : nullptr;
    auto* cancelRect = btnCancel ? engine::ui::RectOf(btnCancel) : nullptr;
    if (okRect && cancelRect) {
        // Cancel is never moved, so repeated calls cannot drift. With Cancel at (110, -120), OK
        // goes to (-110, -120) in the pair and to (0, -120) alone.
        const engine::Vec2 pair = cancelRect->anchoredPosition();
        okRect->SetAnchoredPosition({type == MessageBoxType::OK ? 0 : -pair.x, pair.y});
    }
    switch (type) {
    case MessageBoxType::OK_CANCEL:
        if (btnOk) btnOk->SetActive(true);
        if (btnCancel) btnCancel->SetActive(true);
        break;
    case MessageBoxType::OK:
        if (btnOk) btnOk->SetActive(true);
        if (btnCancel) btnCancel->SetActive(false);
        break;
    case MessageBoxType::NONE:
        if (btnOk) btnOk->SetActive(false);
        if (btnCancel) btnCancel->SetActive(false);
        break;
    }
}

void MessageBox::ResetValue() {
    SetText(title, "");
    SetText(content, "");
    ShowHideButton(MessageBoxType::OK_CANCEL);
}

void MessageBox::ButtonSound() {
    if (buttonSound) buttonSound();
}

void MessageBox::ShowLoading() {
    // A close still running would hide the wait panel when it finished, so it is stopped first.
    StopAnim();
    ResetValue();
    // Has to follow ResetValue, which switches both buttons back on.
    ShowHideButton(MessageBoxType::NONE);
    if (messageBox) messageBox->SetActive(true);
    // No open animation, so the panel may still be at the size a close left it.
    SetScale(engine::FindChild(messageBox, "panel"), {1, 1});
    if (waitText_) StopRoutine(waitText_);
    waitText_ = StartRoutine(loading());
    // Counts as an opening, so a button callback that starts a wait does not have the panel closed
    // under it. onShown is not raised.
    ++shows_;
}

// Takes down whatever the message box is showing, not just a wait text, and the invitation with
// it, because its countdown is stopped too and could no longer hide it. The quiz box is left
// alone.
void MessageBox::HideLoading() {
    StopAllRoutines();
    // StopAllRoutines does not go through the code that clears these handles, so they are emptied
    // by hand.
    anim_ = {};
    countdown_ = {};
    waitText_ = {};
    closing_ = false;
    HideInvite();
    if (messageBox) messageBox->SetActive(false);
    ResetValue();
}

// Runs until Open, ShowLoading or HideLoading stops it. One round takes 0.5 + 0.5 + 0.5 + 0.7 =
// 2.2 s, the full three dots staying a little longer. The translated word is fetched once, at the
// start.
engine::Routine MessageBox::loading() {
    struct Beat {
        const char* text;
        double seconds;
    };
    static constexpr Beat kBeats[] = {{"", 0.5}, {".", 0.5}, {"..", 0.5}, {"...", 0.7}};
    const std::string loading = Tr("Loading");
    for (;;) {
        for (const Beat& beat : kBeats) {
            SetText(content, loading + beat.text);
            co_await engine::WaitSeconds(beat.seconds);
        }
    }
}

void MessageBox::showSmartIQ(const std::string& _content, MessageBoxType /*type*/, MessageBoxAction callBack) {
    SetText(smartContent, _content);
    if (smatMessageBox) smatMessageBox->SetActive(true);
    SetText(engine::FindComponent<engine::ui::Text>(smatMessageBox, "panel/SmartAnswerInput/SmartAnswer"), "");
    if (smartOK) {
        smartOK->onClick.Clear();
        smartOK->onClick.Add([this, callBack] {
            ButtonSound();
            // The callback comes before closeSmartIQ, which empties the answer; the other way
            // round it would find nothing to read.
            if (callBack) callBack(MessageBoxCallBack::OK);
            closeSmartIQ();
        });
    }
    if (SmartCancel) {
        SmartCancel->onClick.Clear();
        SmartCancel->onClick.Add([this, callBack] {
            ButtonSound();
            if (callBack) callBack(MessageBoxCallBack::CANCEL);
            closeSmartIQ();
        });
    }
}

void MessageBox::closeSmartIQ() {
    if (smatMessageBox) smatMessageBox->SetActive(false);
    SetText(smartContent, "");
    SetText(SmartAnswer, "");
    if (SmartAnswerInput) {
        SmartAnswerInput->Select();
        SmartAnswerInput->SetText("");
        SmartAnswerInput->SetPlaceholder(Tr("Answer"));
    }
}

void MessageBox::HideInvite() {
    // A countdown left running would later hide a newer invitation before its time.
    if (countdown_) StopRoutine(countdown_);
    countdown_ = {};
    if (inviteArenaPanel) inviteArenaPanel->SetActive(false);
}

void MessageBox::OpenInvite(const std::string& message, const std::string& roomName, int bet) {
    // An invitation is dropped silently outside the menu scene or without a signed-in player; an
    // unset playerLoggedIn link counts as not signed in.
    if (AppInfo::ActiveSceneName() != GlobalData::sceneMenu) return;
    if (!inviteLinks.playerLoggedIn || !inviteLinks.playerLoggedIn()) return;
    if (!inviteArenaPanel) return;
    GameObject* frame = engine::FindChild(inviteArenaPanel, "frame");
    SetText(engine::FindComponent<engine::ui::Text>(frame, "text"), message);
    if (auto* accept = engine::FindComponent<engine::ui::Button>(frame, "accept")) {
        accept->onClick.Clear();
        // The room name is captured by copy because the parameter is a reference and the tap comes
        // after this call has returned. The lobby is checked at the tap, as the session may have
        // moved on since the invitation appeared; if it has, the strip stays until declined or
        // timed out.
        accept->onClick.Add([this, roomName, bet] {
            if (!inviteLinks.inLobby || !inviteLinks.inLobby()) {
                Show(Tr("Room doesn't exist"));
                return;
            }
            if (inviteLinks.validateRequest) inviteLinks.validateRequest(roomName, bet);
            HideInvite();
        });
    }
    if (auto* decline = engine::FindComponent<engine::ui::Button>(frame, "decline")) {
        decline->onClick.Clear();
        decline->onClick.Add([this] { HideInvite(); });
    }
    inviteArenaPanel->SetActive(true);
    // A newer invitation gets the whole four seconds.
    if (countdown_) StopRoutine(countdown_);
    countdown_ = StartRoutine(CountdownHide(engine::FindComponent<engine::ui::Text>(frame, "countdown")));
}

engine::Routine MessageBox::CountdownHide(engine::ui::Text* _textTime) {
    static constexpr const char* kSeconds[] = {"4", "3", "2", "1"};
    for (const char* second : kSeconds) {
        SetText(_textTime, second);
        co_await engine::WaitSeconds(1);
    }
    // Hides the panel directly instead of through HideInvite, which would stop the very routine
    // that is running here.
    if (inviteArenaPanel) inviteArenaPanel->SetActive(false);
    countdown_ = {};
}

}  // namespace finshot

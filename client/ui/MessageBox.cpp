#include "client/ui/MessageBox.h"

#include "client/core/AppInfo.h"
#include "client/core/GlobalData.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace finshot {

MessageBox* MessageBox::instance = nullptr;
MessageBox::InviteLinks MessageBox::inviteLinks;
std::function<void()> MessageBox::buttonSound;

namespace {

engine::GameObject* Child(engine::GameObject* parent, std::size_t index) {
    return parent && index < parent->childCount() ? parent->child(index) : nullptr;
}

template <class T>
T* ChildComponent(engine::GameObject* parent, std::size_t index) {
    engine::GameObject* child = Child(parent, index);
    return child ? child->GetComponent<T>() : nullptr;
}

void SetText(engine::ui::Text* text, std::string value) {
    if (text) text->SetText(std::move(value));
}

}  // namespace

void MessageBox::Awake() {
    if (instance && instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    if (!messageBox) BuildDefaultLayout();
}

void MessageBox::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MessageBox::BuildDefaultLayout() {
    using engine::GameObject;
    messageBox = GameObject::Create("MessageBox", &gameObject());
    GameObject* panel = GameObject::Create("Panel", messageBox);
    title = GameObject::Create("Title", panel)->AddComponent<engine::ui::Text>();
    content = GameObject::Create("Content", panel)->AddComponent<engine::ui::Text>();
    btnOk = GameObject::Create("OK", panel);
    ok = btnOk->AddComponent<engine::ui::Button>();
    btnCancel = GameObject::Create("Cancel", panel);
    cancel = btnCancel->AddComponent<engine::ui::Button>();
    messageBox->SetActive(false);

    inviteArenaPanel = GameObject::Create("InviteArena", &gameObject());
    GameObject* frame = GameObject::Create("Frame", inviteArenaPanel);
    GameObject::Create("Text", frame)->AddComponent<engine::ui::Text>();
    GameObject::Create("Accept", frame)->AddComponent<engine::ui::Button>();
    GameObject::Create("Decline", frame)->AddComponent<engine::ui::Button>();
    GameObject::Create("Icon", frame);
    GameObject::Create("Countdown", frame)->AddComponent<engine::ui::Text>();
    inviteArenaPanel->SetActive(false);
}

bool MessageBox::IsShowing() const { return messageBox && messageBox->activeInHierarchy(); }

bool MessageBox::IsInviteShowing() const { return inviteArenaPanel && inviteArenaPanel->activeInHierarchy(); }

void MessageBox::Open(const std::string& _title, const std::string& _content, MessageBoxType type) {
    SetText(title, _title);
    SetText(content, _content);
    ShowHideButton(type);
    if (messageBox) messageBox->SetActive(true);
    // The open animation belongs to the presentation layer; the box is shown at full size.
}

void MessageBox::BindOk(std::function<void()> action) {
    if (!ok) return;
    ok->onClick.Clear();
    ok->onClick.Add(std::move(action));
}

void MessageBox::BindCancel(std::function<void()> action) {
    if (!cancel) return;
    cancel->onClick.Clear();
    cancel->onClick.Add(std::move(action));
}

void MessageBox::Show(const std::string& _content) { Show("MESSAGE", _content); }

void MessageBox::Show(const std::string& _title, const std::string& _content) {
    if (_content.empty()) return;
    Open(_title, _content, MessageBoxType::OK);
    BindOk([this] {
        ButtonSound();
        Close();
    });
}

void MessageBox::Show(const std::string& _title, const std::string& _content, MessageBoxType type,
                      MessageBoxAction callBack) {
    Open(_title, _content, type);
    BindOk([this, callBack] {
        ButtonSound();
        if (callBack) callBack(MessageBoxCallBack::OK);
        Close();
    });
    BindCancel([this, callBack] {
        ButtonSound();
        if (callBack) callBack(MessageBoxCallBack::CANCEL);
        Close();
    });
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
    BindOk([this] {
        ButtonSound();
        Close();
    });
}

void MessageBox::Close() {
    // The close animation belongs to the presentation layer; the box closes at once.
    if (messageBox) messageBox->SetActive(false);
    ResetValue();
}

void MessageBox::ShowHideButton(MessageBoxType type) {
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

void MessageBox::OpenInvite(const std::string& message, const std::string& roomName, int bet) {
    if (AppInfo::ActiveSceneName() != GlobalData::sceneMenu) return;
    if (!inviteLinks.playerLoggedIn || !inviteLinks.playerLoggedIn()) return;
    if (!inviteArenaPanel) return;
    engine::GameObject* frame = Child(inviteArenaPanel, 0);
    SetText(ChildComponent<engine::ui::Text>(frame, 0), message);
    if (auto* accept = ChildComponent<engine::ui::Button>(frame, 1)) {
        accept->onClick.Clear();
        accept->onClick.Add([this, roomName, bet] {
            if (!inviteLinks.inLobby || !inviteLinks.inLobby()) {
                Show("Room doesn't exist");
                return;
            }
            if (inviteLinks.validateRequest) inviteLinks.validateRequest(roomName, bet);
            inviteArenaPanel->SetActive(false);
        });
    }
    if (auto* decline = ChildComponent<engine::ui::Button>(frame, 2)) {
        decline->onClick.Clear();
        decline->onClick.Add([this] { inviteArenaPanel->SetActive(false); });
    }
    inviteArenaPanel->SetActive(true);
    // A newer invitation gets the whole four seconds.
    if (countdown_) StopRoutine(countdown_);
    countdown_ = StartRoutine(CountdownHide(ChildComponent<engine::ui::Text>(frame, 4)));
}

engine::Routine MessageBox::CountdownHide(engine::ui::Text* _textTime) {
    static constexpr const char* kSeconds[] = {"4", "3", "2", "1"};
    for (const char* second : kSeconds) {
        SetText(_textTime, second);
        co_await engine::WaitSeconds(1);
    }
    if (inviteArenaPanel) inviteArenaPanel->SetActive(false);
}

}  // namespace finshot

#pragma once
// The one modal message box of the app: a title, a text, up to two buttons and a callback
// for the pressed button; also the quiz box and the arena invitation panel. Kept across
// scene loads; a second copy removes itself when created.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
}  // namespace engine
namespace engine::ui {
class Button;
class InputField;
class Text;
}  // namespace engine::ui

namespace finshot {

// Which buttons the box shows.
enum class MessageBoxType : int { OK_CANCEL = 0, OK = 1, NONE = 2 };
// Which button was pressed.
enum class MessageBoxCallBack : int { OK = 0, CANCEL = 1 };
using MessageBoxAction = std::function<void(MessageBoxCallBack)>;

class MessageBox : public engine::Component {
public:
    static MessageBox* instance;

    // Scene references. Left empty, the box builds a plain layout of its own when created,
    // each object named after its field.
    engine::GameObject* messageBox = nullptr;  // first child: the panel that opens and closes
    engine::GameObject* btnOk = nullptr;
    engine::GameObject* btnCancel = nullptr;
    engine::GameObject* smatMessageBox = nullptr;  // the quiz box
    engine::ui::Text* title = nullptr;
    engine::ui::Text* content = nullptr;
    engine::ui::Text* smartContent = nullptr;
    engine::ui::Text* SmartAnswer = nullptr;
    engine::ui::InputField* SmartAnswerInput = nullptr;
    engine::ui::Button* ok = nullptr;
    engine::ui::Button* cancel = nullptr;
    engine::ui::Button* smartOK = nullptr;
    engine::ui::Button* SmartCancel = nullptr;
    // First child (the frame) holds by index: 0 the text, 1 accept, 2 decline, 4 the countdown.
    engine::GameObject* inviteArenaPanel = nullptr;

    engine::Vec2 scaleMax{1.1f, 1.1f};
    engine::Vec2 scaleMin{0.9f, 0.9f};
    engine::Vec2 scaleMax2{1.4f, 1.4f};
    // The animation clock, one for every run: phase length and time spent in it.
    float time = 0.3f;
    float currentTime = 0;

    // The invitation reaches the game-server session through these; the session fills them.
    struct InviteLinks {
        std::function<bool()> playerLoggedIn;  // the main menu has signed the player in
        std::function<bool()> inLobby;         // the session is in the lobby, not an arena room
        std::function<void(const std::string& roomName, int bet)> validateRequest;
    };
    static InviteLinks inviteLinks;
    // Plays the button sound; filled by the sound layer.
    static std::function<void()> buttonSound;
    // Every box that opens, with its title and text (the scripted client reports them).
    static engine::Event<const std::string&, const std::string&> onShown;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Refused for an empty text.
    void Show(const std::string& content);
    void Show(const std::string& title, const std::string& content);
    void Show(const std::string& title, const std::string& content, MessageBoxType type, MessageBoxAction callBack);
    // The captions stay as the panel has them.
    void Show(const std::string& title, const std::string& content, MessageBoxType type, MessageBoxAction callBack,
              const std::string& btnOKText);
    void Show(const std::string& title, const std::string& content, MessageBoxType type, MessageBoxAction callBack,
              const std::string& btnOKText, const std::string& btnCancelText);
    // These three never replace a box that is showing.
    void ShowQuit(const std::string& _title, const std::string& _content, MessageBoxType type, MessageBoxAction callBack);
    void ShowGoToShop(const std::string& title, const std::string& content, MessageBoxType type,
                      MessageBoxAction callBack);
    void ShowHetDanArena(const std::string& title, const std::string& content);

    // Starts the close animation; the box hides and resets when it ends.
    void Close();
    engine::Routine ShowAnim(bool isClose);
    void ShowHideButton(MessageBoxType type);
    void ResetValue();
    void ButtonSound();

    // The box as a wait panel: no buttons, "Loading" with cycling dots until HideLoading.
    void ShowLoading();
    void HideLoading();
    engine::Routine loading();

    // The quiz box; type leaves its buttons as they are.
    void showSmartIQ(const std::string& content, MessageBoxType type, MessageBoxAction callBack);
    void closeSmartIQ();

    void OpenInvite(const std::string& message, const std::string& roomName, int bet);
    engine::Routine CountdownHide(engine::ui::Text* _textTime);

    // Open or opening; a box on its way out no longer counts, so a new one may take over.
    bool IsShowing() const;
    bool IsClosing() const { return closing_; }
    bool IsInviteShowing() const;
    bool IsSmartShowing() const;

private:
    void BuildDefaultLayout();
    void Open(const std::string& title, const std::string& content, MessageBoxType type);
    void StartAnim(bool isClose);
    void StopAnim();
    void BindOk(std::function<void()> action);
    void BindCancel(std::function<void()> action);
    // Sound, callback, then close, unless the callback opened a box of its own.
    std::function<void()> Pressed(MessageBoxAction callBack, MessageBoxCallBack button);
    void HideInvite();

    engine::RoutineHandle anim_;
    engine::RoutineHandle countdown_;
    engine::RoutineHandle waitText_;
    bool closing_ = false;
    unsigned shows_ = 0;  // counts opens, so a press can tell whether its callback opened one
};

}  // namespace finshot

#pragma once
// The one modal message box of the app: a title, a text, up to two buttons and a callback
// for the pressed button; also the arena invitation panel. Kept across scene loads; a
// second copy removes itself when created.
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
}  // namespace engine
namespace engine::ui {
class Button;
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

    // Scene references. Left empty, the box builds a plain layout of its own when created.
    engine::GameObject* messageBox = nullptr;  // first child: the panel that opens and closes
    engine::GameObject* btnOk = nullptr;
    engine::GameObject* btnCancel = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Text* content = nullptr;
    engine::ui::Button* ok = nullptr;
    engine::ui::Button* cancel = nullptr;
    // First child (the frame) holds by index: 0 the text, 1 accept, 2 decline, 4 the countdown.
    engine::GameObject* inviteArenaPanel = nullptr;

    // The invitation reaches the game-server session through these; the session fills them.
    struct InviteLinks {
        std::function<bool()> playerLoggedIn;  // the main menu has signed the player in
        std::function<bool()> inLobby;         // the session is in the lobby, not an arena room
        std::function<void(const std::string& roomName, int bet)> validateRequest;
    };
    static InviteLinks inviteLinks;
    // Plays the button sound; filled by the sound layer.
    static std::function<void()> buttonSound;

    void Awake() override;
    void OnDestroy() override;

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

    void Close();
    void ShowHideButton(MessageBoxType type);
    void ResetValue();
    void ButtonSound();

    void OpenInvite(const std::string& message, const std::string& roomName, int bet);
    engine::Routine CountdownHide(engine::ui::Text* _textTime);

    // What the player sees.
    bool IsShowing() const;
    bool IsInviteShowing() const;

private:
    void BuildDefaultLayout();
    void Open(const std::string& title, const std::string& content, MessageBoxType type);
    void BindOk(std::function<void()> action);
    void BindCancel(std::function<void()> action);

    engine::RoutineHandle countdown_;
};

}  // namespace finshot

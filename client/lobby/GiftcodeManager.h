#pragma once
// The gift-code window: a code page (invitation or event code), an input page, the player's
// own user name as their invitation code with a copy button. The server checks the code and
// answers with a message; the newest window is the one in `Instance`.
#include "client/net/owners/ILobbyFeatures.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

#include <string>

namespace engine {
class GameObject;
namespace ui {
class Image;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace finshot {

struct GiftcodeTexts {
    static std::string invitationPrompt();
    static std::string eventPrompt();
    static std::string emptyCode();
    static std::string onlyOnce();
    static inline const std::string inviteKey = "invitecode";
};

class GiftcodeManager : public engine::Component, public IGiftCodeInput {
public:
    static inline GiftcodeManager* Instance = nullptr;

    engine::ui::Image* btnInviImg = nullptr;
    engine::ui::Image* diamondImg = nullptr;
    engine::SpritePtr btnSprite;
    engine::SpritePtr diamondSprite;
    engine::GameObject* giftcodePanel = nullptr;   // holds "codePage" and "inputcodePanel"
    engine::GameObject* inputcodePanel = nullptr;  // its "prompt" is the prompt text
    engine::GameObject* hideInvite = nullptr;
    engine::ui::Text* nhapmaIviText = nullptr;
    engine::ui::Text* nhan2000gemText = nullptr;
    engine::ui::Text* usernameDisplay = nullptr;
    engine::ui::InputField* inputGiftcode = nullptr;
    std::string giftcodeType = "even";
    engine::Vec2 scaleMax{1.1f, 1.1f};
    engine::Vec2 scaleMin{0.9f, 0.9f};
    float timeST = 0.3f;
    float currentTimeST = 0;
    bool isReceive = false;

    void Awake() override;
    void OnDestroy() override;

    void GIFTCODE_OPEN();
    void GIFTCODE_CLOSE();
    void GIFTCODE_INPUT_OPEN(const std::string& _type);
    void GIFTCODE_INPUT_CLOSE();
    void GIFTCODE_SEND();
    void FinishInvite(const std::string& _type);
    void HideButtonInvi();
    void CopyCode();
    void ClearInput() override;

private:
    engine::Routine WindowAnimation(bool isClose);
    engine::Routine PageSwitch(bool toInput);
};

}  // namespace finshot

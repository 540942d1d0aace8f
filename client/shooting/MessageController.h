#pragma once
// The room chat: the box with its typed line, the five ready phrases and the emoji picker,
// sending "public_chat"; the layout of one received line. Reached through `instance`.
#include "client/core/Texts.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/InputField.h"

#include <array>
#include <string>

namespace finshot {

class MessageController : public engine::Component {
public:
    static inline engine::Ref<MessageController> instance;

    engine::Ref<engine::GameObject> chatBox;
    engine::Ref<engine::GameObject> emoEntry;
    engine::Ref<engine::GameObject> emoContainer;
    engine::Ref<engine::GameObject> emoPanel;
    engine::Ref<engine::GameObject> quickChatEntry;
    engine::Ref<engine::GameObject> quickChatContainer;
    engine::Ref<engine::GameObject> quickChatPanel;
    engine::Ref<engine::GameObject> textArea;
    engine::Ref<engine::GameObject> emoText;
    engine::Ref<engine::GameObject> plainText;
    engine::Ref<engine::ui::InputField> inputField;
    std::array<std::string, 4> colorCodes{"#3399FF", "#FFFF33", "#FF3366", "#54FF9F"};
    // English keys of the phrases; each is sent as shown, in the player's language.
    std::array<const char*, 5> quickChats{TrLater("Hello everyone"), TrLater("Is that you, pal?"),
                                          TrLater("Hello darlings, hee hee hee"), TrLater("Holy beans!"),
                                          TrLater("You are all still green")};
    std::array<float, 4> chatTimes{2.0f, 2.0f, 2.0f, 2.0f};

    // The resource group of the emoji pictures.
    static constexpr const char* kEmojiGroup = "Fonts & Materials/staremo/";

    void SetEmotions();
    void SetQuickChat();
    void OpenChatBox();
    void CloseButton();
    void QuickChatButton();
    void EmoButton();
    void SendButton();
    // Shows the lines unless a picker is open over them.
    void FollowPickers();
    void ChooseQuickChat(const std::string& mess, const std::string& isEmo);
    // One received line in the chat area: the name in colour, then the text (a text line
    // shows its markup as typed) or the picture.
    engine::GameObject* showLobbyMessage(const std::string& uname, const std::string& message, const std::string& isEmo);
    // Shows `ga` for the slot's time. The slot's time starts full on each line, so every
    // line of a seat is shown, not only its first.
    engine::Routine ActiveInactive(engine::Ref<engine::GameObject> ga, int slotIndex);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

// Markup characters of a typed line shown as text.
std::string EscapeChatMarkup(const std::string& text);

}  // namespace finshot

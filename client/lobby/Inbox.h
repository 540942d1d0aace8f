#pragma once
// The mailbox page: the player's mail as the server keeps it, the unread count on two
// lobby badges, and a pane with the selected mail's text. Every fetch replaces the list.
#include "client/net/owners/ILobbyFeatures.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "platform/typed/Array.h"

#include <string>

namespace engine {
class GameObject;
namespace ui {
class ScrollView;
class Text;
}
}  // namespace engine

namespace finshot {

class MailItem;

class Inbox : public engine::Component, public IMailbox {
public:
    static inline Inbox* Instance = nullptr;
    // After every rebuild and recount: rows, unread rows (the bot reports it).
    static inline engine::Event<int, int> onChanged;

    engine::GameObject* mailItem = nullptr;  // row template (carries a MailItem)
    engine::GameObject* mailContainer = nullptr;
    engine::GameObject* mailPanel = nullptr;
    engine::GameObject* firstMenu = nullptr;
    engine::ui::Text* contentTitle = nullptr;   // the picked mail's whole title, over its text
    engine::ui::Text* contentText = nullptr;
    engine::ui::ScrollView* contentView = nullptr;  // scrolls the title and text; a new mail reads from the top
    engine::ui::Text* readMailNum = nullptr;
    engine::GameObject* emptyNote = nullptr;     // shown in the list while there is no mail
    engine::GameObject* notiMail = nullptr;        // badges; child 0 carries the count text
    engine::GameObject* NotiMailNumber = nullptr;
    // Row tints over the template's own colour: the selected mail's is dark enough that its
    // pale date still reads.
    engine::Color clickOn{0.75f, 0.6f, 0.25f, 1};
    engine::Color clickOff{1, 1, 1, 1};

    void Awake() override;
    void OnDestroy() override;

    void OpenMail();
    void CloseMail();
    void GetMail(const platform::typed::Array& arr) override;
    void RefreshInbox();
    void PickMail(const std::string& _nameMail, const std::string& _content);
    void ShowContent(const std::string& _content);
    // A row tint laid over the row template's own colour.
    engine::Color Tinted(engine::Color tint) const;
    // "getmailbox"; the reply goes to GetMail.
    static void FetchMail();

    int RowCount() const;
    int UnreadCount() const;

private:
    void ShowCount(int unread);
};

}  // namespace finshot

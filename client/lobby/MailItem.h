#pragma once
// One row of the mailbox: a mail's id, title, date, text and read state. The row carries a
// button; child 1 is the title text, child 2 the date text.
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"
#include "platform/typed/Object.h"

#include <cstdint>
#include <string>

namespace engine::ui {
class Image;
}

namespace finshot {

class MailItem : public engine::Component {
public:
    std::string id;
    std::string title;
    std::string date;
    std::string content;
    std::int32_t state = 0;  // 0 unread, anything else read
    engine::SpritePtr closeMail;  // icon of unread mail
    engine::SpritePtr openMail;   // icon of read mail
    engine::ui::Image* mailImg = nullptr;

    bool Unread() const { return state == 0; }
    // Fills the row from one mail object of the server's list.
    void Init(const platform::typed::Object& obj);
    // A click: an unread mail is read at once (the server is told); then it is selected.
    void OnClick();
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(mailImg); }

private:
    void ShowIcon();
};

}  // namespace finshot

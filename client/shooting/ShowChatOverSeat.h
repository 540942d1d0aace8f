#pragma once
// "res_public_chat" {"uname", "content", "displayname"}: the line shows for a while over the
// speaker's seat and is added to the chat box's list.
#include "client/net/CommandListener.h"
#include "client/shooting/MessageController.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

#include <array>

namespace finshot {

class ShowChatOverSeat : public CommandListener {
public:
    ShowChatOverSeat() : CommandListener("res_public_chat") {}

    engine::Ref<MessageController> Controller;
    std::array<engine::Ref<engine::GameObject>, 4> Bubbles;  // by seat; child 0 holds the text
    std::size_t KeptLines = 6;                               // lines the chat box keeps
    // A bubble is a phrase wide; an emoji gets a small one of its own size.
    static constexpr engine::Vec2 kLineBubble{300, 48};
    static constexpr engine::Vec2 kEmojiBubble{84, 64};
    static constexpr engine::Vec2 kTextInset{10, 4};  // the text's margin inside its bubble

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(Controller);
        for (auto& b : Bubbles) map.Remap(b);
    }

protected:
    void OnCommand(const platform::typed::Object& params) override;
};

}  // namespace finshot

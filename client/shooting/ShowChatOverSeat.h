#pragma once
// "res_public_chat" {"uname", "content", "displayname"}: the line shows for a while over the
// speaker's seat and is added to the chat box's list.
#include "client/net/CommandListener.h"
#include "client/shooting/MessageController.h"
#include "engine/ui/Text.h"

#include <array>

namespace finshot {

class ShowChatOverSeat : public CommandListener {
public:
    ShowChatOverSeat() : CommandListener("res_public_chat") {}

    engine::Ref<MessageController> Controller;
    std::array<engine::Ref<engine::GameObject>, 4> Bubbles;  // by seat; child 0 holds the text
    std::size_t KeptLines = 6;                               // lines the chat box keeps

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(Controller);
        for (auto& b : Bubbles) map.Remap(b);
    }

protected:
    void OnCommand(const platform::typed::Object& params) override;
};

}  // namespace finshot

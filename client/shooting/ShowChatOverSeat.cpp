/*
 * Takes one chat line from the server to two places: the chat box's list, through the controller,
 * and the bubble over the speaker's seat. The two are independent, so a speaker without a seat
 * still appears in the list, and a bubble still shows when no list line could be made.
 */
#include "client/shooting/ShowChatOverSeat.h"

#include "client/core/Game.h"
#include "client/shooting/ShootingScene.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

#include <vector>

namespace finshot {

void ShowChatOverSeat::OnCommand(const platform::typed::Object& params) {
    // A reply without a code is accepted; only a code other than 1 drops the line.
    if (params.HasKey("message_code") && params.GetInt("message_code") != 1) return;
    MessageController* controller = Controller.Get();
    const std::string& user = params.GetUtfString("uname");
    const std::string& content = params.GetUtfString("content");
    const std::string emo = params.GetUtfString("displayname") == "true" ? "true" : "false";
    if (user.empty() || content.empty() || !controller) return;

    if (engine::GameObject* line = controller->showLobbyMessage(user, content, emo)) {
        // Newest at the bottom; the oldest go once the box is full (destroyed at frame end).
        engine::GameObject* area = line->parent();
        // Destroyed lines stay children until the frame ends. Counting them would make a second
        // message in the same frame pick lines already on their way out.
        std::vector<engine::GameObject*> lines;
        for (std::size_t i = 0; area && i < area->childCount(); ++i)
            if (!area->child(i)->IsDestroying()) lines.push_back(area->child(i));
        // With six lines kept, a seventh removes just the front one, which is the oldest.
        while (lines.size() > KeptLines) {
            engine::Destroy(lines.front());
            lines.erase(lines.begin());
        }
        // The list stacks the lines; the newest is brought into view.
        if (auto* view = area && area->parent() ? area->parent()->GetComponent<engine::ui::ScrollView>() : nullptr)
            view->SetOffset(view->contentHeight());
    }
    ShootingScene* scene = Game::Shooting.Get();
    const UserInRoom* speaker = scene ? scene->User(user) : nullptr;
    // Seats count from 1 and bubbles from 0, so seat 4 uses the last of the four.
    if (!speaker || speaker->Position < 1 || speaker->Position > 4) return;
    engine::GameObject* bubble = Bubbles[static_cast<std::size_t>(speaker->Position - 1)].Get();
    if (!bubble || bubble->childCount() == 0) return;
    const bool emoji = emo == "true";
    const engine::Vec2 size = emoji ? kEmojiBubble : kLineBubble;
    if (auto* rect = bubble->GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta(size);
    // The text box follows the bubble: 300 by 48 leaves 290 by 44 for a phrase.
    if (auto* rect = bubble->child(0)->GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta(size - kTextInset);
    if (auto* text = bubble->child(0)->GetComponent<engine::ui::Text>()) {
        // With rich text off, a typed line shows its brackets literally, so it needs no escaping
        // here.
        text->richText = emoji;
        text->SetText(emoji ? "<size=44>" + content + "</size>" : content);
    }
    controller->StartRoutine(controller->ActiveInactive(bubble, speaker->Position - 1));
}

}  // namespace finshot

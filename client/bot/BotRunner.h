#pragma once
// Runs a bot script against the live client, one step after another, frame by frame, and
// quits the app when the script ends or a step cannot be done ("error" line with the reason).
// A server that cannot be reached before the goal ends the script at once: nothing the
// script waits for would come.
#include "client/bot/BotObserver.h"
#include "client/bot/BotScript.h"
#include "client/bot/LayoutProbe.h"
#include "client/bot/UiActions.h"
#include "engine/core/Event.h"
#include "engine/object/Component.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace finshot::bot {

class BotRunner : public engine::Component {
public:
    BotScript script;
    BotObserver* observer = nullptr;
    // Set: the screen is checked after every step (--check-layout).
    LayoutProbe* layout = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    bool finished() const { return finished_; }
    // The goal was reached (a script without a goal step: it ran to its end).
    bool goalReached() const { return goalReached_; }

private:
    // True when the step is done and the next may run in the same frame.
    bool RunStep(const BotStep& step);
    void Fail(const BotStep& step, const std::string& reason);
    // Leaves the open optional block for what follows it (its else, or the step after it).
    void Skip(const std::string& after);
    void Finish();
    // Ready, and where it was a frame ago: a control still sliding or growing in (a box
    // opening) would be missed by a tap aimed at where it is now.
    bool ReadyAndSettled(UiActions& ui, const std::string& name);
    // The message box's first shown button while it shows a text containing `text`; else null.
    const char* ShownButtonOf(const std::string& text) const;

    std::size_t next_ = 0;
    double stepStarted_ = -1;
    bool finished_ = false;
    bool goalReached_ = false;
    bool hasGoal_ = false;
    bool checkedGoal_ = false;
    std::map<std::string, int> consumed_;  // waitevent: event lines already waited for
    std::size_t messagesSeen_ = 0;         // waitmessage: texts already looked at
    bool messageMatched_ = false;          // waitmessage: the text came; the box may still be opening
    std::vector<float> lastRect_;          // the waited-for control's rectangle a frame ago
    double lastPickTap_ = -1;              // pickfish: game time of the last tap of this step
    std::optional<std::size_t> block_;     // the open optional block's first step
    int blockEvents_ = 0;                  // its event's lines printed before it began
    std::optional<std::size_t> jump_;      // the step a step sends the script to
    bool unreachable_ = false;             // a server could not be reached
    engine::Handler<> onTrouble_;
};

}  // namespace finshot::bot

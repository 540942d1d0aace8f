/*
 * Plays a script against the running client by trying the current step once a frame until it
 * reports that it is done. Update hands each step to RunStep, which works mostly through UiActions
 * and in a few cases calls the lobby, the arena or the server connection directly; waits are
 * answered by the screen, the room, or the observer's counts and messages. A step that cannot be
 * done goes to Fail, which either skips the open optional block or prints an error and quits. All
 * timing uses the app's game time, and the state kept for one step must be cleared whenever the
 * step index moves.
 */
#include "client/bot/BotRunner.h"

#include "client/core/Texts.h"

#include "client/arena/Arena.h"
#include "client/bot/StopFlag.h"
#include "client/bot/UiActions.h"
#include "client/core/Game.h"
#include "client/core/Texts.h"
#include "client/lobby/UIMenu.h"
#include "client/net/ConnectionTrouble.h"
#include "client/net/NetworkHttp.h"
#include "client/net/SFSManager.h"
#include "client/world/SaveLoadData.h"
#include "client/shooting/ShootingScene.h"
#include "client/ui/MessageBox.h"
#include "client/world/FishMovement.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace finshot::bot {

namespace {

// The live fish nearest the middle of the field, well inside it (fish near the edge may be
// under a seat's controls).
FishMovement* MiddleFish(const ShootingScene& scene) {
    // The bounds are tested before the distance: a fish at (0, 3) is passed over although it is
    // nearer than one at (5, 2), because 3 exceeds 2.5. Null means that no fish is inside the
    // bounds at the moment, so the caller has to try again.
    FishMovement* best = nullptr;
    float bestDistance = 0;
    for (const auto& [id, f] : scene.Fishes) {
        if (!f) continue;
        const engine::Vec3 p = f->transform().position();
        if (std::fabs(p.x) > 6 || std::fabs(p.y) > 2.5f) continue;
        const float d = std::hypot(p.x, p.y);
        if (!best || d < bestDistance) {
            best = f;
            bestDistance = d;
        }
    }
    return best;
}

const char* VerbOf(BotStep::Kind kind) {
    switch (kind) {
        case BotStep::Kind::Press: return "press";
        case BotStep::Kind::Type: return "type";
        case BotStep::Kind::Wait: return "wait";
        case BotStep::Kind::WaitText: return "waittext";
        case BotStep::Kind::WaitEvent: return "waitevent";
        case BotStep::Kind::WaitMessage: return "waitmessage";
        case BotStep::Kind::Sleep: return "sleep";
        case BotStep::Kind::Goal: return "goal";
        case BotStep::Kind::Watch: return "watch";
        case BotStep::Kind::PressIf: return "pressif";
        case BotStep::Kind::EnterRoom: return "enterroom";
        case BotStep::Kind::Claim: return "claim";
        case BotStep::Kind::ForgeMission: return "forgemission";
        case BotStep::Kind::CheckIn: return "checkin";
        case BotStep::Kind::PickFish: return "pickfish";
        case BotStep::Kind::WaitSeated: return "waitseated";
        case BotStep::Kind::Optional: return "optional";
        case BotStep::Kind::Else: return "else";
        case BotStep::Kind::EndOptional: return "endoptional";
    }
    return "?";
}

}  // namespace

void BotRunner::Awake() {
    // The handler only sets a flag, and Update acts on it in its own turn, so the app is not quit
    // from inside the report. It captures this, so it has to be removed again in OnDestroy.
    onTrouble_ = engine::Handler<>([this] { unreachable_ = true; });
    ConnectionTrouble::OnReport.Add(onTrouble_);
}

void BotRunner::OnDestroy() { ConnectionTrouble::OnReport.Remove(onTrouble_); }

void BotRunner::Update() {
    // Should frames still come after Finish has asked the app to quit, no further step runs and no
    // second error is printed.
    if (finished_) return;
    // The observer's "error" line has said which server and why.
    if (unreachable_ && !goalReached_) {
        Finish();
        return;
    }
    // Polled once a frame. A stop after the goal prints no error and leaves goalReached_ true.
    if (StopFlag().load()) {
        if (observer && !goalReached_)
            observer->Emit("error", {{"reason", "stopped by a signal before the goal"}, {"script", script.name}});
        Finish();
        return;
    }
    if (!checkedGoal_) {
        checkedGoal_ = true;
        // Every step is scanned, even those in optional blocks. A script whose goal step gets
        // skipped therefore ends without having reached its goal.
        for (const auto& s : script.steps) hasGoal_ = hasGoal_ || s.kind == BotStep::Kind::Goal;
    }
    auto& app = engine::App::Current();
    // No step runs while the probe is still busy. The step clock was reset before the probe was
    // armed, so this time does not count against the next step's limit.
    if (layout && !layout->Poll(app, app.time().time, observer)) return;
    if (block_ && observer) {
        const BotStep& open = script.steps[*block_];
        // With 2 such lines printed when the block began, a third makes 3 > 2 and the rest of the
        // block is dropped. This is checked once a frame, before any step runs.
        if (!open.event.empty() && observer->Count(open.event) > blockEvents_) Skip("a \"" + open.event + "\" event");
    }
    // Instant steps run back to back; a wait or a sleep ends the frame's work.
    while (!finished_ && next_ < script.steps.size()) {
        const BotStep& step = script.steps[next_];
        if (stepStarted_ < 0) stepStarted_ = app.time().time;
        // False means either still waiting or failed. After a failure Skip may already have moved
        // next_, so advancing here as well would lose a step.
        if (!RunStep(step)) return;
        next_ = jump_.value_or(next_ + 1);
        jump_.reset();
        stepStarted_ = -1;
        lastRect_.clear();
        // With a probe attached, the frame ends after each step that is not a marker, so the next
        // one cannot change the screen before it is checked.
        if (layout && !step.IsMarker()) {
            // What the step left on the screen is judged once it stops moving.
            layout->Arm(app.time().time);
            return;
        }
    }
    if (!finished_) {
        if (!hasGoal_) goalReached_ = true;
        Finish();
    }
}

bool BotRunner::RunStep(const BotStep& step) {
    auto& app = engine::App::Current();
    UiActions ui(app);
    // Exactly 0 in the frame the step starts, since both times come from the same clock.
    const double elapsed = app.time().time - stepStarted_;
    // The condition is tested before the limit, so one that comes true in the very frame the time
    // runs out still passes. On a timeout Fail has already been called, and the caller must only
    // return false.
    auto waitFor = [&](bool done, const std::string& what) {
        if (done) return true;
        if (elapsed >= step.seconds) Fail(step, "timed out after " + std::to_string(static_cast<int>(step.seconds)) + " s waiting for " + what);
        return false;
    };
    switch (step.kind) {
        case BotStep::Kind::Press: {
            const PressResult r = ui.Press(step.target);
            if (r == PressResult::Tapped || r == PressResult::Clicked) return true;
            std::string why = ToString(r);
            if (r == PressResult::Covered)
                if (auto* cover = ui.CoveredBy(step.target)) why = "covered by " + cover->name();
            Fail(step, "cannot press " + step.target + ": " + why);
            return false;
        }
        case BotStep::Kind::PressIf: {
            // A control that is not shown counts as done at once, also when it disappears while
            // the step is waiting for it to settle.
            if (!ui.IsShown(step.target)) return true;
            // A box still opening covers its own buttons for a moment.
            if (!waitFor(ReadyAndSettled(ui, step.target), step.target + " to be ready")) return false;
            const PressResult r = ui.Press(step.target);
            if (r == PressResult::Tapped || r == PressResult::Clicked) return true;
            Fail(step, "cannot press " + step.target + ": " + ToString(r));
            return false;
        }
        case BotStep::Kind::EnterRoom: {
            if (!waitFor(ui.IsReady(step.target) && UIMenu::Instance, "the lobby's " + step.text + " room button")) return false;
            // The lobby's button with this entry value set on it.
            if (step.text == "arena") {
                UIMenu::Instance->ARENA_OPEN();
                if (Arena::Instance) {
                    Arena::Instance->SwitchBet(step.value);
                    Arena::Instance->JoinRoomArena();
                }
            } else if (step.text == "coin")
                UIMenu::Instance->PlayCoin(step.value);
            else
                UIMenu::Instance->PlayGem(step.value);
            return true;
        }
        case BotStep::Kind::WaitSeated: {
            // No scene counts as nobody seated, so the step can begin before the room exists.
            const ShootingScene* scene = Game::Shooting.Get();
            const std::size_t seated = scene ? scene->Users.size() : 0;
            return waitFor(seated >= static_cast<std::size_t>(step.value),
                           std::to_string(step.value) + " players seated in the room (" + std::to_string(seated) + " so far)");
        }
        case BotStep::Kind::PickFish: {
            // Tapped until the room takes a pick: a fish may swim from under a tap that a
            // slow frame delivers late.
            ShootingScene* scene = Game::Shooting.Get();
            // Drops the tap time left by an earlier pickfish step; otherwise the next line could
            // take that old tap for this step's own.
            if (elapsed == 0) lastPickTap_ = -1;
            // Done only if this step has tapped and the room is no longer picking. Without the
            // first test, a room that has not yet begun to pick would pass as finished.
            if (lastPickTap_ >= 0 && scene && !scene->PickingTarget) return true;
            FishMovement* fish = scene && scene->PickingTarget ? MiddleFish(*scene) : nullptr;
            auto* camera = engine::render::Camera::Main();
            // After a tap at 10.0 s the next may follow from 10.3 s, which gives the room time to
            // take the first one.
            if (fish && camera && (lastPickTap_ < 0 || app.time().time - lastPickTap_ >= 0.3)) {
                const engine::Vec3 at = camera->WorldToScreenPoint(fish->transform().position());
                engine::input::Input::Of(app).QueueTap({at.x, at.y});
                lastPickTap_ = app.time().time;
            }
            return waitFor(false, "a fish to pick as the target");
        }
        case BotStep::Kind::Type:
            if (ui.Type(step.target, step.text)) return true;
            Fail(step, "cannot type into " + step.target + ": no shown, interactable text field of that name");
            return false;
        case BotStep::Kind::Wait:
            // Handled apart so that a timeout names the object lying on top.
            if (auto* cover = ui.CoveredBy(step.target))
                return waitFor(false, step.target + " to be shown (covered by " + cover->name() + ")");
            return waitFor(ReadyAndSettled(ui, step.target), step.target + " to be shown");
        case BotStep::Kind::WaitText:
            return waitFor(ui.IsTextShown(step.target), "the text \"" + step.target + "\"");
        case BotStep::Kind::WaitEvent: {
            // Each waitevent uses up one line, and lines printed before the step began count too.
            // With 3 printed and 1 used, two more waits pass at once and the one after them needs
            // a fourth line.
            const bool seen = observer && observer->Count(step.target) > consumed_[step.target];
            if (seen) ++consumed_[step.target];
            return waitFor(seen, "a \"" + step.target + "\" event");
        }
        case BotStep::Kind::WaitMessage: {
            if (observer) {
                // A whole text of the game also matches as the player's language writes it.
                const std::string translated = Tr(step.target.c_str());
                const auto& messages = observer->messages();
                // Texts that do not match are used up as well, so a later wait cannot go back to
                // them. The loop stops at the match and leaves newer texts for the next
                // waitmessage. The match is remembered over frames while the box settles.
                while (!messageMatched_ && messagesSeen_ < messages.size()) {
                    const std::string& message = messages[messagesSeen_++];
                    messageMatched_ = message.find(step.target) != std::string::npos ||
                                      message.find(translated) != std::string::npos;
                }
            }
            if (!messageMatched_) return waitFor(false, "the message \"" + step.target + "\"");
            // A box still opening covers its own buttons: the next step may press them at once.
            if (const char* button = ShownButtonOf(step.target))
                if (!waitFor(ReadyAndSettled(ui, button), "the message box's " + std::string(button) + " to be ready")) return false;
            messageMatched_ = false;
            return true;
        }
        case BotStep::Kind::Sleep:
        case BotStep::Kind::Watch:
            return elapsed >= step.seconds;
        case BotStep::Kind::Claim: {
            std::string id = step.target;
            // Resolved when the step runs, not when the script is loaded. Without an observer the
            // word stays "last" and the step fails below.
            if (id == "last" && observer) id = observer->lastMission();
            if (id.empty() || id == "last") {
                Fail(step, "no mission has been completed or claimed yet");
                return false;
            }
            if (SFSManager::instance) SFSManager::instance->SentUserFinishQuest(id);
            return true;
        }
        case BotStep::Kind::ForgeMission: {
            SaveLoadData* store = SaveLoadData::Instance;
            // The default-made iterator only gives the expression a type when there is no store;
            // the test below checks the store first, so it is never compared.
            auto it = store ? store->listMission.find(step.target) : decltype(store->listMission.end()){};
            if (!store || it == store->listMission.end()) {
                Fail(step, "no mission " + step.target + " in the catalogue");
                return false;
            }
            // The upload goes first; the claim leaves only once the server has answered it. What
            // the client shows is left alone: only the server is being lied to.
            const std::string id = step.target;
            // The step is done as soon as the upload is on its way, so the callback keeps its own
            // copy of the id. A mission with a target of 20 is uploaded with the progress "20".
            Network::PostToServer("BehindLogin", {{"method", "updatequest"}, {"questid", id}, {"progress", std::to_string(it->second.target)}})
                ->Then([id](const ResponseBody&) {
                    if (SFSManager::instance) SFSManager::instance->SentUserFinishQuest(id);
                });
            return true;
        }
        case BotStep::Kind::CheckIn:
            if (SFSManager::instance) SFSManager::instance->SentUserCheckIn();
            return true;
        case BotStep::Kind::Goal:
            // The script goes on after the goal, but a lost server or a stop signal no longer
            // counts as an error.
            goalReached_ = true;
            if (observer) observer->Emit("goal", {{"script", script.name}});
            return true;
        case BotStep::Kind::Optional:
            // next_ still points at this step, because Update advances it only after the return.
            // There is room for one open block, so opening another replaces it.
            block_ = next_;
            blockEvents_ = observer && !step.event.empty() ? observer->Count(step.event) : 0;
            return true;
        case BotStep::Kind::Else:
            // The block ran to its end: what stands in for it is not needed.
            block_.reset();
            // Goes through jump_ because Update overwrites next_ when a step is done. With skipTo
            // at 10 the script continues at step 11.
            jump_ = step.skipTo + 1;
            return true;
        case BotStep::Kind::EndOptional:
            block_.reset();
            return true;
    }
    return true;
}

void BotRunner::Skip(const std::string& after) {
    // Needs an open block; both callers check for one. The reference points into the script, so it
    // outlives the reset of block_ below.
    const BotStep& open = script.steps[*block_];
    if (observer)
        observer->Emit("skip", {{"stop", open.target}, {"why", open.text}, {"after", after}, {"script", script.name}, {"line", open.line}});
    // With the block closed, a wait that times out in the steps that follow ends the script
    // instead of skipping again.
    block_.reset();
    next_ = open.skipTo + 1;
    // Update does not tidy up on this path, so what the abandoned step left behind is cleared
    // here.
    stepStarted_ = -1;
    messageMatched_ = false;
    lastRect_.clear();
}

const char* BotRunner::ShownButtonOf(const std::string& text) const {
    const MessageBox* box = MessageBox::instance;
    if (!box || !box->IsShowing() || !box->content || box->content->text().find(text) == std::string::npos) return nullptr;
    if (box->btnOk && box->btnOk->activeSelf()) return "btnOk";
    if (box->btnCancel && box->btnCancel->activeSelf()) return "btnCancel";
    return nullptr;
}

bool BotRunner::ReadyAndSettled(UiActions& ui, const std::string& name) {
    if (!ui.IsReady(name)) {
        // A control that goes away and comes back has to prove anew that it stands still.
        lastRect_.clear();
        return false;
    }
    engine::GameObject* go = ui.Find(name);
    if (!go || !go->GetComponent<engine::ui::Selectable>()) return true;  // only controls take taps
    std::vector<float> rect = ui.ScreenRect(name);
    // Needs two looks in a row with the same rectangle: the first only records it. If a box is
    // seen at 10, then 20, then 20 again, the third look passes.
    const bool settled = !lastRect_.empty() && rect == lastRect_;
    lastRect_ = std::move(rect);
    return settled || lastRect_.empty();
}

void BotRunner::Fail(const BotStep& step, const std::string& reason) {
    // A stop the server may not give: a wait in it that gives up skips it.
    if (block_ && step.IsWait()) {
        Skip(reason);
        return;
    }
    if (observer)
        observer->Emit("error", {{"reason", reason}, {"script", script.name}, {"line", step.line}, {"step", VerbOf(step.kind)}});
    Finish();
}

// goalReached_ is left as it stands, so the outcome can still be read after the end.
void BotRunner::Finish() {
    finished_ = true;
    engine::App::Current().Quit();
}

}  // namespace finshot::bot

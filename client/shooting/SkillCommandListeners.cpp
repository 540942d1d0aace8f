/*
 * Turns the server's skill and target commands into changes of session records, room events and
 * the bolt on a gun. Skill records are found or made by SessionSkill, so the list and the start
 * and end triggers share one object per id. Target loss follows one pattern: compare the fish with
 * CurrentUserTargetID, clear it, then start pick-target mode. Commands that need the room do
 * nothing while there is none.
 */
#include "client/shooting/SkillCommandListeners.h"

#include "client/core/Game.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/ShootingSceneEvents.h"
#include "client/shooting/SkillTrigger.h"
#include "platform/log/Log.h"
#include "platform/typed/Array.h"

namespace finshot {

// Returns a reference, so the empty answer must be a string that outlives the call.
const std::string& SkillTrigger::SkillID() const {
    static const std::string none;
    return Skill ? Skill->ID : none;
}

// Never returns null: an unknown id gets a record holding only that id. A trigger that comes
// before the skill list therefore creates the record the list fills in later, and whoever already
// holds it sees the values arrive.
SkillPtr SessionSkill(const std::string& skillID) {
    SkillPtr& slot = Session::Skills[skillID];
    if (!slot) {
        slot = std::make_shared<Skill>();
        slot->ID = skillID;
    }
    return slot;
}

namespace {

ShootingSceneEvents* Events() {
    ShootingScene* scene = Game::Shooting.Get();
    return scene ? scene->Events.Get() : nullptr;
}

// The duration comes from the caller because only a start carries one; an end passes 0. Tick and
// speed are read as a pair, and without "speedTick" both keep their defaults.
SkillTrigger TriggerOf(const platform::typed::Object& params, float duration) {
    SkillTrigger t;
    t.Skill = SessionSkill(params.GetUtfString("skillID"));
    t.TriggeringUser = params.GetUtfString("username");
    t.Duration = duration;
    if (params.HasKey("speedTick")) {
        t.SpeedTick = params.GetLong("speedTick");
        t.Speed = params.GetFloat("speed");
    }
    return t;
}

}  // namespace

// Updates records in place and removes none, so a skill missing from the list stays as it was. A
// row with just an id and a quantity of 3 changes only the charges.
void UpdateSkillList::OnCommand(const platform::typed::Object& params) {
    const platform::typed::Array& list = params.GetArray("listData");
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const platform::typed::Object& row = list.GetObject(i);
        const std::string& id = row.GetUtfString("skillId");
        if (id.empty()) {
            log::Debug("res_listSkill row {} without a skill id skipped", i);
            continue;
        }
        SkillPtr skill = SessionSkill(id);
        skill->ID = id;
        // A key the row lacks leaves that field as it was. The catalogue's English name and
        // description show in the player's language where the catalogue of texts has them.
        if (row.HasKey("skillName")) skill->Name->SetValue(Tr(row.GetUtfString("skillName").c_str()));
        if (row.HasKey("quantity")) skill->Charges->SetValue(row.GetInt("quantity"));
        if (row.HasKey("description")) skill->Description->SetValue(Tr(row.GetUtfString("description").c_str()));
        if (row.HasKey("timeInSeconds")) skill->Duration->SetValue(static_cast<float>(row.GetLong("timeInSeconds")));
    }
}

void TriggerSkillStartOnReceivingCommand::OnCommand(const platform::typed::Object& params) {
    if (ShootingSceneEvents* events = Events())
        events->OnSkillStart.Invoke(TriggerOf(params, static_cast<float>(params.GetLong("timeInSeconds"))));
}

void TriggerSkillEndOnReceivingCommand::OnCommand(const platform::typed::Object& params) {
    if (ShootingSceneEvents* events = Events()) events->OnSkillEnd.Invoke(TriggerOf(params, 0.0f));
}

void StartPickTargetModeOnCurrentTargetDie::OnEnable() {
    CommandListener::OnEnable();
    // Without a room at this moment nothing is subscribed, and only the server command can report
    // the loss until the next enable.
    if (ShootingSceneEvents* events = Events()) {
        events->OnFishDie.Add(engine::Handler<const std::string&>::Bind<&StartPickTargetModeOnCurrentTargetDie::OnFishLeft>(this));
        events_ = events;
    }
}

void StartPickTargetModeOnCurrentTargetDie::OnDisable() {
    CommandListener::OnDisable();
    // From the events it was added to: at teardown the shooting scene may be gone first.
    if (ShootingSceneEvents* events = events_.Get())
        events->OnFishDie.Remove(engine::Handler<const std::string&>::Bind<&StartPickTargetModeOnCurrentTargetDie::OnFishLeft>(this));
    events_ = nullptr;
}

// The command and the room's event both end in Lost, so either may come first.
void StartPickTargetModeOnCurrentTargetDie::OnCommand(const platform::typed::Object& params) { Lost(params.GetUtfString("id")); }

void StartPickTargetModeOnCurrentTargetDie::OnFishLeft(const std::string& fishID) { Lost(fishID); }

// The empty check matters because a cleared target is also an empty string and would otherwise
// match. With target "7", the first report of "7" clears it and starts the mode; the second
// compares "7" with the empty target and stops.
void StartPickTargetModeOnCurrentTargetDie::Lost(const std::string& fishID) {
    ShootingScene* scene = Game::Shooting.Get();
    if (!scene || fishID.empty() || fishID != scene->CurrentUserTargetID) return;
    // Once per target: the kill and the fish leaving play both report it.
    scene->CurrentUserTargetID.clear();
    if (scene->Events) scene->Events->StartPickTargetMode();
}

// Applies to whichever seated player chose, not only the local one. SetTarget just aims, so the
// bolt is switched on after it; until then the gun's LockedFishID stays empty.
void ShowLightningBoltOnUserChooseTarget::OnCommand(const platform::typed::Object& params) {
    ShootingScene* scene = Game::Shooting.Get();
    if (!scene || (params.HasKey("message_code") && params.GetInt("message_code") != 1)) return;
    const UserInRoom* user = scene->User(params.GetUtfString("user"));
    ShootingGun* gun = user ? scene->GunOfSeat(user->Position) : nullptr;
    if (!gun) return;
    gun->SetTarget(params.GetUtfString("fishId"));
    if (gun->SkillLightning) gun->SkillLightning->gameObject().SetActive(true);
}

// The opposite test to the bolt's: only a code that is present and not 1 is a refusal. Other
// players' refusals are ignored.
void RepickOnRefusedTarget::OnCommand(const platform::typed::Object& params) {
    ShootingScene* scene = Game::Shooting.Get();
    if (!scene || !params.HasKey("message_code") || params.GetInt("message_code") == 1) return;
    if (params.GetUtfString("user") != UserManager::UserName.value_or("")) return;
    const std::string& fishId = params.GetUtfString("fishId");
    // A late refusal must not cancel a newer choice: if the player moved from fish "5" to "9", the
    // refusal of "5" is dropped.
    if (fishId.empty() || fishId != scene->CurrentUserTargetID) return;
    // Cleared before the mode starts, so listeners to the event no longer find the refused fish as
    // the target.
    scene->CurrentUserTargetID.clear();
    if (scene->Events) scene->Events->StartPickTargetMode();
}

}  // namespace finshot

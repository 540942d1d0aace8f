/*
 * Turns what happens in the running game into JSON event lines and hands them to a sink. Server
 * commands and sent requests arrive through handlers that Awake registers and OnDestroy removes;
 * other changes are found by comparing game state with the values remembered from the last look,
 * in LateUpdate and FixedUpdate. Either way the line leaves through Emit, which stamps the time
 * and counts it by event name. Remembered coin counts link the two: they are refreshed after each
 * command and each frame, and a kill's win is the difference from them.
 */
#include "client/bot/BotObserver.h"

#include "client/arena/Arena.h"
#include "client/arena/PlayArenaManager.h"
#include "client/bot/BotEvents.h"
#include "client/bot/LobbyObserver.h"
#include "client/fair/FairnessTracker.h"

#include "client/core/FinshotEvents.h"
#include "client/core/Game.h"
#include "client/core/Network.h"
#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/lobby/FreeManager.h"
#include "client/world/SaveLoadData.h"
#include "client/net/ConnectionTrouble.h"
#include "client/record/RoomClock.h"
#include "client/shooting/ShootingScene.h"
#include "client/ui/MessageBox.h"
#include "client/world/FishMovement.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "model/catalogue/CatalogueParse.h"
#include "platform/log/Log.h"

#include <cmath>

namespace finshot::bot {

namespace {

// Catalogue command -> the key of its text and the parser that counts its rows.
struct CatalogueReply {
    // The name under which the row count is printed in the "catalogues" event.
    const char* name;
    // The field of the server's reply that holds the catalogue text.
    const char* key;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    std::size_t (*rows)(const std::string&);
};

// Built at the first call and then kept. Its size tells OnCommand when the set is complete, so an
// entry added here also needs its name in the list OnCommand prints from, or it would be waited
// for and never shown.
const std::map<std::string, CatalogueReply>& Catalogues() {
    static const std::map<std::string, CatalogueReply> table = {
        {"version_bullet", {"bullet", "bullet", [](const std::string& t) { return model::ParseBulletCatalogue(t).rows.size(); }}},
        {"version_fish", {"fish", "fish", [](const std::string& t) { return model::ParseFishCatalogue(t).rows.size(); }}},
        {"version_responsecode",
         {"responsecode", "responsecode", [](const std::string& t) { return model::ParseResponseCodes(t).rows.size(); }}},
        {"version_path", {"path", "path", [](const std::string& t) { return model::ParsePathCatalogue(t).rows.size(); }}},
        {"version_quest", {"quest", "quest", [](const std::string& t) { return model::ParseQuestCatalogue(t).rows.size(); }}},
    };
    return table;
}

// Looks through the active scene first, then the kept one, and takes the first object of that name
// whether it is shown or not. Callers have to test visibility themselves. Null means no such
// object in either scene.
engine::GameObject* FindShownOrHidden(engine::App& app, const std::string& name) {
    for (engine::Scene* scene : {&app.activeScene(), &app.keptScene()})
        for (std::size_t i = 0; i < scene->rootCount(); ++i) {
            engine::GameObject* root = scene->root(i);
            if (root->name() == name) return root;
            // Panels sit a few levels down (canvas, screen); a path search is enough.
            std::vector<engine::GameObject*> stack{root};
            // An explicit stack instead of recursion. The child pushed last is looked at first, so
            // among objects of the same name in different branches the later branch wins.
            while (!stack.empty()) {
                engine::GameObject* go = stack.back();
                stack.pop_back();
                if (go->name() == name && !go->IsDestroying()) return go;
                for (std::size_t c = 0; c < go->childCount(); ++c) stack.push_back(go->child(c));
            }
        }
    return nullptr;
}

}  // namespace

// Each handler is stored in a member because OnDestroy has to pass the same one back to remove it.
// The lambdas hold this, so none may stay registered after the component is gone.
void BotObserver::Awake() {
    gameObject().AddComponent<LobbyObserver>()->observer = this;
    commandHandler_ = SFSManager::AddCommandListener(
        [this](const std::string& cmd, const platform::typed::Object& params) { OnCommand(cmd, params); });
    sentHandler_ = SFSManager::OnRequestSent.Add(SFSManager::CommandHandler(
        [this](const std::string& cmd, const platform::typed::Object& params) { OnRequestSent(cmd, params); }));
    handledHandler_ = SFSManager::OnCommandHandled.Add(SFSManager::CommandHandler(
        [this](const std::string& cmd, const platform::typed::Object& params) { OnCommandHandled(cmd, params); }));
    // Names the server, host and port that failed, so a log says what to check.
    postError_ = engine::Handler<>([this] {
        const auto& f = ConnectionTrouble::Last();
        const auto colon = f.where.rfind(':');
        Emit("error", {{"reason", f.server + " at " + f.where + " cannot be reached: " + f.reason},
                       {"server", f.server},
                       {"host", f.where.substr(0, colon)},
                       {"port", colon == std::string::npos ? std::string() : f.where.substr(colon + 1)}});
    });
    ConnectionTrouble::OnReport.Add(postError_);
    revealed_ = client::fair::FairnessTracker::Instance().OnRevealed.Add(
        engine::Handler<const std::string&, std::int64_t>([this](const std::string& room, std::int64_t period) {
            // The counts are the sum over the tracker's record, not filtered by the room and
            // period named in the same line.
            const client::fair::Totals t = client::fair::FairnessTracker::Instance().record().Sum();
            Emit("fairness", {{"room", room},
                              {"period", period},
                              {"strikes", t.strikes},
                              {"checked", t.checked},
                              {"mismatches", t.mismatches},
                              {"pending", t.pending}});
        }));
    // Only made here. The hub it listens to may not exist yet, so LateUpdate adds it.
    loginFail_ = engine::Handler<const std::string&>([this](const std::string& text) { Emit("login_failed", {{"text", text}}); });
}

// Removes what Awake added and then the sign-in handlers from LateUpdate.
void BotObserver::OnDestroy() {
    SFSManager::RemoveCommandListener(commandHandler_);
    SFSManager::OnRequestSent.Remove(sentHandler_);
    SFSManager::OnCommandHandled.Remove(handledHandler_);
    ConnectionTrouble::OnReport.Remove(postError_);
    client::fair::FairnessTracker::Instance().OnRevealed.Remove(revealed_);
    // Only the hub that was subscribed to holds these handlers. When it is gone or another has
    // taken its place, there is nothing to remove.
    if (auto* events = Game::Events.Get(); events && eventsWatched_ == events) {
        events->OnLoginSuccess.Remove(engine::Handler<>::Bind<&BotObserver::WatchSignInEvents>(this));
        events->OnLoginFail.Remove(loginFail_);
    }
}

// The ordered JSON type keeps "t" and "event" in front and the fields in the order the caller gave
// them.
void BotObserver::Emit(const std::string& event, nlohmann::ordered_json fields) {
    // Counted whether or not a sink is set, so Count works without any output.
    ++counts_[event];
    nlohmann::ordered_json line;
    const double t = engine::App::Current().time().time;
    // Rounds to milliseconds: 12.34567 becomes 12.346.
    line["t"] = std::round(t * 1000) / 1000;
    line["event"] = event;
    std::vector<std::string> keys;
    for (auto& [key, value] : fields.items()) {
        keys.push_back(key);
        // A field called "t" or "event" would overwrite the line's own, so event fields must not
        // use those names.
        line[key] = value;
    }
    // Script writers only learn of events from the table; say so once when one slips past it.
    if (std::string why = Undescribed(event, keys); !why.empty() && undescribedWarned_.insert(why).second)
        log::Warn("bot: {}", why);
    // The -1 keeps the JSON on one line. Chat, names and server texts may hold bytes that are not
    // valid UTF-8; the replace handler swaps them for a substitute character where the default
    // would throw.
    if (sink) sink(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// An event that has not been printed counts as 0, and asking does not add an entry for it.
int BotObserver::Count(const std::string& event) const {
    auto it = counts_.find(event);
    return it == counts_.end() ? 0 : it->second;
}

// The first branch that fits takes the command, so order matters: exact names come first, then the
// shop, then whatever has "arena" in its name, and the rest goes to the room handler, which
// ignores commands it does not know.
void BotObserver::OnCommand(const std::string& cmd, const platform::typed::Object& params) {
    if (auto it = Catalogues().find(cmd); it != Catalogues().end()) {
        const auto& reply = it->second;
        // A reply without its text still counts as arrived, with 0 rows, so the set can complete.
        catalogueRows_[reply.name] = params.HasKey(reply.key) ? reply.rows(params.GetUtfString(reply.key)) : 0;
        // Entries are keyed by name, so a repeated reply replaces its count and does not bring the
        // set nearer to completion. Clearing afterwards lets a later full set of replies print
        // again.
        if (catalogueRows_.size() == Catalogues().size()) {
            nlohmann::ordered_json rows;
            // Names the order of the printed fields instead of taking the map's own.
            for (const char* n : {"bullet", "fish", "responsecode", "path", "quest"}) rows[n] = catalogueRows_[n];
            Emit("catalogues", rows);
            catalogueRows_.clear();
        }
    } else if (cmd == "res_update_jackpot_value") {
        // Compared after rounding down, so a move from 1234.2 to 1234.9 prints nothing.
        const auto gold = static_cast<std::int64_t>(std::floor(params.GetDouble("jackpot_gold")));
        const auto gem = static_cast<std::int64_t>(std::floor(params.GetDouble("jackpot_gem")));
        if (gold != jackpotGold_ || gem != jackpotGem_) {
            jackpotGold_ = gold;
            jackpotGem_ = gem;
            Emit("jackpot", {{"gold", gold}, {"gem", gem}});
        }
    } else if (cmd == "res_user_finish_quest" && !params.HasKey("code")) {
        const std::string id = params.GetUtfString("questid");
        // "gems" is the reward from the client's own mission list, 0 when the list or the mission
        // is not there; "gem" is the figure in the reply.
        std::int64_t reward = 0;
        if (SaveLoadData* store = SaveLoadData::Instance)
            if (auto it = store->listMission.find(id); it != store->listMission.end()) reward = it->second.reward;
        lastClaimed_ = id;
        Emit("mission_claimed", {{"id", id}, {"gems", reward}, {"gem", params.GetInt("gem")}});
    } else if (cmd == "res_user_checkin" && !params.HasKey("code")) {
        Emit("checkin", {{"day", params.GetInt("id")}, {"gems", params.GetInt("gem")}});
    } else if (OnShopCommand(cmd, params)) {
    } else if ((cmd == "gold" || cmd == "gem") && params.HasKey("asyn")) {
        // The server's push of a jackpot figure (the lobby's own polls give "jackpot").
        try {
            // The payload is JSON inside a string. Text that does not parse ends in the catch and
            // prints a null value, while a payload that parses but has no jackpot prints 0.
            const auto asyn = platform::typed::Object::FromJson(params.GetUtfString("asyn"));
            Emit("jackpot_push", {{"kind", cmd}, {"value", asyn.HasKey("jackpot") ? asyn.GetInt("jackpot") : 0}});
        } catch (const std::exception&) {
            Emit("jackpot_push", {{"kind", cmd}, {"value", nullptr}});
        }
    } else if (cmd == "notification") {
        Emit("ticker", {{"text", params.HasKey("message") ? params.GetUtfString("message") : std::string()}});
    } else if (cmd.find("arena") != std::string::npos || (cmd == "res_user_out_room" && !Game::Shooting.Get())) {
        OnArenaCommand(cmd, params);
    } else {
        OnRoomCommand(cmd, params);
    }
    // Has to come after the branches: fish_die needs the counts from before this command, and the
    // next command needs those from after it.
    RememberCoins();
}

void BotObserver::OnRoomCommand(const std::string& cmd, const platform::typed::Object& params) {
    ShootingScene* scene = Game::Shooting.Get();
    // These two helpers turn an absent key into an empty text or 0, so a sparse message still
    // gives a complete line.
    auto text = [&](const char* key) { return params.HasKey(key) ? params.GetUtfString(key) : std::string(); };
    auto number = [&](const char* key) { return params.HasKey(key) ? std::int64_t{UserInRoom::ReadNumber(params, key)} : 0; };
    const std::string own = UserManager::UserName.value_or("");
    if (cmd == "add_fish") {
        // fishTypes_ is where the kill event gets a fish's type. It is filled here, replaced by a
        // full snapshot, loses an entry at each kill and is emptied when the own player leaves.
        if (params.HasKey("id"))
            for (const auto& id : params.GetUtfStringArray("id")) fishTypes_[id] = text("type");
    } else if (cmd == "res_get_all_fish") {
        fishTypes_.clear();
        for (const auto& fish : model::ParseFishSnapshot(text("fishs")).rows) fishTypes_[fish.id] = fish.type;
    } else if (cmd == "res_get_all_user_room_gold" || cmd == "res_get_all_user_room_gem") {
        const UserInRoom* me = scene ? scene->CurrentUser() : nullptr;
        // Without a room scene or the own player in it there is no seat to report, so no line is
        // printed.
        if (!me) return;
        Emit("room_entered", {{"room", cmd == "res_get_all_user_room_gem" ? "gem" : "coin"},
                              {"value", SFSManager::instance ? SFSManager::instance->roomValue : 0},
                              {"seat", me->Position},
                              {"players", scene->Users.size()},
                              {"gem", Session::Gem->Value()}});
    } else if (cmd == "res_user_shoot") {
        // Only shots the server answered with code 1 are printed. "shot" in OnRequestSent marks
        // the request, "bullet" the accepted answer.
        if (!params.HasKey("message_code") || params.GetInt("message_code") != 1) return;
        Emit("bullet", {{"id", text("bulletid")}, {"shooter", text("user")}, {"bullet", text("bullettype")}, {"gem", number("coin")}});
    } else if (cmd == "fish_die") {
        const std::string shooter = text("user"), id = text("id");
        const UserInRoom* user = scene ? scene->User(shooter) : nullptr;
        const auto before = coins_.find(shooter);
        // With 500 coins remembered and 530 now, win is 30. It is 0 when the shooter is not in the
        // room or no earlier count is known. "money" is the server's own figure, printed beside it
        // for comparison.
        const std::int64_t win = user && before != coins_.end() ? user->Coin->Value() - before->second : 0;
        const auto type = fishTypes_.find(id);
        nlohmann::ordered_json kill = {{"id", id},
                                       {"type", type == fishTypes_.end() ? std::string() : type->second},
                                       {"shooter", shooter},
                                       {"win", win},
                                       {"money", number("money")}};
        // The shooter's lock as this client has it: a locked fish still well inside the
        // field here is inside on the server too, so the kill must be that fish.
        if (const ShootingGun* gun = user && scene ? scene->GunOfSeat(user->Position) : nullptr; gun && !gun->LockedFishID().empty()) {
            const FishMovement* locked = scene->Fish(gun->LockedFishID());
            // Uses world coordinates, with both limits exclusive: a fish at (3, -7) is not inside
            // because 7 is not below 6. A lock on a fish the scene no longer has also gives false.
            const bool inside = locked && std::fabs(locked->transform().position().x) < 11.0f &&
                                std::fabs(locked->transform().position().y) < 6.0f;
            // The "lock" field appears only when the shooter's gun has a locked fish, so readers
            // must expect lines without it.
            kill["lock"] = {{"fish", gun->LockedFishID()}, {"inside", inside}};
        }
        Emit("kill", std::move(kill));
        // Dropped only now, since the type was needed for the line above.
        fishTypes_.erase(id);
    } else if (cmd == "res_listSkill") {
        // Starts as an object so that an empty list prints as {} and not as null.
        nlohmann::ordered_json uses = nlohmann::ordered_json::object();
        for (const auto& row : params.GetObjectArray("listData")) uses[row.GetUtfString("skillId")] = row.GetInt("quantity");
        Emit("skill_list", {{"uses", uses}});
    } else if (cmd == "res_chooseTarget") {
        // Unlike a shot, a reply without any code is accepted here; only a code other than 1 is
        // turned away.
        if (params.HasKey("message_code") && params.GetInt("message_code") != 1) return;
        Emit("target", {{"user", text("user")}, {"fish", text("fishId")}});
    } else if (cmd == "res_public_chat") {
        Emit("chat", {{"user", text("uname")}, {"text", text("content")}, {"emoji", text("displayname") == "true"}});
    } else if (cmd == "res_user_out_room") {
        // Other players leaving the room print nothing and leave the fish types in place.
        if (text("username") != own) return;
        Emit("room_left", {{"fish", number("fish")}, {"coins", number("coins")}, {"gem", Session::Gem->Value()}});
        fishTypes_.clear();
    }
}

// A skill's speed change steps the fish again: its fish lines are taken once the room has.
void BotObserver::OnCommandHandled(const std::string& cmd, const platform::typed::Object& params) {
    if (cmd != "res_StartSkill" && cmd != "res_EndSkill") return;
    auto text = [&](const char* key) { return params.HasKey(key) ? params.GetUtfString(key) : std::string(); };
    const bool start = cmd == "res_StartSkill";
    nlohmann::ordered_json fields = {{"skill", text("skillID")}, {"user", text("username")}};
    // Only a start carries a duration, 0 when the server sent none.
    if (start) fields["duration"] = params.HasKey("timeInSeconds") ? params.GetLong("timeInSeconds") : 0;
    // The tick and speed are treated as a pair: speed is read on the strength of speedTick being
    // there.
    if (params.HasKey("speedTick")) {
        fields["speedTick"] = params.GetLong("speedTick");
        fields["speed"] = params.GetFloat("speed");
    }
    // Attached to the end of a skill only, with the fish as they stand after the command was
    // handled.
    if (!start) fields["fish"] = FishLines();
    Emit(start ? "skill_start" : "skill_end", std::move(fields));
}

nlohmann::ordered_json BotObserver::FishLines() const {
    // Each live fish with what its movement started from, so its path can be stepped again.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    ShootingScene* scene = Game::Shooting.Get();
    // Outside a room the result is an empty array, so the field keeps its type.
    if (!scene) return list;
    for (const auto& [id, f] : scene->Fishes) {
        if (!f) continue;
        const engine::Vec3 p = f->transform().localPosition();
        list.push_back({{"id", id},
                        {"path", f->path},
                        {"x0", f->posX},
                        {"y0", f->posY},
                        {"speed", f->speed()},
                        {"born", f->bornTick},
                        {"frame", f->frameLife()},
                        {"x", p.x},
                        {"y", p.y},
                        {"lagMs", f->catchUpMs},
                        {"shiftX", f->directionLag.x},
                        {"shiftY", f->directionLag.y}});
    }
    return list;
}

// Follows one match through arenaStake_, arenaPhase_ and arenaScore_, which a successful join
// resets. A missing code reads as 0 and therefore as not successful.
void BotObserver::OnArenaCommand(const std::string& cmd, const platform::typed::Object& params) {
    const std::int32_t code = params.HasKey("message_code") ? params.GetInt("message_code") : 0;
    if (cmd == "res_user_join_arena") {
        if (code != 1) return;
        // Remembered because the later messages about other players joining are printed with this
        // stake, not one of their own.
        arenaStake_ = params.GetInt("bet");
        arenaPhase_.clear();
        // No score yet, so the first one found is printed even when it is 0.
        arenaScore_ = -1;
        Emit("arena_queue", {{"stake", arenaStake_}, {"players", 1}});
    } else if (cmd == "user_join_arena") {
        Emit("arena_queue", {{"stake", arenaStake_}, {"players", params.GetInt("total_user")}});
    } else if (cmd == "res_user_out_room") {
        // Room exits can end up here as well, so the line needs a live Arena besides the success
        // code.
        if (code == 1 && Arena::Instance) Emit("arena_left");
    } else if (cmd == "phase_arena") {
        const std::string name = params.GetUtfString("name");
        // A repeated phase message prints no second arena_phase line but still goes on to the
        // score check below. "Result" is left out because it has its own arena_result line.
        if (name != arenaPhase_ && name != "Result") Emit("arena_phase", {{"name", name}, {"time", params.GetInt("time")}});
        arenaPhase_ = name;
        PlayArenaManager* match = PlayArenaManager::Instance;
        if (!match) return;
        const std::string me = UserManager::DisplayName.value_or("");
        if (name == "Run") {
            for (std::size_t i = 0; i < match->listUserResult.size(); ++i) {
                const auto& r = match->listUserResult[i];
                // Rows are matched by display name. Only a changed score prints, so a new rank
                // with the same score stays silent.
                if (r->DisplayName->Value() != me || r->Coin->Value() == arenaScore_) continue;
                arenaScore_ = r->Coin->Value();
                // The rank is the place in the list counted from 1, so index 2 is rank 3.
                Emit("arena_score", {{"score", arenaScore_}, {"rank", i + 1}});
            }
        } else if (name == "Result") {
            // What the panel shows: the own row's place and prize.
            engine::GameObject* rows = engine::FindChild(match->resultPanel.Get(), "frame/rows");
            // Both stay 0 when the panel, the own row or its prize text is not found; the line is
            // printed all the same.
            std::int64_t rank = 0, prize = 0;
            for (std::size_t i = 0; rows && i < rows->childCount(); ++i) {
                engine::GameObject* row = rows->child(i);
                engine::GameObject* prizeText = row->Find("prize");
                if (row->name() != me || !prizeText) continue;
                rank = static_cast<std::int64_t>(i) + 1;
                auto* text = prizeText->GetComponent<engine::ui::Text>();
                // Every digit of the shown amount, its group separators aside.
                std::string digits;
                for (char c : text ? text->text() : std::string()) if (c >= '0' && c <= '9') digits += c;
                // "1.250.000" has been reduced to 1250000 here. The empty case is caught first
                // because stoll throws on a text without digits.
                prize = digits.empty() ? 0 : std::stoll(digits);
            }
            Emit("arena_result", {{"rank", rank}, {"prize", prize}, {"players", rows ? rows->childCount() : 0}});
        }
    }
}

void BotObserver::OnRequestSent(const std::string& cmd, const platform::typed::Object& params) {
    if (cmd != "user_shoot" || !Game::Shooting.Get()) return;
    // Two decimals are kept, so 45.678 becomes 45.68. The float is widened before the
    // multiplication to avoid adding error.
    Emit("shot", {{"angle", params.HasKey("angle") ? std::round(double{params.GetFloat("angle")} * 100) / 100 : 0.0},
                  {"bullet", params.HasKey("bullettype") ? params.GetUtfString("bullettype") : std::string()}});
}

// Rebuilt from nothing each time, so players who left drop out and the map is empty outside a
// room.
void BotObserver::RememberCoins() {
    coins_.clear();
    if (ShootingScene* scene = Game::Shooting.Get())
        for (const auto& [name, user] : scene->Users)
            if (user) coins_[name] = user->Coin->Value();
}

// Handler for the hub's OnLoginSuccess. Being bound by member pointer, an equal handler can be
// made again for the removal in OnDestroy, so it needs no member of its own.
void BotObserver::WatchSignInEvents() {
    Emit("signed_in", {{"user", UserManager::UserName.value_or("")}});
}

// Compares the state at the end of each frame with the last look and prints only differences. The
// coins are remembered last, after the watchers have run.
void BotObserver::LateUpdate() {
    if (const auto change = scenes_.Look(engine::App::Current(), false)) Emit("scene", {{"name", change->name}});
    // The sign-in hub is created by the start scene; follow it once it exists.
    if (auto* events = Game::Events.Get(); events && eventsWatched_ != events) {
        // Remembering the pointer keeps the handlers from being added again each frame, while a
        // new hub is still picked up.
        eventsWatched_ = events;
        events->OnLoginSuccess.Add(engine::Handler<>::Bind<&BotObserver::WatchSignInEvents>(this));
        events->OnLoginFail.Add(loginFail_);
    }
    WatchPanels();
    if (const int gem = Session::Gem->Value(); !gemSeen_ || gem != gem_) {
        // A first reading of 0 is stored silently, as it says nothing yet. A first reading of 50
        // prints, and so does a later fall back to 0.
        if (gemSeen_ || gem != 0) Emit("balance", {{"gem", gem}});
        gemSeen_ = true;
        gem_ = gem;
    }
    WatchMessageBox();
    WatchProgression();
    WatchShop();
    RememberCoins();
}

// The field is watched by the fixed steps, not by frames: a step sees what the steps before
// and the messages they brought made of it, the same however frames group the steps, so a
// replay draws it as the visit did.
void BotObserver::FixedUpdate() { WatchField(); }

void BotObserver::WatchField() {
    const ShootingScene* scene = Game::Shooting.Get();
    const auto tick = client::record::RoomClock::Now();
    if (!scene || !tick) {
        // Forgets the last second, so the next room prints its field at the first step even when
        // its clock stands at the same second.
        fieldSecond_ = -1;
        return;
    }
    // Once per room second, at the first step that reached it.
    const std::int64_t second = *tick / kFieldTicks;
    if (second == fieldSecond_) return;
    fieldSecond_ = second;
    nlohmann::ordered_json fish = nlohmann::ordered_json::array();
    for (const auto& [id, f] : scene->Fishes) {
        if (!f) continue;
        const engine::Vec3 p = f->transform().localPosition();
        // Three values without names make an array, so each fish prints as [id, x, y], which keeps
        // a line sent every second short.
        fish.push_back({id, p.x, p.y});
    }
    Emit("field", {{"tick", *tick}, {"fish", std::move(fish)}});
}

void BotObserver::WatchProgression() {
    const int level = Session::CurrentVIPLevel->Value(), points = Session::CurrentVIPGem->Value();
    if (level != vipLevel_ || points != vipPoints_) {
        // A negative vipLevel_ means nothing has been read yet. A first reading of level 0 with 0
        // points is stored without a line; any other first reading prints.
        if (vipLevel_ >= 0 || level != 0 || points != 0) Emit("vip", {{"level", level}, {"points", points}});
        vipLevel_ = level;
        vipPoints_ = points;
    }
    const auto& state = FreeManager::CheckInSFSData;
    // Compares the number of replies, not their content, so a second reply with the same day still
    // prints.
    if (state && checkInReplies_ != FreeManager::CheckInReplies) {
        checkInReplies_ = FreeManager::CheckInReplies;
        Emit("checkin_state", {{"day", state->GetInt("dailyreward")}, {"checked", state->GetBool("Checked")}});
    }
    SaveLoadData* store = SaveLoadData::Instance;
    if (!store) return;
    for (const auto& [id, m] : store->listMission) {
        // try_emplace adds a mission seen for the first time with its present progress and leaves
        // a known one alone; fresh tells the two apart.
        auto [it, fresh] = missionProgress_.try_emplace(id, m.progress);
        if (!fresh && it->second == m.progress) continue;
        it->second = m.progress;
        // A mission first seen at 0 prints nothing, one first seen part-way does. Going 0, 1, 3
        // with target 3 gives a line at 1 and another at 3.
        if (fresh && m.progress == 0) continue;
        Emit("mission", {{"id", id}, {"progress", m.progress}, {"goal", m.target}});
        // Needs progress exactly at the target and status 0. As it sits behind the check for
        // changed progress, a mission that stays full is not announced again each frame.
        if (m.target > 0 && m.progress == m.target && m.status == 0) {
            lastCompleted_ = id;
            Emit("mission_complete", {{"id", id}});
        }
    }
}

// Prints when a panel goes from hidden to shown, not while it stays open and not when it closes.
void BotObserver::WatchPanels() {
    auto& app = engine::App::Current();
    for (const auto& [name, event] : {std::pair<std::string, std::string>{"loginPanel", "sign_in_panel"},
                                      std::pair<std::string, std::string>{"menuPanel", "lobby"}}) {
        engine::GameObject* panel = FindShownOrHidden(app, name);
        const bool shown = panel && panel->activeInHierarchy();
        // A reference into the map, so the assignment below is remembered. A new entry starts as
        // false, hence a panel already open at the first look prints.
        bool& was = panelShown_[name];
        if (shown && !was) Emit(event, {{"panel", name}});
        was = shown;
    }
}

void BotObserver::WatchMessageBox() {
    MessageBox* box = MessageBox::instance;
    const bool showing = box && box->IsShowing();
    // The wait form (no buttons, cycling "Loading") is not a message.
    const bool hasButton = box && ((box->btnOk && box->btnOk->activeSelf()) || (box->btnCancel && box->btnCancel->activeSelf()));
    const std::string text = showing && box->content ? box->content->text() : std::string();
    // Prints when the box opens and again when its text changes while open. The same text prints
    // once more after the box was seen closed, because messageShowing_ went false in between.
    if (showing && hasButton && !text.empty() && (!messageShowing_ || text != shownMessage_)) {
        const std::string title = box->title ? box->title->text() : std::string();
        messages_.push_back(text);
        Emit("message", {{"title", title}, {"text", text}});
    }
    // Follows the same conditions as the print above, so a box still without buttons or text
    // counts as closed and prints once both are there.
    messageShowing_ = showing && hasButton && !text.empty();
    shownMessage_ = messageShowing_ ? text : std::string();
}

}  // namespace finshot::bot

#include "client/bot/BotObserver.h"

#include "client/core/FinshotEvents.h"
#include "client/core/Game.h"
#include "client/core/Network.h"
#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/ui/MessageBox.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "model/catalogue/CatalogueParse.h"

#include <cmath>

namespace finshot::bot {

namespace {

// Catalogue command -> the key of its text and the parser that counts its rows.
struct CatalogueReply {
    const char* name;
    const char* key;
    std::size_t (*rows)(const std::string&);
};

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

engine::GameObject* FindShownOrHidden(engine::App& app, const std::string& name) {
    for (engine::Scene* scene : {&app.activeScene(), &app.keptScene()})
        for (std::size_t i = 0; i < scene->rootCount(); ++i) {
            engine::GameObject* root = scene->root(i);
            if (root->name() == name) return root;
            // Panels sit a few levels down (canvas, screen); a path search is enough.
            std::vector<engine::GameObject*> stack{root};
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

void BotObserver::Awake() {
    commandHandler_ = SFSManager::AddCommandListener(
        [this](const std::string& cmd, const platform::typed::Object& params) { OnCommand(cmd, params); });
    postError_ = engine::Handler<>([this] { Emit("error", {{"reason", "an HTTP request failed"}}); });
    Network::OnPostError.Add(postError_);
    loginFail_ = engine::Handler<const std::string&>([this](const std::string& text) { Emit("login_failed", {{"text", text}}); });
}

void BotObserver::OnDestroy() {
    SFSManager::RemoveCommandListener(commandHandler_);
    Network::OnPostError.Remove(postError_);
    if (auto* events = Game::Events.Get(); events && eventsWatched_ == events) {
        events->OnLoginSuccess.Remove(engine::Handler<>::Bind<&BotObserver::WatchSignInEvents>(this));
        events->OnLoginFail.Remove(loginFail_);
    }
}

void BotObserver::Emit(const std::string& event, nlohmann::ordered_json fields) {
    ++counts_[event];
    nlohmann::ordered_json line;
    const double t = engine::App::Current().time().time;
    line["t"] = std::round(t * 1000) / 1000;
    line["event"] = event;
    for (auto& [key, value] : fields.items()) line[key] = value;
    if (sink) sink(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

int BotObserver::Count(const std::string& event) const {
    auto it = counts_.find(event);
    return it == counts_.end() ? 0 : it->second;
}

void BotObserver::OnCommand(const std::string& cmd, const platform::typed::Object& params) {
    if (auto it = Catalogues().find(cmd); it != Catalogues().end()) {
        const auto& reply = it->second;
        catalogueRows_[reply.name] = params.HasKey(reply.key) ? reply.rows(params.GetUtfString(reply.key)) : 0;
        if (catalogueRows_.size() == Catalogues().size()) {
            nlohmann::ordered_json rows;
            for (const char* n : {"bullet", "fish", "responsecode", "path", "quest"}) rows[n] = catalogueRows_[n];
            Emit("catalogues", rows);
            catalogueRows_.clear();
        }
    } else if (cmd == "res_update_jackpot_value") {
        const auto gold = static_cast<std::int64_t>(std::floor(params.GetDouble("jackpot_gold")));
        const auto gem = static_cast<std::int64_t>(std::floor(params.GetDouble("jackpot_gem")));
        if (gold != jackpotGold_ || gem != jackpotGem_) {
            jackpotGold_ = gold;
            jackpotGem_ = gem;
            Emit("jackpot", {{"gold", gold}, {"gem", gem}});
        }
    } else if (cmd == "notification") {
        Emit("ticker", {{"text", params.HasKey("message") ? params.GetUtfString("message") : std::string()}});
    }
}

void BotObserver::WatchSignInEvents() {
    Emit("signed_in", {{"user", UserManager::UserName.value_or("")}});
}

void BotObserver::LateUpdate() {
    auto& app = engine::App::Current();
    // A scene loaded again under the same name is a change too: its first object is new.
    const std::string& scene = app.scenes().ActiveSceneName();
    engine::Scene& active = app.activeScene();
    const bool replaced = sceneRoot_.Get() == nullptr && active.rootCount() > 0;
    if (!scene.empty() && (scene != scene_ || replaced)) {
        scene_ = scene;
        sceneRoot_ = active.rootCount() > 0 ? active.root(0) : nullptr;
        Emit("scene", {{"name", scene}});
    }
    // The sign-in hub is created by the start scene; follow it once it exists.
    if (auto* events = Game::Events.Get(); events && eventsWatched_ != events) {
        eventsWatched_ = events;
        events->OnLoginSuccess.Add(engine::Handler<>::Bind<&BotObserver::WatchSignInEvents>(this));
        events->OnLoginFail.Add(loginFail_);
    }
    WatchPanels();
    if (const int gem = Session::Gem->Value(); !gemSeen_ || gem != gem_) {
        if (gemSeen_ || gem != 0) Emit("balance", {{"gem", gem}});
        gemSeen_ = true;
        gem_ = gem;
    }
    WatchMessageBox();
}

void BotObserver::WatchPanels() {
    auto& app = engine::App::Current();
    for (const auto& [name, event] : {std::pair<std::string, std::string>{"loginPanel", "sign_in_panel"},
                                      std::pair<std::string, std::string>{"menuPanel", "lobby"}}) {
        engine::GameObject* panel = FindShownOrHidden(app, name);
        const bool shown = panel && panel->activeInHierarchy();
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
    if (showing && hasButton && !text.empty() && (!messageShowing_ || text != shownMessage_)) {
        const std::string title = box->title ? box->title->text() : std::string();
        messages_.push_back(text);
        Emit("message", {{"title", title}, {"text", text}});
    }
    messageShowing_ = showing && hasButton && !text.empty();
    shownMessage_ = messageShowing_ ? text : std::string();
}

}  // namespace finshot::bot

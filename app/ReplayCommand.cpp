#include "app/ReplayCommand.h"

#include "client/art/Art.h"
#include "client/bot/BotObserver.h"
#include "client/core/GlobalData.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/net/SFSManager.h"
#include "client/record/GameEventJson.h"
#include "client/record/ReplaySchedule.h"
#include "client/record/SceneWatch.h"
#include "client/scenes/ArenaScene.h"
#include "client/scenes/Layout.h"
#include "client/scenes/PlayCoinScene.h"
#include "client/scenes/PlayGemScene.h"
#include "client/scenes/StartSceneFlow.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/sdl/GameWindow.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

#include <iostream>
#include <memory>

namespace finshot::app {

namespace {

using client::record::ReplaySchedule;

// Frames a replay waits for a room scene the recording entered before loading it itself.
constexpr int kSceneWaitFrames = 60;
// Frames shown after the last line before a headless replay ends, so its effects settle.
constexpr int kTailFrames = 30;

// The lobby needs the servers, so a replay shows this in its place.
void RegisterLobbyStandIn(engine::App& app) {
    app.scenes().Register(GlobalData::sceneMenu, [] {
        namespace ly = scenes::layout;
        engine::GameObject* canvas = ly::Canvas("ReplayLobby");
        ly::Image(canvas, "background", {0, 0}, ly::kCanvasSize, {0.02f, 0.10f, 0.20f, 1});
        ly::Label(canvas, "caption", Tr("The lobby is not part of a replay."), {0, 0}, {1000, 60}, 32);
    });
}

// Hands the session the lines due now. Called from the session's Update, as the client
// handles its events, and before every fixed tick: a line recorded at a step comes after
// that step's work and before the next step, as it came in the visit, however the replay's
// frames group the steps. Before the tick rather than after it, so a line of the step a room
// began at is in before the room's first tick even when that tick opens the next frame.
class ReplayPump {
public:
    explicit ReplayPump(ReplaySchedule& schedule) : schedule_(schedule) {}

    void Pump(bool inUpdate, std::uint64_t step) {
        auto& app = engine::App::Current();
        scenes_.Look(app, inUpdate);
        if (!SFSManager::instance) return;
        for (const auto* line : schedule_.Due(step, scenes_.scene(), scenes_.began()))
            if (auto event = client::record::EventFromLine(line->type, line->fields)) SFSManager::instance->Deliver(*event);
    }

private:
    ReplaySchedule& schedule_;
    client::record::SceneWatch scenes_;
};

// Space pauses and resumes, 1, 2 and 4 set the speed; a headless replay ends after its last
// line. Game time is scaled, so the fixed steps and with them the field follow the speed.
class ReplayControls : public engine::Component {
public:
    ReplaySchedule* schedule = nullptr;
    ReplayPump* pump = nullptr;
    float speed = 1;
    bool headless = false;

    void Start() override {
        // Over every scene, so a viewer always sees that this is a replay and at what speed.
        namespace ly = scenes::layout;
        engine::GameObject* canvas = ly::Canvas("ReplayState", 50);
        engine::DontDestroyOnLoad(canvas);
        // Takes every touch, so the viewer cannot shoot or press in the replayed room.
        ly::Image(canvas, "inputShield", {0, 0}, ly::kCanvasSize, {0, 0, 0, 0});
        // Under the Leave button, clear of the seat panels in the corners.
        ly::Image(canvas, "stateBack", {175, -250}, {320, 34}, {0, 0, 0, 0.55f}, {0.0f, 1.0f});
        state_ = ly::Label(canvas, "state", "", {175, -250}, {310, 28}, 18, {0.0f, 1.0f});
        // The hook runs while the step count is still the last step's.
        beforeTick_ = engine::App::Current().onBeforeFixedTick.Add(
            [this] { pump->Pump(false, engine::App::Current().time().tickCount); });
    }

    void OnDestroy() override {
        if (auto* app = engine::App::CurrentOrNull()) app->onBeforeFixedTick.Remove(beforeTick_);
    }

    void Update() override {
        auto& app = engine::App::Current();
        if (const auto* input = engine::input::Input::Find(app)) {
            using engine::input::Key;
            if (input->GetKeyDown(Key::Space)) paused_ = !paused_;
            for (const auto& [key, value] : {std::pair{Key::Digit1, 1.0f}, {Key::Digit2, 2.0f}, {Key::Digit4, 4.0f}})
                if (input->GetKeyDown(key)) speed = value;
        }
        app.time().timeScale = paused_ ? 0.0f : speed;
        ShowState();
        const auto& waiting = schedule->waitingFor();
        waitedFrames_ = waiting ? waitedFrames_ + 1 : 0;
        if (waiting && waitedFrames_ == kSceneWaitFrames) {
            log::Info("replay: the client did not enter '{}' by itself; loading it", *waiting);
            app.scenes().LoadScene(*waiting);
        }
        if (!schedule->finished()) return;
        if (!ended_) {
            ended_ = true;
            log::Info("replay: the recording's {} lines are played", schedule->recording().lines.size());
        }
        if (headless && ++tail_ > kTailFrames) app.Quit();
    }

private:
    void ShowState() {
        engine::ui::Text* state = state_.Get();
        if (!state) return;
        std::string text = Tr("Replay {}x", static_cast<int>(speed));
        if (schedule->finished())
            text = Tr("Replay: the recording ended");
        else if (paused_)
            text += " - " + Tr("paused (space goes on)");
        if (state->text() != text) state->SetText(text);
    }

    engine::Ref<engine::ui::Text> state_;
    engine::Handler<> beforeTick_;
    int waitedFrames_ = 0;
    bool paused_ = false;
    bool ended_ = false;
    int tail_ = 0;
};

}  // namespace

int Replay(const PlayOptions& options) {
    std::string error;
    auto recording = client::record::ReadRecording(options.replay, error);
    if (!recording) {
        std::cerr << "finshot play: --replay: " << error << "\n";
        return 2;
    }
    // Every line the replay hands the client is checked before the client sees any.
    for (const auto& line : recording->lines) {
        try {
            client::record::EventFromLine(line.type, line.fields);
        } catch (const client::record::RecordFormatError& e) {
            std::cerr << "finshot play: --replay: " << options.replay << ": line " << line.number << ": " << e.what()
                      << "\n";
            return 2;
        }
    }
    if (recording->cutShort)
        std::cerr << "finshot play: " << options.replay << " ends in a cut line (the visit did not end cleanly); "
                  << "replaying up to it\n";
    // Who the visit was signed in as: the rooms tell the own seat and rows by these.
    auto text = [&](const char* key) {
        const auto at = recording->header.find(key);
        return at != recording->header.end() && at->is_string() ? at->get<std::string>() : std::string();
    };
    const std::string user = text("user"), displayName = text("display_name");
    ReplaySchedule schedule(std::move(*recording),
                            {GlobalData::scenePlayCoin, GlobalData::scenePlayGem, GlobalData::sceneArena});

    engine::App app;
    art::RegisterAll(app.resources());
    texts::UseStored();
    scenes::RegisterPlayCoinScene(app);
    scenes::RegisterPlayGemScene(app);
    scenes::RegisterArenaScene(app);
    RegisterLobbyStandIn(app);

    auto window = OpenPlayWindow(app, options.headless);
    if (!window) return 1;

    // The session and the other objects of a whole run, as the start scene makes them; the
    // session takes its events from the recording and never connects.
    UserManager::UserName = user;
    UserManager::DisplayName = displayName;
    ReplayPump pump(schedule);
    SFSManager::eventSource = [&pump] { pump.Pump(true, engine::App::Current().time().tickCount); };
    scenes::CreatePersistentObjects();
    engine::GameObject* driver = engine::GameObject::Create("Replay");
    engine::DontDestroyOnLoad(driver);
    auto* controls = driver->AddComponent<ReplayControls>();
    controls->schedule = &schedule;
    controls->pump = &pump;
    controls->speed = static_cast<float>(options.speed);
    controls->headless = options.headless;
    // The bot's event lines, so a replay can be compared with the visit it replays.
    driver->AddComponent<bot::BotObserver>()->sink = [](const std::string& line) { std::cout << line << std::endl; };

    const auto ran = window->Run(options.frames > 0 ? static_cast<std::uint64_t>(options.frames) : 0, !options.headless);
    int status = 0;
    if (!options.screenshot.empty() && !window->SaveScreenshot(options.screenshot, error)) {
        std::cerr << "finshot play: no screenshot: " << error << "\n";
        status = 1;
    }
    if (options.headless)
        std::cout << "finshot play: replayed " << schedule.delivered() << " of " << schedule.recording().lines.size()
                  << " lines in " << ran << " frames, scene \"" << app.scenes().ActiveSceneName() << "\""
                  << (options.screenshot.empty() ? "" : ", picture in " + options.screenshot) << std::endl;
    window.reset();
    SFSManager::eventSource = nullptr;
    return status;
}

}  // namespace finshot::app

/*
 * Carries the start from a finished server directory to the menu as a chain of calls: Awake
 * subscribes to NetworkInstance, its event runs OnDirectory, and that reaches Proceed directly or
 * through PickNode. The steps share the global Network::Info, which takes the port overrides first
 * and then perhaps a chosen node, and has to be final before the session is created. A failed,
 * late or unreadable node list still leads to Proceed.
 */
#include "client/scenes/StartSceneFlow.h"

#include "client/shooting/SkillCommandListeners.h"

#include "client/core/FinshotEvents.h"
#include "client/core/GlobalData.h"
#include "client/core/Network.h"
#include "client/core/NetworkInstance.h"
#include "client/core/ServerNodes.h"
#include "client/net/NetworkHttp.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/account/FBConnector.h"
#include "client/scenes/Layout.h"
#include "client/scenes/ShopScreens.h"
#include "client/scenes/SocialLinks.h"
#include "client/world/SaveLoadData.h"
#include "client/ui/Immortal.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/ui/MusicManager.h"
#include "client/ui/PersistAcrossScenes.h"
#include "client/ui/SoundManager.h"
#include "engine/app/App.h"
#include "engine/audio/AudioMixer.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

#include <chrono>
#include <memory>
#include <random>

namespace finshot::scenes {

namespace {

// "host:9933" -> "host:N"
void ReplaceHostPort(std::string& hostPort, std::uint16_t port) {
    // Cuts at the first colon, so the host part must not contain one: "host:9933" with 7000 gives
    // "host" + ":7000". An entry without a colon stays as it is and gets no port.
    if (auto colon = hostPort.find(':'); colon != std::string::npos)
        hostPort = hostPort.substr(0, colon) + ":" + std::to_string(port);
}

// "http://host:8082/path/" -> "http://host:N/path/"
void ReplaceUrlPort(std::string& url, std::uint16_t port) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return;
    const auto colon = url.find(':', scheme + 3);
    const auto slash = url.find('/', scheme + 3);
    if (colon == std::string::npos || (slash != std::string::npos && colon > slash)) return;
    // Without a slash nothing follows the port; substr at npos would throw, hence the empty tail.
    url = url.substr(0, colon) + ":" + std::to_string(port) + (slash == std::string::npos ? "" : url.substr(slash));
}

}  // namespace

// Each port is handled by itself, and 0 skips its group. The entries of all three platforms are
// changed in place, whichever one is running.
void StartSceneFlow::ApplyPortOverrides(NetworkModel& directory, std::uint16_t httpPort, std::uint16_t gamePort) {
    if (gamePort)
        for (auto* entry : {&directory.sfsproxy.android, &directory.sfsproxy.ios, &directory.sfsproxy.webgl})
            ReplaceHostPort(*entry, gamePort);
    if (httpPort)
        for (auto* entry : {&directory.apiproxy.android, &directory.apiproxy.ios, &directory.apiproxy.webgl})
            ReplaceUrlPort(*entry, httpPort);
}

void StartSceneFlow::Awake() {
    // Before ResetNetworkOnStart raises the reset, which builds the directory at once.
    if (auto* network = GetComponent<NetworkInstance>()) {
        // The binding refers to this component, so OnDestroy has to remove the same one;
        // subscribed_ records that there is something to remove.
        network->OnAfterGetServerInfo.Add(engine::Handler<>::Bind<&StartSceneFlow::OnDirectory>(this));
        subscribed_ = true;
    } else {
        // No event reaches the flow in this case, so neither the kept objects nor the menu follow
        // from it.
        log::Error("StartSceneFlow on '{}' has no NetworkInstance beside it", gameObject().name());
    }
}

void StartSceneFlow::OnDestroy() {
    if (auto* network = GetComponent<NetworkInstance>(); network && subscribed_)
        network->OnAfterGetServerInfo.Remove(engine::Handler<>::Bind<&StartSceneFlow::OnDirectory>(this));
}

void StartSceneFlow::OnDirectory() {
    // Comes before the request for nodes, so that the request already goes to the replaced HTTP
    // port.
    ApplyPortOverrides(Network::Info, httpPort, gamePort);
    // A game port given by the options names the server to play on.
    if (gamePort) return Proceed();
    StartRoutine(PickNode());
}

// Both callbacks share ownership of the answer, so a reply after the deadline still writes to a
// living object. `done` is set on either outcome and `text` on success alone: done without text
// means the request failed.
std::shared_ptr<StartSceneFlow::NodeListAnswer> StartSceneFlow::AskForNodes() {
    auto answer = std::make_shared<NodeListAnswer>();
    Network::Get(Network::Server() + "directory")
        ->Then([answer](const ResponseBody& body) {
            answer->text = body.text;
            answer->done = true;
        })
        .IfError([answer](const std::string& error) {
            log::Info("no list of game servers ({}); the directory stays as built", error);
            answer->done = true;
        });
    return answer;
}

engine::Routine StartSceneFlow::PickNode() {
    // Only trivially copied captures in the routine's waits (members hold the rest).
    nodeAnswer_ = AskForNodes();
    // The network's own time, not the game's: a host that does not answer must not hold up the start.
    nodeDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(kNodeListSeconds * 1000));
    co_await engine::WaitUntil([this] { return nodeAnswer_->done || std::chrono::steady_clock::now() > nodeDeadline_; });
    // Moved out only now, because the wait condition above reads the member each time it is
    // checked.
    const auto answer = std::move(nodeAnswer_);
    if (!answer->done) log::Warn("the list of game servers took too long; the directory stays as built");
    if (answer->text) {
        const auto nodes = ParseServerNodes(*answer->text);
        std::random_device random;
        // A number from 0 up to but not including 1, drawn anew for each pick, so that starts can
        // be spread over the listed nodes.
        const double draw = std::uniform_real_distribution<double>(0, 1)(random);
        // An unreadable list and a list from which no node is picked end alike: Network::Info
        // stays untouched.
        if (const auto node = nodes ? PickServerNode(*nodes, draw) : std::nullopt) {
            UseServerNode(Network::Info, *node);
            log::Info("{} game servers listed; playing on {}", nodes->size(), node->id);
        }
    }
    Proceed();
}

// The kept objects come before the menu, so the menu's scene can count on them. When no menu is
// registered, the run stays in the start scene with those objects made.
void StartSceneFlow::Proceed() {
    log::Info("game server {}, HTTP API {}", Network::GameServerProxy(), Network::Server());
    CreatePersistentObjects();
    auto& scenes = engine::App::Current().scenes();
    if (scenes.Has(GlobalData::sceneMenu)) scenes.LoadScene(GlobalData::sceneMenu);
}

namespace {

// The box's own layout in the game's pictures: frames, and OK in green, Cancel in red.
void DressMessageBox(MessageBox& box) {
    namespace ly = layout;
    // Reads the box's own fields, so it has to run after the component has filled them. Buttons
    // and title are skipped when null.
    ly::Dress(engine::FindChild(box.messageBox, "panel"), "UI/messageBox");
    ly::Dress(engine::FindChild(box.smatMessageBox, "panel"), "UI/messageBox");
    ly::Dress(engine::FindChild(box.inviteArenaPanel, "frame"), "UI/dialog");
    for (engine::ui::Button* ok : {box.ok, box.smartOK})
        if (ok) ly::Dress(&ok->gameObject(), "UI/buttonGreen");
    for (engine::ui::Button* cancel : {box.cancel, box.SmartCancel})
        if (cancel) ly::Dress(&cancel->gameObject(), "UI/buttonRed");
    if (box.title) box.title->color = {1, 0.84f, 0.3f, 1};
    ly::DressButtons(box.inviteArenaPanel, "UI/buttonBlue");
}

}  // namespace

void CreatePersistentObjects() {
    using engine::GameObject;
    namespace ly = layout;

    // The session reads the directory's address when it is created.
    GameObject* session = GameObject::Create("SFSManager");
    session->AddComponent<SFSManager>();
    // The skill list comes when the player sits down, before the room is loaded.
    session->AddComponent<UpdateSkillList>();
    GameObject::Create("NetworkManager")->AddComponent<NetworkManager>();
    GameObject::Create("SaveLoadData")->AddComponent<SaveLoadData>();

    // Social network: only the fan page opens.
    GameObject* social = GameObject::Create("FBConnector");
    social->AddComponent<CreateAndMaintainFacebookSession>();
    social->AddComponent<FBConnector>();
    social->AddComponent<SocialLinks>();

    GameObject* events = GameObject::Create("FinshotEvents");
    events->AddComponent<PersistAcrossScenes>();
    events->AddComponent<FinshotEvents>();

    GameObject* audio = GameObject::Create("Immortal");
    auto* immortal = audio->AddComponent<Immortal>();
    auto mixer = std::make_shared<engine::audio::AudioMixer>();
    // Both volume parameters are exposed before Immortal gets the mixer. Their names are read from
    // Immortal's own fields, so the two sides cannot differ.
    mixer->Expose(immortal->musicVol);
    mixer->Expose(immortal->soundVol);
    immortal->audioMixer = mixer;
    GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    GameObject::Create("MusicManager")->AddComponent<MusicManager>();

    // Over every scene: the scene-loading panel, the wait overlay and ticker, the message box.
    GameObject* loadLevelCanvas = ly::Canvas("LoadLevel", 20);
    auto* loadLevel = loadLevelCanvas->AddComponent<LoadLevel>();
    GameObject* panel = ly::FullScreen(loadLevelCanvas, "loadingPanel");
    panel->AddComponent<engine::ui::Image>()->color = {0.02f, 0.10f, 0.20f, 1};
    ly::Dress(panel, "Backgrounds/bg3", {0.7f, 0.75f, 0.85f, 1});
    GameObject* bar = ly::Rect(panel, "progressBar", {0, -220}, {640, 24});
    loadLevel->progressBar = bar->AddComponent<engine::ui::Slider>();
    // The empty track under the fill.
    ly::Image(bar, "track", {0, 0}, {648, 32}, {0, 0, 0, 0.45f})->raycastTarget = false;
    // Made after the track so that it lies over it. The track is 648 by 32 and the fill 640 by 24,
    // which leaves a border of 4 all round.
    auto* fill = ly::Image(bar, "slide", {0, 0}, {640, 24}, {0.95f, 0.75f, 0.2f, 1});
    ly::Dress(&fill->gameObject(), "UI/bar");
    // The shown width follows fillAmount, from 0 to 1: 0.5 shows 320 of the 640 pixels.
    fill->fillMethod = engine::ui::FillMethod::Horizontal;
    fill->fillAmount = 0;
    loadLevel->slide = fill;
    loadLevel->content = ly::Label(panel, "content", "", {0, -180}, {900, 40}, 26);
    loadLevel->loadingPanel = panel;
    // LoadLevel sits on the canvas, not on this panel, so it stays active and can show the panel
    // again.
    panel->SetActive(false);

    GameObject* loadingCanvas = ly::Canvas("Loading", 30);
    loadingCanvas->AddComponent<Loading>();
    GameObject* boxCanvas = ly::Canvas("MessageBox", 40);
    DressMessageBox(*boxCanvas->AddComponent<MessageBox>());

    CreateShopObjects();
}

}  // namespace finshot::scenes

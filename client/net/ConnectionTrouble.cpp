/*
 * Records a connection failure, announces it through OnReport and then offers the player a retry,
 * unless there is no message box or one is already showing.
 */
#include "client/net/ConnectionTrouble.h"

#include "client/core/GlobalData.h"
#include "client/core/Texts.h"
#include "client/ui/MessageBox.h"
#include "engine/app/App.h"
#include "platform/log/Log.h"

namespace finshot::ConnectionTrouble {

namespace {
Failure last;
}

std::string HostPortOf(const std::string& url) {
    const auto scheme = url.find("://");
    const auto start = scheme == std::string::npos ? 0 : scheme + 3;
    const auto end = url.find('/', start);
    const std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return host.empty() ? url : host;
}

const Failure& Last() { return last; }

void Report(const std::string& server, const std::string& where, const std::string& reason) {
    // Stored before the event is raised, so that handlers calling Last() see this failure and not
    // the previous one.
    last = {server, where, reason};
    log::Warn("{} at {} cannot be reached: {}", server, where, reason);
    OnReport.Invoke();
    MessageBox* box = MessageBox::instance;
    if (!box || box->IsShowing()) return;
    box->Show(Tr("No connection"), Tr("Could not reach the game server at {}.\n{}", where, reason),
              MessageBoxType::OK_CANCEL,
              [](MessageBoxCallBack pressed) {
                  if (pressed != MessageBoxCallBack::OK) return;
                  // The lobby asks the server again from the start (version, then sign-in).
                  auto& scenes = engine::App::Current().scenes();
                  // Retry does nothing when the menu scene is not available.
                  if (scenes.Has(GlobalData::sceneMenu)) scenes.LoadScene(GlobalData::sceneMenu);
              },
              Tr("Retry"), Tr("Close"));
}

}  // namespace finshot::ConnectionTrouble

/*
 * Rebuilds the server directory whenever the neighbouring NetworkInstance raises OnReset. Start
 * subscribes, and each reset starts a routine that checks the host, fills it into the template,
 * parses the result and stores it in Network::Info. If any step fails, Network::Info keeps its
 * former value and OnAfterGetServerInfo is not raised.
 */
#include "client/core/GetServerInfoOnReset.h"

#include "client/core/Global.h"
#include "client/core/Network.h"
#include "platform/log/Log.h"

namespace finshot {

namespace {

constexpr const char* kTemplate =
    R"({"message": "OK","message_code": 1,"sfsproxy": {"android": "H:9933","ios": "H:9933","webgl": "H:9933"},)"
    R"("apiproxy": {"android": "http://H:8082/API_Brisca-1/webresources/","ios": "http://H:8082/API_Brisca-1/webresources/",)"
    R"("webgl": "http://H:8082/API_Brisca-1/webresources/"}})";

// A host name or IPv4 address: letters, digits, dots and hyphens. Anything else (a port, a
// scheme, a path, quotes) would silently give wrong addresses or reshape the directory.
bool IsBareHost(const std::string& host) {
    // 253 characters is the longest a DNS name can be in text form.
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string GetServerInfoOnReset::DirectoryText(const std::string& host) {
    // The only capital H in the template is the placeholder.
    std::string text;
    // Scans the template and not the result, so a capital H inside the host is never expanded
    // again.
    for (const char* p = kTemplate; *p; ++p) {
        if (*p == 'H')
            text += host;
        else
            text += *p;
    }
    return text;
}

std::optional<NetworkModel> GetServerInfoOnReset::BuildDirectory(const std::string& host) {
    if (!IsBareHost(host)) {
        finshot::log::Error("server host '{}' is not a bare host name or address; no server directory", host);
        return std::nullopt;
    }
    // Neither the template nor an accepted host contains a backslash, so this text passes through
    // unEscape unchanged.
    auto text = Global::unEscape(DirectoryText(host));
    if (!text) {
        finshot::log::Error("server directory text has a malformed escape; no server directory");
        return std::nullopt;
    }
    return NetworkModel::Parse(*text);
}

void GetServerInfoOnReset::Start() {
    if (auto* instance = BaseComp()) {
        instance->OnReset.Add(engine::Handler<>::Bind<&GetServerInfoOnReset::OnReset>(this));
        subscribed_ = true;
    } else {
        finshot::log::Error("GetServerInfoOnReset on '{}' has no NetworkInstance beside it", gameObject().name());
    }
}

void GetServerInfoOnReset::OnDestroy() {
    // The handler is removed only if Start added it and the instance still exists.
    if (auto* instance = BaseComp(); instance && subscribed_)
        instance->OnReset.Remove(engine::Handler<>::Bind<&GetServerInfoOnReset::OnReset>(this));
}

void GetServerInfoOnReset::OnReset() { StartRoutine(GetServerInfo()); }

engine::Routine GetServerInfoOnReset::GetServerInfo() {
    if (auto model = BuildDirectory(ip)) {
        // Stored before the event is raised, so listeners already read the new directory.
        Network::Info = std::move(*model);
        finshot::log::Info("server directory built for host {}", ip);
        if (auto* instance = BaseComp()) instance->OnAfterGetServerInfo.Invoke();
    }
    co_await engine::NextFrame();
}

}  // namespace finshot

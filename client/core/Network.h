#pragma once
// Where the servers are: the stored directory and the per-platform address lookups that read
// it at the moment of use, so a directory stored later is seen by every later lookup. The
// HTTP request operations on Network live with the HTTP client (client/net) and raise the
// three request events declared here.
#include "client/core/NetworkModel.h"
#include "client/core/Platform.h"
#include "engine/core/Event.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace finshot::Network {

inline NetworkModel Info;  // empty until the directory has been built

inline const std::map<Platform, std::function<std::string()>> _servers = {
    {Platform::ANDROID, [] { return Info.apiproxy.android; }},
    {Platform::IOS, [] { return Info.apiproxy.ios; }},
    {Platform::WEBGL, [] { return Info.apiproxy.webgl; }},
    {Platform::DEFAULT, [] { return Info.apiproxy.android; }}};
inline const std::map<Platform, std::function<std::string()>> _gameServerProxies = {
    {Platform::ANDROID, [] { return Info.sfsproxy.android; }},
    {Platform::IOS, [] { return Info.sfsproxy.ios; }},
    {Platform::WEBGL, [] { return Info.sfsproxy.webgl; }},
    {Platform::DEFAULT, [] { return Info.sfsproxy.android; }}};

// The HTTP API base URL.
std::string Server();
// Game server "host:port".
std::string GameServerProxy();
// The text before the first ":".
std::string GameServerProxyIP();
// The second ":"-separated part as a decimal 32-bit number; nothing when it does not parse.
std::optional<int> GameServerProxyPort();
std::string FacebookID();

// Raised by the HTTP client around every API request.
inline engine::Event<> OnBeginPost;
inline engine::Event<> OnPostError;
inline engine::Event<> OnPostResponse;

void RestoreInitialValues();

}  // namespace finshot::Network

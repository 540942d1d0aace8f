/*
 * Answers address questions from the stored directory, Info. Each call goes through the lookup
 * tables again and splits the resulting text afresh, so nothing is cached and a newly stored
 * directory takes effect at once.
 */
#include "client/core/Network.h"

#include <charconv>
#include <string_view>

namespace finshot::Network {

std::string Server() { return _servers.at(Platform::ANDROID)(); }
std::string GameServerProxy() { return _gameServerProxies.at(Platform::ANDROID)(); }

std::string GameServerProxyIP() {
    std::string proxy = GameServerProxy();
    // Without a ":" find gives npos and the whole text is returned.
    return proxy.substr(0, proxy.find(':'));
}

std::optional<int> GameServerProxyPort() {
    std::string proxy = GameServerProxy();
    std::size_t first = proxy.find(':');
    if (first == std::string::npos) return std::nullopt;
    std::size_t second = proxy.find(':', first + 1);
    std::string_view part = std::string_view(proxy).substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    int port = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), port);
    // Requiring the number to end where the part ends rejects "99x", which from_chars alone would
    // accept as 99.
    if (ec != std::errc{} || end != part.data() + part.size() || part.empty()) return std::nullopt;
    return port;
}

std::string FacebookID() { return Info.facebook; }

// Resets the directory and the three request events together.
void RestoreInitialValues() {
    Info = NetworkModel{};
    OnBeginPost.Clear();
    OnPostError.Clear();
    OnPostResponse.Clear();
}

}  // namespace finshot::Network

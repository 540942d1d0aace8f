/*
 * Spreads clients over several server nodes. ParseServerNodes reads the node list, PickServerNode
 * chooses one from a number between 0 and 1, and UseServerNode writes its address into a
 * directory. Only host and port are replaced there; the scheme and path of the API addresses stay.
 */
#include "client/core/ServerNodes.h"

#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace finshot {

namespace {

using nlohmann::json;

// An empty host passes and means "keep the directory's host". Refusing ":" and "/" keeps a host
// from altering the port or path of the address it is put into.
bool BareHost(const std::string& host) {
    return host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
           });
}

// Gives 0 for a missing, non-integer or out-of-range port, which the caller takes as unusable.
std::uint16_t Port(const json& node, const char* key) {
    const auto it = node.find(key);
    if (it == node.end() || !it->is_number_integer()) return 0;
    const auto value = it->get<std::int64_t>();
    return value > 0 && value <= 65535 ? static_cast<std::uint16_t>(value) : 0;
}

// "host:9933" -> "newhost:port", keeping the host when `host` is empty.
std::string GameEntry(const std::string& entry, const std::string& host, std::uint16_t port) {
    const std::string oldHost = entry.substr(0, entry.find(':'));
    return (host.empty() ? oldHost : host) + ":" + std::to_string(port);
}

// "http://host:8082/path/" -> "http://newhost:port/path/".
std::string ApiEntry(const std::string& url, const std::string& host, std::uint16_t port) {
    const auto scheme = url.find("://");
    // Text without a scheme, including an empty entry, is left as it is.
    if (scheme == std::string::npos) return url;
    const auto start = scheme + 3;
    const auto slash = url.find('/', start);
    const std::string authority = url.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const std::string oldHost = authority.substr(0, authority.find(':'));
    return url.substr(0, start) + (host.empty() ? oldHost : host) + ":" + std::to_string(port) +
           (slash == std::string::npos ? "/" : url.substr(slash));
}

}  // namespace

std::optional<std::vector<ServerNode>> ParseServerNodes(std::string_view text) {
    // With exceptions turned off, bad JSON gives a discarded value, which fails the is_object test
    // below.
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array()) return std::nullopt;
    std::vector<ServerNode> nodes;
    for (const json& entry : doc["nodes"]) {
        if (!entry.is_object()) continue;
        ServerNode node;
        if (entry.contains("id") && entry["id"].is_string()) node.id = entry["id"];
        if (entry.contains("host") && entry["host"].is_string()) node.host = entry["host"];
        node.httpPort = Port(entry, "http_port");
        node.gamePort = Port(entry, "game_port");
        // A bad entry is skipped without failing the list, so the result can be an empty vector,
        // unlike the nothing returned for a malformed document.
        if (!node.httpPort || !node.gamePort || !BareHost(node.host)) {
            log::Warn("server directory: an entry without a usable address left out");
            continue;
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::optional<ServerNode> PickServerNode(const std::vector<ServerNode>& nodes, double draw) {
    // With fewer than two nodes there is no choice to make.
    if (nodes.size() < 2) return std::nullopt;
    // Three nodes and a draw of 0.5 give 1.5, so index 1. A draw of 1.0 gives 3, which min brings
    // back to the last index, 2.
    const auto index = std::min(nodes.size() - 1, static_cast<std::size_t>(std::clamp(draw, 0.0, 1.0) * nodes.size()));
    return nodes[index];
}

// All platforms get the same node: the game entries its game port, the API entries its HTTP port.
void UseServerNode(NetworkModel& directory, const ServerNode& node) {
    for (auto* entry : {&directory.sfsproxy.android, &directory.sfsproxy.ios, &directory.sfsproxy.webgl})
        *entry = GameEntry(*entry, node.host, node.gamePort);
    for (auto* entry : {&directory.apiproxy.android, &directory.apiproxy.ios, &directory.apiproxy.webgl})
        *entry = ApiEntry(*entry, node.host, node.httpPort);
}

}  // namespace finshot

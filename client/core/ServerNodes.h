#pragma once
// Several game servers behind one address: the HTTP API lists the live ones (GET <API base>
// "directory"), and the start scene points the directory at one of them. With fewer than
// two listed, the directory stays as it was built.
#include "client/core/NetworkModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace finshot {

struct ServerNode {
    std::string id;
    std::string host;  // empty: the host the directory was asked at
    std::uint16_t httpPort = 0;
    std::uint16_t gamePort = 0;
};

// The nodes of the API's answer; nothing when the text is not one. Entries with a port of 0
// or a host that is not bare are left out.
std::optional<std::vector<ServerNode>> ParseServerNodes(std::string_view json);

// The node to play on: one of `nodes` picked with `draw` (0 <= draw < 1), or nothing when
// fewer than two are listed (then the built directory is kept as it is).
std::optional<ServerNode> PickServerNode(const std::vector<ServerNode>& nodes, double draw);

// Points every entry of the directory at the node: "host:game" and "http://host:http/..."
// with the directory's own path; the node's host, or else the one each entry already names.
void UseServerNode(NetworkModel& directory, const ServerNode& node);

}  // namespace finshot

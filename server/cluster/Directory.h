#pragma once
// The server directory as the HTTP API answers it (GET <api base>directory): every live
// node, for the client to pick one.
//
//   {"message": "OK", "message_code": 1, "nodes": [
//     {"id": "…", "host": "", "http_port": 8082, "game_port": 9933, "ws_port": 8080}, …]}
//
// An empty "host" means the host the client asked.
#include "server/cluster/Cluster.h"

#include <string>
#include <vector>

namespace finshot::server::cluster {

std::string DirectoryJson(const std::vector<Node>& nodes);

}  // namespace finshot::server::cluster

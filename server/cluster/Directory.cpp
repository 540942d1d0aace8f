/*
 * Turns the list of live nodes into the directory's JSON answer, in the order given; ordered_json
 * writes the keys as listed here, and a list without nodes gives an empty array rather than null.
 */
#include "server/cluster/Directory.h"

#include <nlohmann/json.hpp>

namespace finshot::server::cluster {

std::string DirectoryJson(const std::vector<Node>& nodes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Node& node : nodes)
        list.push_back({{"id", node.id},
                        {"host", node.address.host},
                        {"http_port", node.address.httpPort},
                        {"game_port", node.address.gamePort},
                        {"ws_port", node.address.wsPort}});
    nlohmann::ordered_json directory{{"message", "OK"}, {"message_code", 1}, {"nodes", std::move(list)}};
    return directory.dump();
}

}  // namespace finshot::server::cluster

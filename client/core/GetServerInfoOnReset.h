#pragma once
// Builds the server directory from the configured host each time the start scene asks for
// it (NetworkInstance::OnReset): game server on port 9933, HTTP API on port 8082.
#include "client/core/ExtensionBehaviour.h"
#include "client/core/NetworkInstance.h"
#include "client/core/NetworkModel.h"

#include <optional>
#include <string>

namespace finshot {

class GetServerInfoOnReset : public ExtensionBehaviour<NetworkInstance> {
public:
    std::string ip;  // the server host: a name or an IPv4 address, nothing else

    void Start() override;
    void OnDestroy() override;

    // The directory text for a host, before escapes are undone.
    static std::string DirectoryText(const std::string& host);
    // The stored directory for a host, or nothing (with a log line) when the host is not a
    // bare name or address or the text does not parse.
    static std::optional<NetworkModel> BuildDirectory(const std::string& host);

private:
    void OnReset();
    engine::Routine GetServerInfo();
    bool subscribed_ = false;
};

}  // namespace finshot

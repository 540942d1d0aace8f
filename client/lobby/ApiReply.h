#pragma once
// The lobby panels' HTTP API calls: each reply is deciphered and parsed, a success
// (message_code 1) goes to the handler, anything else shows the server's "message".
#include "client/net/NetworkHttp.h"
#include "platform/typed/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace finshot::lobby {

using ApiHandler = std::function<void(const platform::typed::Object& reply)>;

// Posts method and the other pairs to endpoint; name is what log lines call the call.
void PostApi(const std::string& endpoint, const std::vector<Network::ParameterPair>& pairs, ApiHandler onSuccess);

// The message box shows text (a log line when there is no box).
void ShowMessage(const std::string& text);

}  // namespace finshot::lobby

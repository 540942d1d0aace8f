#pragma once
// The HTTP API requests of Network: every call is one form POST of an enciphered JSON
// object to the directory's base URL plus an endpoint name. The three request events are
// declared with the directory (client/core/Network.h).
#include "client/core/Network.h"
#include "client/net/PromiseBehaviour.h"
#include "client/net/ResponseBody.h"

#include <string>
#include <utility>
#include <vector>

namespace finshot::Network {

using ParameterPair = std::pair<std::string, std::string>;
using WebPromise = PromiseBehaviour<std::string, ResponseBody>;

// Fixed at first use: device id, client, brand (under "versioncode"), brand, build number.
const std::vector<ParameterPair>& _telemetryInfo();
// ("date", day of the week + 1 with Sunday = 1), taken once, at first use.
const std::pair<std::string, int>& _telemetryInfoInt();

// parameterPairs start with ("method", name). Raises OnBeginPost; the promise raises
// OnPostError or OnPostResponse before the caller's own handlers run. A key given twice
// (or a telemetry key or "token") is a caller bug: throws std::invalid_argument and sends
// nothing.
WebPromise* PostToServer(const std::string& serverSuffix, const std::vector<ParameterPair>& parameterPairs);

// A plain GET: no events, no cipher.
WebPromise* Get(const std::string& url);

// The JSON text PostToServer enciphers, for the same pairs (empty on a duplicate key).
std::string BuildRequestJson(const std::vector<ParameterPair>& parameterPairs);

}  // namespace finshot::Network

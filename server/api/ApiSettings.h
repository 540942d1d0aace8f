#pragma once
// The API server's options as settings ("api.port = 8082" in the config file, or the
// environment variables named in ApiKeys()), for `finshot serve`.
#include "platform/config/Key.h"
#include "platform/config/Settings.h"
#include "server/api/ApiOptions.h"

#include <span>

namespace finshot::server {

// Declare these on the settings before loading the file.
std::span<const platform::config::Key> ApiKeys();

// Values that are missing or malformed keep the ApiOptions defaults (a malformed number is
// logged by Settings). Throws platform::config::ConfigError for a port outside 0..65535.
ApiOptions ApiOptionsFromSettings(const platform::config::Settings& settings);

}  // namespace finshot::server

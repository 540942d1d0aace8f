#pragma once
#include <cstdint>
#include <string>

namespace finshot::server {

// Unix seconds as "2024-05-31 18:04" in the server's local time, for dates shown as sent.
std::string TimeText(std::int64_t unixSeconds);

}  // namespace finshot::server

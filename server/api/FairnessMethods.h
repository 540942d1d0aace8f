#pragma once
// The public fairness record, plain JSON over GET for anyone (no cipher, no sign-in):
//   GET .../fairness/seeds?room=R[&period=P | &before=P][&limit=N]  revealed seeds, newest first
//   GET .../fairness/odds                                           the odds and every fish's chance
// A period still running is never listed.
#include "server/api/HttpAnswer.h"
#include "server/api/MethodContext.h"

#include <optional>
#include <string_view>

namespace finshot::server {

// The answer to a fairness endpoint (the part after the API base path); none for any other.
std::optional<HttpAnswer> FairnessAnswer(std::string_view endpoint, std::string_view query, const MethodContext& context);

}  // namespace finshot::server

#pragma once
// What never leaves the process in the clear: neither the log nor a recording holds the
// values of these keys, in any nested object either.
#include "platform/typed/Object.h"

#include <string_view>

namespace finshot::client::record {

// A key whose value is a password, a token or a sign-in answer.
bool IsSecretKey(std::string_view key);
bool HasSecrets(const platform::typed::Object& object);
// The object with every secret value replaced by "***".
platform::typed::Object WithoutSecrets(const platform::typed::Object& object);

}  // namespace finshot::client::record

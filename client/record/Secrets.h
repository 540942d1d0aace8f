#pragma once
// What never leaves the process in the clear: neither the log nor a recording holds the
// values of these keys, in any nested object either.
#include "platform/typed/Object.h"

namespace finshot::client::record {

bool HasSecrets(const platform::typed::Object& object);
// The object with every secret value replaced by "***".
platform::typed::Object WithoutSecrets(const platform::typed::Object& object);

}  // namespace finshot::client::record

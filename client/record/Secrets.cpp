/*
 * Finds keys on the secret list by walking nested objects, and builds a masked copy when there are
 * any.
 */
#include "client/record/Secrets.h"

#include "platform/typed/Value.h"

#include <string_view>

namespace finshot::client::record {

bool IsSecretKey(std::string_view key) {
    // The match is exact and case-sensitive: "token" is masked, "Token" is not.
    for (std::string_view secret : {"token", "googleresponse", "password", "pass", "access_token"})
        if (key == secret) return true;
    return false;
}

bool HasSecrets(const platform::typed::Object& o) {
    for (std::size_t i = 0; i < o.Size(); ++i) {
        if (IsSecretKey(o.Keys()[i])) return true;
        // Only values of type Object are entered; an array is passed over without looking at its
        // items.
        if (o.ValueAt(i).Is(platform::typed::Type::Object) && HasSecrets(o.ValueAt(i).GetObject())) return true;
    }
    return false;
}

platform::typed::Object WithoutSecrets(const platform::typed::Object& object) {
    if (!HasSecrets(object)) return object;
    platform::typed::Object out;
    for (std::size_t i = 0; i < object.Size(); ++i) {
        const std::string& key = object.Keys()[i];
        const auto& value = object.ValueAt(i);
        // The key is tested before the type, so a secret key holding an object is masked whole.
        if (IsSecretKey(key))
            out.PutUtfString(key, "***");
        else if (value.Is(platform::typed::Type::Object))
            out.PutObject(key, WithoutSecrets(value.GetObject()));
        else
            out.Put(key, value);
    }
    return out;
}

}  // namespace finshot::client::record

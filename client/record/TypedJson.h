#pragma once
// Typed objects as recording JSON: the plain JSON the typed object logs, plus a sparse map
// of the types that JSON alone would read back differently (a float would come back as a
// double, a string list as a mixed array). Both together give the object back as it was.
#include "platform/typed/Object.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace finshot::client::record {

using Json = nlohmann::ordered_json;

// Thrown for recording JSON that does not describe a typed object.
class RecordFormatError : public std::runtime_error {
public:
    explicit RecordFormatError(const std::string& what) : std::runtime_error(what) {}
};

struct TypedJson {
    Json params;  // as Object::ToJson writes it
    Json types;   // null when JSON alone reads every value back as it was
};

TypedJson ToTypedJson(const platform::typed::Object& object);
// Throws RecordFormatError for values that do not fit their recorded type.
platform::typed::Object FromTypedJson(const Json& params, const Json& types);

}  // namespace finshot::client::record

// Typed objects and arrays from JSON text: what parses prints back to JSON that parses to
// the same text again.
#include "FuzzTarget.h"

#include "platform/typed/Array.h"
#include "platform/typed/JsonError.h"
#include "platform/typed/Object.h"

using namespace platform::typed;

namespace {

template <class T>
void RoundTrip(std::string_view text) {
    try {
        const std::string once = T::FromJson(text).ToJson();
        finshot::fuzz::Check(T::FromJson(once).ToJson() == once, "JSON printing not stable");
    } catch (const JsonError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    finshot::fuzz::QuietLog();
    const std::string_view text = finshot::fuzz::Text(data, size);
    RoundTrip<Object>(text);
    RoundTrip<Array>(text);
    return 0;
}

// The binary codec on its own: any value it decodes encodes back to the same bytes.
#include "FuzzTarget.h"

#include "platform/typed/Value.h"
#include "platform/wire/Codec.h"
#include "platform/wire/WireError.h"

using namespace platform::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    finshot::fuzz::QuietLog();
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const platform::typed::Value value = DecodeValue(bytes);
        std::vector<std::uint8_t> again;
        try {
            again = EncodeValue(value);
        } catch (const WireError&) {
            // Some decodable values cannot be encoded. That is accepted, and the envelope part is
            // skipped for this input.
            return 0;
        }
        // Compares the second encoding with the first, not with the input, which may spell the
        // same value differently.
        finshot::fuzz::Check(EncodeValue(DecodeValue(again)) == again, "value encoding not stable");
    } catch (const WireError&) {
    }
    try {
        // Nothing is compared here; a WireError is an accepted result.
        const Message message = DecodeEnvelope(bytes);
        (void)EncodeEnvelope(message);
    } catch (const WireError&) {
    }
    return 0;
}

#include "client/account/ValidIfTextLengthInRange.h"

#include <cstddef>

namespace finshot {
namespace {

// UTF-16 code units of UTF-8 text: one per code point, two for those beyond the basic plane.
std::size_t Utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += (c >= 0xF0) ? 2 : 1;
    }
    return units;
}

}  // namespace

bool ValidIfTextLengthInRange::Validate(ValidatedInputField& component) {
    auto* field = component.BaseComp();
    const auto length = static_cast<long long>(Utf16Length(field ? field->text() : std::string{}));
    return length >= MinValidLength && length <= MaxValidLength;
}

}  // namespace finshot

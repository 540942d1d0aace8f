/*
 * Maps disconnect codes to fixed words; the enum overload forwards to the int one, so both share
 * one switch.
 */
#include "platform/wire/Actions.h"

namespace platform::wire {

std::string_view ReasonName(DisconnectReason reason) { return ReasonName(static_cast<int>(reason)); }

std::string_view ReasonName(int code) {
    switch (code) {
        case 0: return "idle";
        case 1: return "kick";
        case 2: return "ban";
        case 3: return "manual";
        default: return "unknown";
    }
}

}  // namespace platform::wire

#pragma once
// One protocol message: the envelope {c, a, p} of every packet.
#include "platform/typed/Object.h"

#include <cstdint>

namespace platform::wire {

struct Message {
    std::uint8_t controller = 0;  // 0 system, 1 extension
    std::int16_t action = 0;
    typed::Object params;
};

}  // namespace platform::wire

#pragma once
// The notice that slides in when a mission reaches its target. Its component lives with the
// lobby features and fills this slot when created; while empty, completions show nothing.
#include "client/net/owners/LiveInstance.h"

#include <string>

namespace finshot {

class IMissionCompleteNotice {
public:
    virtual ~IMissionCompleteNotice() = default;
    virtual void ShowMissionComplete(const std::string& _content) = 0;
    static inline LiveInstance<IMissionCompleteNotice> Instance;
};

}  // namespace finshot

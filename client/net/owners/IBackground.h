#pragma once
// What the dispatcher asks of the room background (BGManager).
#include "client/net/owners/LiveInstance.h"
#include "platform/typed/Object.h"

#include <string>

namespace finshot {

class IBackground {
public:
    virtual ~IBackground() = default;

    virtual void Weather(const std::string& weather) = 0;
    virtual void SetMapWeather(const platform::typed::Object& obj) = 0;
    virtual void ChangeBackGround(const platform::typed::Object& obj) = 0;

    static inline LiveInstance<IBackground> Instance;
};

}  // namespace finshot

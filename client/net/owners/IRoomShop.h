#pragma once
// The shop as a room reaches it (the too-few-gems dialog opens it); the shop fills this
// slot when it is created. While empty, the dialog's OK only closes it.
#include "client/net/owners/LiveInstance.h"

namespace finshot {

class IRoomShop {
public:
    virtual ~IRoomShop() = default;
    virtual void OpenShop() = 0;

    static inline LiveInstance<IRoomShop> Instance;
};

}  // namespace finshot

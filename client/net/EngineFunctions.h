#pragma once
// Engine utilities used by the network layer.
#include "client/net/ResolveWebRequest.h"

#include <memory>
#include <string>

namespace finshot {

struct EngineFunctions {
    // A new, otherwise empty object named nameForResolver holding a ResolveWebRequest that
    // owns request. The request is sent when that object first becomes active.
    static ResolveWebRequest* Resolve(std::unique_ptr<platform::http::WebRequest> request,
                                      const std::string& nameForResolver);
};

}  // namespace finshot

#pragma once
// Owns one web request and resolves its promise: sends it when it first becomes active,
// watches it each frame, then runs the error or the result handlers and removes its object.
#include "client/net/PromiseBehaviour.h"
#include "client/net/ResponseBody.h"
#include "platform/http/WebRequest.h"

#include <memory>
#include <string>

namespace finshot {

class ResolveWebRequest : public PromiseBehaviour<std::string, ResponseBody> {
public:
    std::unique_ptr<platform::http::WebRequest> Request;

protected:
    engine::Routine Wait() override;
};

}  // namespace finshot

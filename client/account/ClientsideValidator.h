#pragma once
// Base of the checks placed beside a validated field. A check that is disabled or inactive
// is skipped.
#include "client/core/ExtensionBehaviour.h"
#include "engine/ui/InputField.h"

#include <string>

namespace finshot {

template <class T>
class ClientsideValidator : public ExtensionBehaviour<engine::ui::InputField> {
public:
    std::string _failureMessage;  // set on the screen

    const std::string& FailureMessage() const { return _failureMessage; }
    virtual bool Validate(T& /*component*/) { return false; }
};

}  // namespace finshot

#pragma once
// While enabled: when editing ends, the text is turned to lower case.
#include "client/account/EndEditNormaliser.h"

namespace finshot {

class ToLowerInputFieldOnEndEdit : public EndEditNormaliser {
protected:
    std::string Normalise(const std::string& text) const override;
};

}  // namespace finshot

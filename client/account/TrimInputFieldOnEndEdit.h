#pragma once
// While enabled: when editing ends, white space is cut from both ends of the text.
#include "client/account/EndEditNormaliser.h"

namespace finshot {

class TrimInputFieldOnEndEdit : public EndEditNormaliser {
protected:
    std::string Normalise(const std::string& text) const override;
};

}  // namespace finshot

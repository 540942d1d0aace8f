#pragma once
// Passes when the text has MinValidLength to MaxValidLength characters, both inclusive,
// counted in UTF-16 code units.
#include "client/account/ClientsideValidator.h"
#include "client/account/ValidatedInputField.h"

#include <cstdint>

namespace finshot {

class ValidIfTextLengthInRange : public ClientsideValidator<ValidatedInputField> {
public:
    std::int32_t MinValidLength = 6;
    std::int32_t MaxValidLength = 15;

    bool Validate(ValidatedInputField& component) override;
};

}  // namespace finshot

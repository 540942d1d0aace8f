/*
 * Compares the texts of two fields as they stand when the check runs; a missing field counts as
 * empty text.
 */
#include "client/account/ValidIfMatchInputField.h"

namespace finshot {

bool ValidIfMatchInputField::Validate(ValidatedInputField& component) {
    auto* field = component.BaseComp();
    const std::string own = field ? field->text() : std::string{};
    const std::string other = InputFieldToMatch ? InputFieldToMatch->text() : std::string{};
    // Equal texts pass with the flag off (true != false) and fail with it on (true != true).
    return (other == own) != ValidIfTextDifferentInstead;
}

}  // namespace finshot

/*
 * Supplies the lower-casing step of EndEditNormaliser by handing the text to UnicodeText::Lower.
 */
#include "client/account/ToLowerInputFieldOnEndEdit.h"

#include "client/core/UnicodeText.h"

namespace finshot {

std::string ToLowerInputFieldOnEndEdit::Normalise(const std::string& text) const { return UnicodeText::Lower(text); }

}  // namespace finshot

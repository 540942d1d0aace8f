/*
 * Supplies the trimming step of EndEditNormaliser by handing the text to UnicodeText::Trim.
 */
#include "client/account/TrimInputFieldOnEndEdit.h"

#include "client/core/UnicodeText.h"

namespace finshot {

std::string TrimInputFieldOnEndEdit::Normalise(const std::string& text) const { return UnicodeText::Trim(text); }

}  // namespace finshot

#pragma once
// Unicode-aware edits of what players type (names in any script), on ICU: real case mapping
// ("Đ" -> "đ") and white space as Unicode defines it (U+00A0, U+3000 ...). Text that is not
// valid UTF-8 is left as it is rather than guessed at.
#include <string>
#include <string_view>

namespace finshot::UnicodeText {

std::string Lower(std::string_view utf8);
// Without white space at either end.
std::string Trim(std::string_view utf8);
// Nothing but white space (or empty).
bool IsBlank(std::string_view utf8);

}  // namespace finshot::UnicodeText

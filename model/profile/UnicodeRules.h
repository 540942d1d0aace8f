#pragma once
// The Unicode data the display-name rule reads (private to model/profile): general
// categories, composition, case folding and the confusable skeleton. ICU on the desktop and
// the server; the browser's own Unicode tables in the web build (UnicodeRules.web.cpp).
#include <string>
#include <string_view>

namespace finshot::model::unicode {

// General category M (a combining accent) and L (a letter).
bool IsMark(char32_t cp);
bool IsLetter(char32_t cp);
// Composed (NFC) already; and the NFC form. Valid UTF-8 only.
bool IsComposed(std::string_view utf8);
std::string Composed(std::string_view utf8);
// Case and width folded (NFKC_Casefold).
std::string Fold(std::string_view utf8);
// Unicode's confusable skeleton (TS #39).
std::string Skeleton(std::string_view utf8);

}  // namespace finshot::model::unicode

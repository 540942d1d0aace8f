// The browser's own Unicode tables (the page has no ICU). It has no confusable data: the
// skeleton is the text itself, which only the server's look-alike check relies on.
#include "model/profile/UnicodeRules.h"

#include <emscripten.h>

#include <cstdlib>

// 1 category M, 2 category L, 0 neither. (The patterns are built from text: a backslash
// would not survive the macro that carries this code.)
EM_JS(int, finshot_unicode_category, (int cp), {
    const slash = String.fromCharCode(92);
    Module.finshotMark = Module.finshotMark || new RegExp(slash + "p{M}", "u");
    Module.finshotLetter = Module.finshotLetter || new RegExp(slash + "p{L}", "u");
    const s = String.fromCodePoint(cp);
    return Module.finshotMark.test(s) ? 1 : Module.finshotLetter.test(s) ? 2 : 0;
});

// mode 0: NFC; 1: NFKC then case folded. A new C string, freed by the caller.
EM_JS(char*, finshot_unicode_normalize, (const char* text, int mode), {
    let s = UTF8ToString(text).normalize(mode == 0 ? "NFC" : "NFKC");
    if (mode == 1) s = s.toLowerCase().normalize("NFKC");
    const size = lengthBytesUTF8(s) + 1;
    const out = _malloc(size);
    stringToUTF8(s, out, size);
    return out;
});

namespace finshot::model::unicode {

namespace {

std::string Normalize(std::string_view utf8, int mode) {
    const std::string text(utf8);
    char* out = finshot_unicode_normalize(text.c_str(), mode);
    std::string result(out);
    std::free(out);
    return result;
}

}  // namespace

bool IsMark(char32_t cp) { return finshot_unicode_category(static_cast<int>(cp)) == 1; }
bool IsLetter(char32_t cp) { return finshot_unicode_category(static_cast<int>(cp)) == 2; }
bool IsComposed(std::string_view utf8) { return Normalize(utf8, 0) == utf8; }
std::string Composed(std::string_view utf8) { return Normalize(utf8, 0); }
std::string Fold(std::string_view utf8) { return Normalize(utf8, 1); }
std::string Skeleton(std::string_view utf8) { return std::string(utf8); }

}  // namespace finshot::model::unicode

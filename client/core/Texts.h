#pragma once
// Player-visible texts. Tr("English text") is that text in the chosen language. The English
// text is the key, so English is always complete; each other language is a gettext catalogue
// (client/texts/LANG.po) built into the program, and a text it lacks shows in English.
// Arguments fill "{}" places (fmt syntax), so a language may move them about the sentence.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace finshot {

namespace texts {

struct Language {
    std::string code;  // "en", "vi"
    std::string name;  // as its speakers write it
};

// The stored setting that names the language.
inline constexpr const char* kSettingKey = "language";
inline constexpr const char* kDefault = "en";

// English first, then every built-in catalogue.
const std::vector<Language>& Languages();
// The language texts come in now.
const std::string& Current();
// Switches to code; an unknown code is English (false). Texts already on screen stay as
// they are: screens are rebuilt to show the new language.
bool Use(const std::string& code);
// The language of the stored setting (English when unset). Saves nothing.
void UseStored();
// Use(code) and remember it in the stored settings.
bool Choose(const std::string& code);

// The text for english (with an optional gettext context), or english itself.
std::string Lookup(const char* english);
std::string Lookup(const char* context, const char* english);
// A text the server sent: its refusals and message templates come in English, so the
// catalogue holds them under the context "server"; a text it lacks shows as sent.
std::string FromServer(const std::string& english);
// Fills a translated pattern; a pattern a translator broke falls back to the English one.
std::string Fill(const char* english, const std::string& translated, fmt::format_args args);

}  // namespace texts

inline std::string Tr(const char* english) { return texts::Lookup(english); }

template <class... A>
std::string Tr(const char* english, const A&... args) {
    return texts::Fill(english, texts::Lookup(english), fmt::make_format_args(args...));
}

// Marks a text for the catalogues without looking it up: for tables read later with Tr(text).
constexpr const char* TrLater(const char* english) { return english; }

// A short text whose sense needs a hint for translators ("Off" of a switch, "Back" of a page).
inline std::string TrC(const char* context, const char* english) { return texts::Lookup(context, english); }

}  // namespace finshot

/*
 * Keeps the process's current language and translates through its catalogue, with English as the
 * fallback at each step. Use switches the shared State, which Lookup, FromServer and Current then
 * read through Now. UseStored and Choose tie that state to the stored settings, and Fill puts
 * arguments into a pattern already looked up.
 */
#include "client/core/Texts.h"

#include "client/core/TextCatalogue.h"
#include "engine/settings/StoredSettings.h"
#include "platform/log/Log.h"

#include <cstring>
#include <memory>

namespace finshot::texts_data {
struct Catalogue {
    std::string_view language;
    const unsigned char* data;
    std::size_t size;
};
// Ends with an entry whose data is null; the loops over it stop there and need no count.
extern const Catalogue kCatalogues[];
}  // namespace finshot::texts_data

namespace finshot::texts {

namespace {

const texts_data::Catalogue* Find(std::string_view code) {
    for (const auto* c = texts_data::kCatalogues; c->data; ++c)
        if (c->language == code) return c;
    return nullptr;
}

// The name a language gives itself: its catalogue's header field "X-Language-Name".
std::string NativeName(const texts_data::Catalogue& c) {
    const std::string_view all(reinterpret_cast<const char*>(c.data), c.size);
    constexpr std::string_view field = "X-Language-Name: ";
    const auto at = all.find(field);
    if (at == std::string_view::npos) return std::string(c.language);
    const auto end = all.find('\n', at);
    // The value runs from behind the field name to the line's end: "X-Language-Name: Deutsch\n"
    // gives "Deutsch".
    return std::string(all.substr(at + field.size(), end - at - field.size()));
}

// A null catalogue goes with code kDefault, so Translate can return the key without a search.
struct State {
    std::string code = kDefault;
    std::unique_ptr<TextCatalogue> catalogue;  // none for English
};

State& Now() {
    static State state;
    return state;
}

const char* Translate(const char* context, const char* english) {
    const State& s = Now();
    if (!s.catalogue) return english;
    const char* found = s.catalogue->Find(context, english);
    // An empty translation counts as missing, so a label never goes blank for it.
    return found && *found ? found : english;
}

}  // namespace

const std::vector<Language>& Languages() {
    static const std::vector<Language> all = [] {
        std::vector<Language> list{{"en", "English"}};
        for (const auto* c = texts_data::kCatalogues; c->data; ++c) list.push_back({std::string(c->language), NativeName(*c)});
        return list;
    }();
    return all;
}

const std::string& Current() { return Now().code; }

bool Use(const std::string& code) {
    State& s = Now();
    const texts_data::Catalogue* c = code == kDefault ? nullptr : Find(code);
    if (!c) {
        if (code != kDefault) log::Warn("texts: no language '{}', using English", code);
        s.code = kDefault;
        s.catalogue.reset();
        return code == kDefault;
    }
    try {
        // Read may throw, so code is set only after it succeeds; the handler then puts both fields
        // back to English.
        s.catalogue = TextCatalogue::Read(std::string(c->language), c->data, c->size);
        s.code = code;
        return true;
    } catch (const std::exception& e) {
        log::Error("texts: the '{}' catalogue could not be read ({}), using English", code, e.what());
        s.code = kDefault;
        s.catalogue.reset();
        return false;
    }
}

void UseStored() { Use(engine::StoredSettings::Shared().GetString(kSettingKey, kDefault)); }

bool Choose(const std::string& code) {
    const bool known = Use(code);
    auto& settings = engine::StoredSettings::Shared();
    // Stores the language really in use, not the one asked for: after an unknown code, "en" is
    // saved.
    settings.SetString(kSettingKey, Current());
    settings.Save();
    return known;
}

std::string Lookup(const char* english) { return Translate(nullptr, english); }
std::string Lookup(const char* context, const char* english) { return Translate(context, english); }
// Empty text skips the lookup because gettext keeps the catalogue's header under the empty key.
std::string FromServer(const std::string& english) { return english.empty() ? english : Translate("server", english.c_str()); }

// Tries the translation, then the English pattern, then returns the English unfilled. With one
// argument, a translation containing "{1}" throws, and the English "{}" is filled instead.
std::string Fill(const char* english, const std::string& translated, fmt::format_args args) {
    try {
        return fmt::vformat(translated, args);
    } catch (const fmt::format_error& e) {
        log::Warn("texts: '{}' in {} does not fit its arguments ({})", translated, Current(), e.what());
    }
    try {
        return fmt::vformat(english, args);
    } catch (const fmt::format_error&) {
        return english;
    }
}

}  // namespace finshot::texts

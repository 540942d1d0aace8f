/*
 * Resolves named settings from four layers, strongest first: overrides set in code, the
 * environment, loaded file text and declared defaults. LoadFile and LoadText fill the file layer,
 * while the typed getters go through Find and Resolve, so each lookup sees the layers as they
 * stand at that moment. Declarations also supply the environment variable and decide whether a
 * value may appear in a log line, so a key has to be declared before either takes effect.
 */
#include "platform/config/Settings.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform::config {
namespace {

std::string_view Trim(std::string_view s) {
    // '\r' counts as blank so that files with Windows line ends parse alike; '\n' is absent
    // because LoadText has already split on it.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsKeyName(std::string_view name) {
    if (name.empty()) return false;
    // The unsigned char parameter matters: isalnum is undefined for negative values, which
    // non-ASCII bytes become where char is signed.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// An unset variable gives nothing and one set to empty gives an empty string; Resolve passes over
// both.
std::optional<std::string> Settings::ProcessEnvironment(const std::string& variable) {
    if (const char* value = std::getenv(variable.c_str())) return std::string(value);
    return std::nullopt;
}

Settings::Settings(Environment environment) : environment_(std::move(environment)) {}

void Settings::Declare(const Key& key) { declared_.insert_or_assign(key.name, key); }

void Settings::Declare(std::span<const Key> keys) {
    for (const auto& key : keys) Declare(key);
}

bool Settings::IsDeclared(std::string_view name) const { return declared_.contains(name); }

const Key* Settings::Declaration(std::string_view name) const {
    auto it = declared_.find(name);
    return it == declared_.end() ? nullptr : &it->second;
}

bool Settings::LoadFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing; it ends up here as a missing
    // file.
    if (!std::filesystem::exists(path, ec)) {
        finshot::log::Info("settings: no file {}, using defaults", path.string());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // Some systems let a stream open a directory, so the stream's state alone does not show that
    // there is a file to read.
    if (!in || std::filesystem::is_directory(path, ec)) {
        finshot::log::Warn("settings: cannot read {}, using defaults", path.string());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    LoadText(text.str(), path.string());
    return true;
}

void Settings::LoadText(std::string_view text, std::string_view source) {
    // A UTF-8 byte order mark would otherwise stick to the first key and make IsKeyName refuse it.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t lineNumber = 0;
    // On the last line find returns npos, which min cuts to the text's size; pos then passes the
    // size and ends the loop. For "a=1\nb=2" (7 characters) pos runs 0, 4, 8.
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;

        // The line's text is never logged: a malformed line may hold a secret.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            finshot::log::Warn("settings: {} line {}: expected \"key = value\", line skipped", source, lineNumber);
            continue;
        }
        // The first '=' splits the line, so a value may contain more of them: "k = a=b" sets k to
        // "a=b".
        const auto name = Trim(line.substr(0, eq));
        if (!IsKeyName(name)) {
            finshot::log::Warn("settings: {} line {}: invalid key name, line skipped", source, lineNumber);
            continue;
        }
        // file_ is not cleared between loads, so a second file adds to the first, and a key found
        // in both also warns here.
        if (file_.contains(name))
            finshot::log::Warn("settings: {} line {}: {} set again, the later value wins", source, lineNumber, name);
        file_.insert_or_assign(std::string(name), std::string(Trim(line.substr(eq + 1))));
    }
}

void Settings::Set(std::string name, std::string value) { overrides_.insert_or_assign(std::move(name), std::move(value)); }

std::optional<Settings::Found> Settings::Resolve(std::string_view name) const {
    if (auto it = overrides_.find(name); it != overrides_.end()) return Found{it->second, "override"};
    const Key* key = Declaration(name);
    if (key && !key->environment.empty() && environment_) {
        // An empty variable does not hide the file's value or the default. An empty value in the
        // file or an override does count as set.
        if (auto value = environment_(key->environment); value && !value->empty())
            return Found{*value, "environment " + key->environment};
    }
    if (auto it = file_.find(name); it != file_.end()) return Found{it->second, "file"};
    if (key) return Found{key->defaultValue, "default"};
    return std::nullopt;
}

std::optional<std::string> Settings::Find(std::string_view name) const {
    if (auto found = Resolve(name)) return std::move(found->value);
    return std::nullopt;
}

std::string Settings::GetString(std::string_view name, std::string_view fallback) const {
    if (auto value = Find(name)) return *value;
    return std::string(fallback);
}

std::int64_t Settings::GetInt(std::string_view name, std::int64_t fallback) const {
    const auto value = Find(name);
    if (!value) return fallback;
    std::string_view text = Trim(*value);
    // from_chars accepts a minus sign but not a plus, so "+5" needs its sign removed.
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t result = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    // The end check refuses trailing text such as "12abc", which from_chars alone would read as
    // 12; a number too large for 64 bits comes back as an error in ec.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) {
        finshot::log::Warn("settings: {} is not an integer ({}), using {}", name, Printable(name, *value), fallback);
        return fallback;
    }
    return result;
}

bool Settings::GetBool(std::string_view name, bool fallback) const {
    const auto value = Find(name);
    if (!value) return fallback;
    const std::string text = Lower(Trim(*value));
    if (text == "true" || text == "yes" || text == "on" || text == "1") return true;
    if (text == "false" || text == "no" || text == "off" || text == "0") return false;
    finshot::log::Warn("settings: {} is not a yes/no value ({}), using {}", name, Printable(name, *value), fallback);
    return fallback;
}

bool Settings::IsSecret(std::string_view name) const {
    const Key* key = Declaration(name);
    return key && key->secret;
}

// Values bound for a log line or a listing must pass through here, as the getters' warnings and
// Describe do.
std::string Settings::Printable(std::string_view name, std::string_view value) const {
    // Only declared, non-secret values are shown: an undeclared key may be a secret nobody
    // marked.
    const Key* key = Declaration(name);
    if (!key) return "<undeclared, value hidden>";
    if (key->secret) return "<secret>";
    return "\"" + std::string(value) + "\"";
}

std::vector<Key> Settings::Declarations() const {
    std::vector<Key> keys;
    for (const auto& [name, key] : declared_) keys.push_back(key);
    return keys;
}

std::vector<std::string> Settings::Describe() const {
    // The map merges a name found in several layers into one entry and gives the lines their
    // sorted order.
    std::map<std::string, bool, std::less<>> names;
    for (const auto& [name, key] : declared_) names.emplace(name, true);
    for (const auto& [name, value] : file_) names.emplace(name, true);
    for (const auto& [name, value] : overrides_) names.emplace(name, true);

    std::vector<std::string> lines;
    for (const auto& [name, unused] : names) {
        // Resolving again makes the line show the winning value and its source: a key in both the
        // file and the overrides is listed once, as "(override)".
        if (auto found = Resolve(name))
            lines.push_back(name + " = " + Printable(name, found->value) + " (" + found->source + ")");
    }
    return lines;
}

}  // namespace platform::config

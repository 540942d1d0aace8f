#pragma once
// Settings shared by client and server: a file of flat dotted keys ("key = value" lines,
// "#" comment lines, blank lines) with environment overrides and built-in defaults.
//
// Lookup order for a key: Set() > environment variable > file > declared default >
// the default given to the getter. An environment variable that is set but empty counts
// as unset, so "${VAR:-}" style templating does not wipe a setting.
//
// Values are taken verbatim after the "=" (surrounding blanks trimmed); a "#" inside a
// value is part of it, since only whole lines are comments.
#include "platform/config/Key.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::config {

class Settings {
public:
    // Returns the value of an environment variable, or nothing when it is unset.
    using Environment = std::function<std::optional<std::string>(const std::string& variable)>;

    // The process environment.
    static std::optional<std::string> ProcessEnvironment(const std::string& variable);

    explicit Settings(Environment environment = &ProcessEnvironment);

    // Declaring a key gives it a default, an environment variable and a secret flag.
    // Declaring the same key again replaces the earlier declaration.
    void Declare(const Key& key);
    void Declare(std::span<const Key> keys);
    bool IsDeclared(std::string_view name) const;
    const Key* Declaration(std::string_view name) const;
    // Every declared key, by name.
    std::vector<Key> Declarations() const;

    // Reads a settings file. A missing file is not an error (returns false, defaults apply);
    // malformed lines are logged with their line number and skipped.
    bool LoadFile(const std::filesystem::path& path);
    // Same rules as LoadFile, for text already in memory; `source` names it in the log.
    void LoadText(std::string_view text, std::string_view source);

    // Highest-priority value, e.g. from the command line.
    void Set(std::string name, std::string value);

    // The effective value, or nothing when no layer has one.
    std::optional<std::string> Find(std::string_view name) const;

    std::string GetString(std::string_view name, std::string_view fallback = {}) const;
    // A value that is not a whole decimal integer (or not true/false, yes/no, on/off, 1/0)
    // is logged and the fallback returned.
    std::int64_t GetInt(std::string_view name, std::int64_t fallback = 0) const;
    bool GetBool(std::string_view name, bool fallback = false) const;

    bool IsSecret(std::string_view name) const;

    // "name = value (source)" for every key that has a value, secrets masked; for start-up
    // diagnostics.
    std::vector<std::string> Describe() const;

private:
    struct Found {
        std::string value;
        std::string source;
    };
    std::optional<Found> Resolve(std::string_view name) const;
    // What may be written to the log in place of a value.
    std::string Printable(std::string_view name, std::string_view value) const;

    Environment environment_;
    std::map<std::string, Key, std::less<>> declared_;
    std::map<std::string, std::string, std::less<>> file_;
    std::map<std::string, std::string, std::less<>> overrides_;
};

}  // namespace platform::config

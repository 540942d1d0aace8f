#pragma once
// Key-value settings kept between runs (string, int or float per key), in one file in the
// user's config folder. Set/Delete change memory only; Save writes the whole file atomically
// (temp file, fsync, rename), so a crash mid-write leaves the previous file intact. A missing
// or unreadable file loads as empty settings with a log line.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class StoredSettings {
public:
    explicit StoredSettings(std::filesystem::path file);

    // The process-wide settings, opened on first use from DefaultPath().
    static StoredSettings& Shared();
    // Points the process-wide settings at another file (tests, a custom profile) and loads it.
    static void UseFile(std::filesystem::path file);
    // $XDG_CONFIG_HOME/finshot/settings.json, else ~/.config/finshot/settings.json.
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& file() const { return file_; }

    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    // A key stored with another type reads as the default, as if absent.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;

    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void Delete(const std::string& key);
    void DeleteAll();

    // Writes the file; false (with a log line) when it could not be written, in which case
    // the previous file is untouched.
    bool Save() const;
    // Re-reads the file, dropping unsaved changes.
    void Reload();

private:
    using Value = std::variant<std::string, int, float>;
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
};

}  // namespace engine

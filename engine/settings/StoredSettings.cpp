/*
 * Holds the settings as a typed map in memory and mirrors it to a JSON file. Reload fills the map,
 * the getters and setters touch only the map, and Save writes it all back with a type name beside
 * each value, so an int and a float stay distinct. Shared and UseFile manage one process-wide
 * instance. No locks are taken, so callers on several threads must arrange their own.
 */
#include "engine/settings/StoredSettings.h"

#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Save writes this number and Reload demands it; after a change, existing files count as
// unreadable and load as empty.
constexpr int kFormat = 1;

// A function-local static is built on first call, so it is ready even for code that runs during
// static initialisation.
std::unique_ptr<StoredSettings>& SharedSlot() {
    static std::unique_ptr<StoredSettings> shared;
    return shared;
}

// write may take only part of the data: if 4096 of 5000 bytes go through, the next round offers
// the remaining 904. A call interrupted by a signal is repeated.
bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder entry itself is on disk.
void SyncFolder(const std::filesystem::path& folder) {
    // Best effort: the renamed file is already in place, so a failure here is not reported.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

StoredSettings::StoredSettings(std::filesystem::path file) : file_(std::move(file)) { Reload(); }

// Only builds the path; folders are created by Save. A relative XDG_CONFIG_HOME is ignored, and
// without a usable HOME the current folder serves.
std::filesystem::path StoredSettings::DefaultPath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = std::filesystem::current_path();
    return base / "finshot" / "settings.json";
}

// The reference holds until UseFile replaces the object.
StoredSettings& StoredSettings::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<StoredSettings>(DefaultPath());
    return *slot;
}

void StoredSettings::UseFile(std::filesystem::path file) {
    // The old instance is destroyed with its unsaved changes, and references from Shared to it
    // dangle.
    SharedSlot() = std::make_unique<StoredSettings>(std::move(file));
}

std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

int StoredSettings::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

// Numbers are not converted between types: after SetInt with 1, GetFloat with default 0.5 returns
// 0.5.
float StoredSettings::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

// Setting a key replaces its type along with its value.
void StoredSettings::SetString(const std::string& key, std::string value) { values_[key] = std::move(value); }
void StoredSettings::SetInt(const std::string& key, int value) { values_[key] = value; }
void StoredSettings::SetFloat(const std::string& key, float value) { values_[key] = value; }
void StoredSettings::Delete(const std::string& key) { values_.erase(key); }
void StoredSettings::DeleteAll() { values_.clear(); }

void StoredSettings::Reload() {
    // Cleared first, so both early returns below leave the settings empty.
    values_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
        finshot::log::Info("stored settings: no file at {}, starting empty", file_.string());
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Entries gather here and reach values_ only once all have been read, so one bad entry never
    // leaves half the settings loaded.
    std::map<std::string, Value> loaded;
    try {
        auto doc = nlohmann::json::parse(text.str());
        // A missing format reads as 0 and is refused. Parse errors and missing fields throw as
        // well, so they end in the same handler.
        if (!doc.is_object() || doc.value("format", 0) != kFormat || !doc.contains("values") ||
            !doc["values"].is_object())
            throw std::runtime_error("not a settings document");
        for (auto& [key, entry] : doc["values"].items()) {
            const std::string type = entry.at("type").get<std::string>();
            const auto& value = entry.at("value");
            if (type == "string")
                loaded[key] = value.get<std::string>();
            else if (type == "int")
                loaded[key] = value.get<int>();
            else if (type == "float")
                loaded[key] = static_cast<float>(value.get<double>());
            else
                throw std::runtime_error("unknown value type '" + type + "'");
        }
    } catch (const std::exception& e) {
        // Keep the unreadable file beside the new one so nothing is thrown away unseen.
        std::filesystem::path aside = file_;
        // Appends to the name, giving settings.json.corrupt; an earlier copy there is overwritten.
        // The original stays until the next Save replaces it.
        aside += ".corrupt";
        std::filesystem::copy_file(file_, aside, std::filesystem::copy_options::overwrite_existing, ec);
        finshot::log::Error("stored settings: {} is unreadable ({}); starting empty, kept a copy as {}",
                            file_.string(), e.what(), aside.string());
        return;
    }
    values_ = std::move(loaded);
}

bool StoredSettings::Save() const {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        nlohmann::json entry;
        if (const auto* s = std::get_if<std::string>(&value)) {
            entry["type"] = "string";
            entry["value"] = *s;
        } else if (const auto* i = std::get_if<int>(&value)) {
            entry["type"] = "int";
            entry["value"] = *i;
        } else {
            entry["type"] = "float";
            // Widening to double is exact, so a finite float reads back unchanged.
            entry["value"] = static_cast<double>(std::get<float>(value));
        }
        values[key] = std::move(entry);
    }
    nlohmann::json doc = {{"format", kFormat}, {"values", std::move(values)}};
    // Keys or values that are not valid UTF-8 are written with replacement characters rather
    // than failing the whole save.
    const std::string data = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::error_code ec;
    const auto folder = file_.parent_path();
    // An error here is not checked, since opening the temp file then fails and is reported.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // In the same folder, so the rename stays within one file system; the process id keeps two
    // running programs off each other's temp file.
    std::filesystem::path temp = file_;
    temp += ".tmp." + std::to_string(::getpid());

    // Readable and writable by the owner only; leftovers under the same name are truncated.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        finshot::log::Error("stored settings: cannot write {}: {}", temp.string(), std::strerror(errno));
        return false;
    }
    // The data must be on disk before the rename, or a crash could leave the final name pointing
    // at an incomplete file.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    // Kept before close can overwrite errno.
    int err = errno;
    // close comes first in the expression, so the descriptor is released even after a failed
    // write.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), file_.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        finshot::log::Error("stored settings: saving {} failed: {}", file_.string(), std::strerror(err));
        return false;
    }
    // A bare file name has no parent path, so the current folder is synced.
    SyncFolder(folder.empty() ? std::filesystem::path(".") : folder);
    return true;
}

}  // namespace engine

/*
 * Turns the directory's JSON text into a NetworkModel. Parse walks the known properties through
 * two small readers, which leave a field at its default when there is nothing to read and throw
 * when the type is wrong. Parse catches those exceptions along with syntax errors, logs them and
 * returns nothing.
 */
#include "client/core/NetworkModel.h"

#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

namespace finshot {

namespace {

using nlohmann::json;

template <class T>
void Read(const json& obj, const char* key, T& out) {
    auto it = obj.find(key);
    // An explicit null counts as missing, because get<T>() would throw on it.
    if (it == obj.end() || it->is_null()) return;
    out = it->get<T>();  // throws on a wrong type
}

template <class P>
void ReadPlatforms(const json& obj, const char* key, P& out) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return;
    // find() on a non-object just reports "not found", so without this check a wrong type would
    // pass as missing platforms.
    if (!it->is_object()) throw std::runtime_error(std::string("'") + key + "' is not an object");
    Read(*it, "android", out.android);
    Read(*it, "ios", out.ios);
    Read(*it, "webgl", out.webgl);
}

}  // namespace

std::optional<NetworkModel> NetworkModel::Parse(std::string_view text) {
    try {
        json doc = json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("the directory is not a JSON object");
        // Filled locally, so an error in a late property discards the earlier ones too.
        NetworkModel m;
        Read(doc, "message", m.message);
        Read(doc, "message_code", m.message_code);
        ReadPlatforms(doc, "sfsproxy", m.sfsproxy);
        ReadPlatforms(doc, "apiproxy", m.apiproxy);
        Read(doc, "slot", m.slot);
        Read(doc, "facebook", m.facebook);
        Read(doc, "onesignal_android", m.onesignal_android);
        Read(doc, "onesignal_ios", m.onesignal_ios);
        Read(doc, "iapkey", m.iapkey);
        return m;
    } catch (const std::exception& e) {
        finshot::log::Error("server directory is not valid: {}", e.what());
        return std::nullopt;
    }
}

}  // namespace finshot

#pragma once
// Small helpers over the game server's typed objects.
#include "platform/typed/Object.h"

#include <map>
#include <string>
#include <string_view>
#include <type_traits>

namespace finshot {

struct SFSFunction {
    static bool HasKey(const platform::typed::Object& source, std::string_view key) { return source.HasKey(key); }

    // Every key with its value read as T (the typed object's getters: an absent value stays
    // empty).
    template <class T>
    static std::map<std::string, T> ToDictionary(const platform::typed::Object& source);
};

template <class T>
std::map<std::string, T> SFSFunction::ToDictionary(const platform::typed::Object& source) {
    std::map<std::string, T> out;
    for (const auto& key : source.Keys()) {
        if constexpr (std::is_same_v<T, int>) out[key] = source.GetInt(key);
        else if constexpr (std::is_same_v<T, long long> || std::is_same_v<T, long>) out[key] = source.GetLong(key);
        else if constexpr (std::is_same_v<T, float>) out[key] = source.GetFloat(key);
        else if constexpr (std::is_same_v<T, double>) out[key] = source.GetDouble(key);
        else if constexpr (std::is_same_v<T, bool>) out[key] = source.GetBool(key);
        else if constexpr (std::is_same_v<T, std::string>) out[key] = source.GetUtfString(key);
        else if constexpr (std::is_same_v<T, platform::typed::Object>) out[key] = source.GetObject(key);
        else static_assert(sizeof(T) == 0, "no typed getter for this type");
    }
    return out;
}

}  // namespace finshot

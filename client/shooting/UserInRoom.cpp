/*
 * Builds a seated player from a server object. Numbers pass through ReadNumber, which accepts
 * several wire types and uses Fit to bring the result into 32 bits.
 */
#include "client/shooting/UserInRoom.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace finshot {

using platform::typed::Type;

namespace {
// Casting a NaN or out-of-range double to an integer is undefined in C++, so 3e9 becomes
// 2147483647 and NaN becomes 0.
std::int32_t Fit(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(v);
}
}  // namespace

std::int32_t UserInRoom::ReadNumber(const platform::typed::Object& obj, const char* key) {
    switch (obj.TypeOf(key)) {
        case Type::Byte:
        case Type::Short:
        case Type::Int:
        case Type::Long: return Fit(static_cast<double>(obj.GetLong(key)));
        // Reals round down, not toward zero: -1.5 gives -2.
        case Type::Float: return Fit(std::floor(obj.GetFloat(key)));
        case Type::Double: return Fit(std::floor(obj.GetDouble(key)));
        case Type::UtfString:
        case Type::Text: {
            const std::string& s = obj.GetUtfString(key);
            double v = 0;
            // The whole text must parse: "12.7" gives 12, while "12a" stops early and gives 0.
            const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            return ec == std::errc() && end == s.data() + s.size() ? Fit(std::floor(v)) : 0;
        }
        default: return 0;
    }
}

// gunType and gunVipCurrent are not read here and keep their default of 0.
std::shared_ptr<UserInRoom> UserInRoom::From(const platform::typed::Object& obj) {
    log::Debug("user in room {}", obj.ToJson());
    auto u = std::make_shared<UserInRoom>();
    u->UserName = obj.GetUtfString("username");
    u->DisplayName->SetValue(obj.GetUtfString("displayname"));
    u->Coin->SetValue(ReadNumber(obj, "coin"));
    u->Position = ReadNumber(obj, "position");
    u->BulletType = ReadNumber(obj, "bullettype");
    u->AvatarLink = obj.GetUtfString("avatar");
    u->vip = ReadNumber(obj, "vip");
    return u;
}

}  // namespace finshot

/*
 * Reads brand and build number from the Android entries, and builds the money format once, on
 * first use, from a copy of the invariant one.
 */
#include "client/core/Config.h"

namespace finshot::Config {

const std::string& Brand() { return _brands.at(Platform::ANDROID); }
int CodeVersion() { return _codeVersions.at(Platform::ANDROID); }

const NumberFormat& MoneyFormat() {
    static const NumberFormat money = [] {
        NumberFormat f = NumberFormat::InvariantInfo();
        f.NumberGroupSeparator.assign(1, '.');  // not = ".": GCC 12 warns falsely on that (-Wrestrict)
        return f;
    }();
    return money;
}

}  // namespace finshot::Config

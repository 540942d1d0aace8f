#include "client/core/Config.h"

#include "client/core/Texts.h"

namespace finshot::Config {

const std::string& Brand() { return _brands.at(Platform::ANDROID); }
int CodeVersion() { return _codeVersions.at(Platform::ANDROID); }

const NumberFormat& MoneyFormat() {
    // Vietnamese groups digits with "." (1.000 is a thousand); English with "," as the
    // invariant format does, where "1.000" would read as one.
    static const NumberFormat dots = [] {
        NumberFormat f = NumberFormat::InvariantInfo();
        f.NumberGroupSeparator.assign(1, '.');  // not = ".": GCC 12 warns falsely on that (-Wrestrict)
        return f;
    }();
    static const NumberFormat commas = NumberFormat::InvariantInfo();
    return texts::Current() == "vi" ? dots : commas;
}

}  // namespace finshot::Config

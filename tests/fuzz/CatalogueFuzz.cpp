// The catalogue parsers on any text: each reports problems instead of failing, and every
// turn point of a parsed path reads without fault.
#include "FuzzTarget.h"

#include "model/catalogue/CatalogueParse.h"

using namespace finshot::model;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = finshot::fuzz::Text(data, size);
    (void)ParseFishCatalogue(text);
    (void)ParseBulletCatalogue(text);
    (void)ParseResponseCodes(text);
    (void)ParseQuestCatalogue(text);
    (void)ParseFishSnapshot(text);
    for (const FishPath& path : ParsePathCatalogue(text).rows) {
        for (std::size_t i = 0; i < path.Count(); ++i) {
            (void)path.GetX(i);
            (void)path.GetY(i);
        }
        float x = 0, y = 0;
        SplitPosition(path.initPosition, x, y);
    }
    std::string requirement, type;
    std::int32_t value = 0;
    SplitRequirement(std::string(text.substr(0, 256)), requirement, type, value);
    return 0;
}

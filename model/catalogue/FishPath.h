#pragma once
// One swimming path: a start heading and the turn points reached in order.
#include <cstdint>
#include <string>
#include <vector>

namespace finshot::model {

struct FishPath {
    std::string id;              // "id": catalogue key
    std::string initPosition;    // "initPosition" as "x_y"; stored, not used for placement
    float initPosX = 0.0f;
    float initPosY = 0.0f;
    std::int32_t initAngel = 0;  // "initAngel": start heading in whole degrees
    // Turn point i as its text "step_heading" (element i of "Frame", under key "i").
    std::vector<std::string> Frame;

    std::size_t Count() const { return Frame.size(); }
    // Step at which turn point i starts and the heading it turns to; parsed on every call,
    // as floating point truncated toward zero. Out of range or unreadable gives 0.
    std::int32_t GetX(std::size_t i) const;
    std::int32_t GetY(std::size_t i) const;
};

// "x_y" split at the first "_"; unreadable parts give 0.
void SplitPosition(const std::string& text, float& x, float& y);

}  // namespace finshot::model

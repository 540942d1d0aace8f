#pragma once
// One swimming path: a start heading and the turn points reached in order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace finshot::model {

struct FishPath {
    std::string id;              // "id": catalogue key
    std::string initPosition;    // "initPosition" as "x_y"; stored, not used for placement
    float initPosX = 0.0f;
    float initPosY = 0.0f;
    std::int32_t initAngel = 0;  // "initAngel": start heading in whole degrees
    // Turn point i, from its text "step_heading" (element i of "Frame", under key "i"): the
    // step at which it starts and the heading it turns to, read once by AddTurn as floating
    // point truncated toward zero. An unreadable half gives 0.
    struct Turn {
        std::int32_t step = 0;
        std::int32_t heading = 0;
    };
    std::vector<Turn> turns;

    void AddTurn(std::string_view text);
    std::size_t Count() const { return turns.size(); }
    // Out of range gives 0.
    std::int32_t GetX(std::size_t i) const { return i < turns.size() ? turns[i].step : 0; }
    std::int32_t GetY(std::size_t i) const { return i < turns.size() ? turns[i].heading : 0; }
};

// "x_y" split at the first "_"; unreadable parts give 0.
void SplitPosition(const std::string& text, float& x, float& y);

}  // namespace finshot::model

#pragma once
// The rankings page: server-computed lists (gems won today or this week, jackpot wins of
// the day or the week), one at a time, drawn as rows. It computes nothing itself.
#include "client/core/Texts.h"
#include "client/lobby/MenuFeatures.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"
#include "platform/typed/Object.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace finshot {

// One row of a reply's "list".
struct UserInRank {
    std::string displayname;
    std::int32_t value = 0;
    std::string time_;
    std::string amount;  // decimal digits; empty in leader-board rows
    std::string avatar;  // picture link or built-in avatar name; may be absent
    std::int32_t vip = 0;

    static UserInRank From(const platform::typed::Object& obj);
};

class RankManager : public engine::Component, public IMenuRankings {
public:
    static inline RankManager* Instance = nullptr;
    // After a list is drawn: the list's type as the reply names it, and its rows.
    static inline engine::Event<const std::string&, int> onDrawn;

    engine::GameObject* rankPanel = nullptr;
    engine::GameObject* mainPage = nullptr;         // the menu's main page, hidden meanwhile
    engine::ui::Text* columnHeader = nullptr;       // "RANK" or "TIME"
    engine::GameObject* closeButton = nullptr;
    engine::GameObject* topContainer = nullptr;
    // Row template: 0 first column, 1 name, 2 amount, 3 avatar image, 4 VIP text.
    engine::GameObject* topItem = nullptr;
    std::array<engine::ui::Image*, 4> listTabBtn{};  // 0 gold, 1 gem, 2 jackpot, 3 arena; child 0 the label
    engine::SpritePtr spriteTabDefault;
    engine::SpritePtr spriteTabActive;
    std::array<engine::ui::Image*, 2> listTabChilBtn{};  // 0 day, 1 week
    std::array<engine::SpritePtr, 2> spriteTabChilDefault;
    std::array<engine::SpritePtr, 2> spriteTabChilActive;
    engine::ui::Text* valueText = nullptr;
    // Shown through Tr; a jackpot row's amount is what the win paid.
    std::array<std::string, 4> listValue{TrLater("GOLD"), TrLater("GEM"), TrLater("WON"), TrLater("PRIZE")};
    engine::GameObject* emptyNote = nullptr;  // shown over the rows while the tab has none
    engine::Color halfWhite{1, 1, 1, 0.5f};

    void Awake() override;
    void OnDestroy() override;

    void OpenPanel();
    void ClosePanel();
    void SwitchTab(const std::string& _topType);
    void PickTab(int _value, const std::string& _type);
    void PickTabChil(int _value);
    void TopGemDay();
    void TopGemWeek();
    void JackpotHistory(const std::string& _type, const std::string& period);
    void LoadDataTopRespone(const platform::typed::Object& _obj) override;

    int SelectedTab() const { return selectedTab_; }
    int SelectedSubTab() const { return selectedSubTab_; }

private:
    void Request(const std::string& method, const std::string& type);
    void ClearRows();
    int selectedTab_ = -1;
    int selectedSubTab_ = -1;
};

}  // namespace finshot

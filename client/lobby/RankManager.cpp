/*
 * Shows the ranking lists by asking the API for one and drawing its reply as rows. OpenPanel swaps
 * the main page for the panel and picks the gem tab; PickTab restyles the tabs, rebinds the day
 * and week buttons and sends the day request. The requests all go through Request, whose reply
 * lands in LoadDataTopRespone, which replaces the old rows and then raises onDrawn. The gold and
 * arena tabs send no request and show the empty note.
 */
#include "client/lobby/RankManager.h"

#include "client/core/Global.h"
#include "client/core/Texts.h"
#include "client/lobby/ApiReply.h"
#include "client/net/NetworkManager.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

#include <charconv>

namespace finshot {

namespace {

void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

engine::ui::Button* ButtonOf(engine::ui::Image* image) {
    return image ? image->GetComponent<engine::ui::Button>() : nullptr;
}

void NativeSize(engine::ui::Image* image) {
    if (!image || !image->sprite) return;
    if (auto* rect = image->GetComponent<engine::ui::RectTransform>())
        rect->SetSize({static_cast<float>(image->sprite->width), static_cast<float>(image->sprite->height)});
}

// The whole text must be one decimal number: "1500" gives 1500, while "1500x", an empty text or a
// value too large for 64 bits is logged and counts as 0, so one bad row does not stop the list.
std::int64_t ParseAmount(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        log::Warn("rankings: jackpot amount '{}' is not a number", text);
        return 0;
    }
    return value;
}

}  // namespace

UserInRank UserInRank::From(const platform::typed::Object& obj) {
    UserInRank row;
    row.displayname = obj.GetText("displayname");
    row.value = obj.GetInt("value");
    row.time_ = obj.GetText("time");
    row.amount = obj.GetText("amount");
    row.avatar = obj.GetText("avatar");
    row.vip = obj.GetInt("vip");
    return row;
}

// The newest manager takes over both the static pointer and the menu's slot, without looking at an
// earlier one.
void RankManager::Awake() {
    Instance = this;
    IMenuRankings::Instance.Set(this, gameObject());
    if (closeButton)
        if (auto* button = closeButton->GetComponent<engine::ui::Button>()) {
            engine::Ref<RankManager> self(this);
            button->onClick.Add([self] {
                if (self) self->ClosePanel();
            });
        }
}

void RankManager::OnDestroy() {
    // A newer manager may already have taken the pointer, so it is emptied only if it still names
    // this one.
    if (Instance == this) Instance = nullptr;
    IMenuRankings::Instance.Clear(this);
}

void RankManager::OpenPanel() {
    SetActive(mainPage, false);
    SetActive(rankPanel, true);
    SwitchTab("gem");
}

void RankManager::ClosePanel() {
    SetActive(rankPanel, false);
    SetActive(mainPage, true);
}

// Turns a tab's name into its index in listTabBtn, so the order of the names must match that
// array. An unknown name changes nothing.
void RankManager::SwitchTab(const std::string& _topType) {
    static const std::array<const char*, 4> types{"gold", "gem", "jackpot", "arena"};
    for (int i = 0; i < 4; ++i)
        if (_topType == types[static_cast<std::size_t>(i)]) return PickTab(i, _topType);
}

// The index chooses the visuals and the kind of request, while _type is only used to build the
// jackpot request's type. SwitchTab passes a matching pair, such as 2 with "jackpot"; other
// callers must do the same.
void RankManager::PickTab(int _value, const std::string& _type) {
    selectedTab_ = _value;
    for (int i = 0; i < 4; ++i) {
        engine::ui::Image* tab = listTabBtn[static_cast<std::size_t>(i)];
        if (!tab) continue;
        const bool on = i == _value;
        // The selected tab cannot be pressed again, so its list is not requested twice by repeated
        // clicks.
        if (auto* button = ButtonOf(tab)) button->interactable = !on;
        tab->sprite = on ? spriteTabActive : spriteTabDefault;
        if (auto* label = engine::FindComponent<engine::ui::Text>(&tab->gameObject(), "Text")) {
            label->color = on ? engine::Color::White() : halfWhite;
            label->bold = on;  // stands in for the outline
        }
        if (on && valueText) valueText->SetText(Tr(listValue[static_cast<std::size_t>(i)].c_str()));
    }
    engine::Ref<RankManager> self(this);
    for (int sub = 0; sub < 2; ++sub) {
        auto* button = ButtonOf(listTabChilBtn[static_cast<std::size_t>(sub)]);
        if (!button) continue;
        // The day and week buttons are shared by all four tabs, and their listeners capture the
        // tab they were made for. Without the Clear, each tab change would add a listener, and one
        // click would also send the requests of tabs picked earlier.
        button->onClick.Clear();
        button->onClick.Add([self, sub, _value, _type] {
            if (!self) return;
            self->PickTabChil(sub);
            if (_value == 1) {
                if (sub == 0) self->TopGemDay();
                else self->TopGemWeek();
            } else if (_value == 2) {
                self->JackpotHistory(_type, sub == 0 ? "day" : "week");
            }
        });
    }
    // A new tab starts on the day list. PickTabChil only restyles the two buttons, so the matching
    // request has to follow here.
    PickTabChil(0);
    if (_value == 1) TopGemDay();
    else if (_value == 2) JackpotHistory(_type, "day");
    else {
        // These tabs have no list: the last one drawn would read as theirs.
        ClearRows();
        SetActive(emptyNote, true);
    }
}

void RankManager::ClearRows() {
    if (!topContainer) return;
    // The count is read again on each pass while the index goes up, so the loop relies on Destroy
    // leaving the child list as it is until later. If children left the list at once, every second
    // row would be skipped.
    for (std::size_t i = 0; i < topContainer->childCount(); ++i) engine::Destroy(topContainer->child(i));
}

void RankManager::PickTabChil(int _value) {
    selectedSubTab_ = _value;
    for (int i = 0; i < 2; ++i) {
        engine::ui::Image* tab = listTabChilBtn[static_cast<std::size_t>(i)];
        if (!tab) continue;
        const bool on = i == _value;
        tab->sprite = on ? spriteTabChilActive[static_cast<std::size_t>(i)] : spriteTabChilDefault[static_cast<std::size_t>(i)];
        if (auto* button = ButtonOf(tab)) button->interactable = !on;
        // The active and default pictures may differ in size, so the button is resized after each
        // sprite change.
        NativeSize(tab);
    }
}

void RankManager::TopGemDay() { Request("gettop", "gemday"); }
void RankManager::TopGemWeek() { Request("top_rank_gem", "gemweek"); }
void RankManager::JackpotHistory(const std::string& _type, const std::string& period) {
    // The type sent is the two parts joined: "jackpot" and "day" give "jackpotday".
    Request("jackpot_history", _type + period);
}

void RankManager::Request(const std::string& method, const std::string& type) {
    // The reply comes later, when the page may be gone; the Ref is checked before the rows are
    // touched.
    engine::Ref<RankManager> self(this);
    lobby::PostApi("top", {{"method", method}, {"type", type}}, [self](const platform::typed::Object& reply) {
        if (self) self->LoadDataTopRespone(reply);
    });
}

// Reads all rows of the reply first, then clears the old ones and draws. An empty list still
// clears the page, shows the note and raises onDrawn with 0.
void RankManager::LoadDataTopRespone(const platform::typed::Object& _obj) {
    const platform::typed::Array& list = _obj.GetArray("list");
    std::vector<UserInRank> rows;
    for (std::size_t i = 0; i < list.Size(); ++i) rows.push_back(UserInRank::From(list.GetObject(i)));
    ClearRows();
    SetActive(emptyNote, rows.empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!topItem || !topContainer) break;
        const UserInRank& entry = rows[i];
        engine::GameObject* row = engine::Instantiate(*topItem, topContainer);
        // The copy is switched on explicitly, so the template itself can stay hidden.
        row->SetActive(true);
        row->transform().SetLocalScale({1, 1, 1});
        auto* first = engine::FindComponent<engine::ui::Text>(row, "first");
        if (auto* name = engine::FindComponent<engine::ui::Text>(row, "name")) name->SetText(entry.displayname);
        auto* amount = engine::FindComponent<engine::ui::Text>(row, "amount");
        // A row without an avatar (every jackpot win) shows no blank box.
        if (engine::GameObject* picture = row->Find("avatar")) {
            picture->SetActive(!entry.avatar.empty());
            if (!entry.avatar.empty() && NetworkManager::instance)
                if (auto* avatar = picture->GetComponent<engine::ui::Image>())
                    NetworkManager::instance->GetImage(entry.avatar, avatar);
        }
        if (auto* vip = engine::FindComponent<engine::ui::Text>(row, "vip")) vip->SetText(entry.vip > 0 ? Tr("VIP {}", entry.vip) : "");
        // The amount text tells the two kinds of row apart. Without it the row is a leader-board
        // place: the third entry shows rank 3 and its value. With it the row is a jackpot win: the
        // first column shows the time, and the amount is parsed from the text.
        if (entry.amount.empty()) {
            if (columnHeader) columnHeader->SetText(Tr("RANK"));
            if (first) first->SetText(std::to_string(i + 1));
            if (amount) amount->SetText(Global::CoinToString(entry.value));
        } else {
            if (columnHeader) columnHeader->SetText(Tr("TIME"));
            if (first) {
                first->SetText(entry.time_);
                first->fontSize = 20;
            }
            if (amount) amount->SetText(Global::CoinToString(ParseAmount(entry.amount)));
        }
    }
    onDrawn(_obj.GetUtfString("type"), static_cast<int>(rows.size()));
}

}  // namespace finshot

/*
 * Turns the server's VIP messages into session values and draws the panel from them. One listener
 * replaces the level table and another sets the VIP gem count. A change of the gem count starts
 * routines that wait for the table, then work out the level, the bar and the missing-gems text.
 * Writing the level to its own holder is what leads to the badges being redrawn, so the watchers
 * meet only through the session and never call each other.
 */
#include "client/lobby/VIPWatchers.h"

#include "client/core/Config.h"
#include "client/core/NumberFormat.h"
#include "client/core/Session.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "model/progression/VipRules.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace finshot {

namespace {

std::vector<model::VipRow> Rows() {
    std::vector<model::VipRow> rows;
    for (const VIPLevel& l : Session::VIPLevels) rows.push_back({l.Level, l.Requirement});
    return rows;
}

// A level without a picture leaves the sprite already shown in place, while the label still takes
// the new number.
void SetBadge(engine::ui::Image* image, engine::ui::Text* label, const VIP& vip, int level) {
    if (image)
        if (auto sprite = vip.Badge(level)) image->sprite = sprite;
    if (label) label->SetText(std::to_string(level));
}

}  // namespace

void UpdateVIPLevels::OnCommand(const platform::typed::Object& params) {
    // A message without the list leaves the present table untouched.
    if (!params.HasKey("lstData")) return;
    std::vector<VIPLevel> rows;
    for (const auto& row : params.GetObjectArray("lstData")) rows.push_back({row.GetInt("Level"), row.GetInt("requirement")});
    // Rows with the same level keep the order in which the server sent them.
    std::stable_sort(rows.begin(), rows.end(), [](const VIPLevel& a, const VIPLevel& b) { return a.Level < b.Level; });
    Session::VIPLevels = std::move(rows);
}

void UpdateCurrentVIPGem::OnCommand(const platform::typed::Object& params) {
    log::Debug("update_vip: {}", params.ToJson());
    Session::CurrentVIPGem->SetValue(params.GetInt("vipExp"));
}

template <class T>
void VIPValueWatcher<T>::OnEnable() {
    // Dropping any earlier subscription first means a repeated enable cannot leave two handlers
    // behind.
    OnDisable();
    // The holder is remembered because the session may get a new one later, and the handler has to
    // be removed from the one it was added to.
    holder_ = Holder();
    handler_ = holder_->OnAfterChange.Add([this](const T& o, const T& n) { Changed(o, n); });
    // A panel shown after the values arrived draws them at once instead of waiting for the
    // next change. Not before the table: a wait started now would run after, and undo, the
    // reaction to a newer value.
    if (!Session::VIPLevels.empty()) Changed(holder_->Value(), holder_->Value());
}

template <class T>
void VIPValueWatcher<T>::OnDisable() {
    if (!holder_) return;
    holder_->OnAfterChange.Remove(handler_);
    holder_.reset();
}

// The table is tested before the first wait, so a filled table costs no tick. The action is taken
// by value because it must outlive the call that started the routine.
template <class T>
engine::Routine VIPValueWatcher<T>::AfterTable(std::function<void()> action) {
    while (Session::VIPLevels.empty()) co_await engine::NextFixedTick();
    action();
}

// The template's bodies are in this source file, so a watcher of another value type needs its own
// instantiation here.
template class VIPValueWatcher<int>;

ObservablePtr<int> ChangeCurrentVIPLevelAccordingToVIPGem::Holder() const { return Session::CurrentVIPGem; }

void ChangeCurrentVIPLevelAccordingToVIPGem::Changed(const int&, const int& gems) {
    // The gem count is copied into the action, since the reference may no longer be valid once the
    // wait is over.
    StartRoutine(AfterTable([gems] {
        // Written to the holder the session has now: the dispatcher may have replaced it.
        if (const auto level = model::VipLevelFor(gems, Rows())) Session::CurrentVIPLevel->SetValue(*level);
    }));
}

ObservablePtr<int> UpdateCurrentAndNextVIPLevelImages::Holder() const { return Session::CurrentVIPLevel; }

void UpdateCurrentAndNextVIPLevelImages::Changed(const int&, const int& level) {
    VIP* vip = BaseComp();
    if (!vip) return;
    const auto rows = Rows();
    const model::VipRow* next = model::NextVipRow(level, rows);
    SetBadge(vip->VIPCurrentLevelImage, vip->VIPCurrentLevelLabel, *vip, level);
    // Without a next row the next badge and its label stay as they were.
    if (next) SetBadge(vip->VIPNextLevelImage, vip->VIPNextLevelLabel, *vip, next->level);
}

ObservablePtr<int> UpdateVIPProgressBar::Holder() const { return Session::CurrentVIPGem; }

void UpdateVIPProgressBar::Changed(const int&, const int& gems) {
    StartRoutine(AfterTable([this, gems] {
        VIP* vip = BaseComp();
        if (!vip || !vip->ProgressBarUntilNextLevel) return;
        const auto x = model::VipProgress(gems, Session::CurrentVIPLevel->Value(), Rows());
        if (!x) return;  // no row for the current level: the bar stays
        // A progress of 0.25 fills a quarter of the bar, or three quarters when Incrementing is
        // false.
        vip->ProgressBarUntilNextLevel->SetFillAmount(Incrementing ? *x : 1 - *x);
    }));
}

ObservablePtr<int> UpdateGemUntilNextLevelText::Holder() const { return Session::CurrentVIPGem; }

void UpdateGemUntilNextLevelText::Changed(const int&, const int& gems) {
    StartRoutine(AfterTable([this, gems] {
        VIP* vip = BaseComp();
        if (!vip || !vip->GemUntilNextLevelText) return;
        const auto missing = model::VipGemsMissing(gems, Session::CurrentVIPLevel->Value(), Rows());
        if (!missing) {
            vip->GemUntilNextLevelText->SetText("");
            return;
        }
        std::string text = Template;
        const std::string figure = FormatNumber(*missing, "N0", Config::MoneyFormat());
        // Only the first {0} is replaced, and a template without one is shown as it stands.
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, figure);
        vip->GemUntilNextLevelText->SetText(text);
    }));
}

void VIPLevelText::Awake() {
    BoundedTextInt::Awake();
    log::Debug("VIPLevelText: {}", Session::CurrentVIPLevel->Value());
    SetBoundedValue(Session::CurrentVIPLevel);
}

void GemText::Awake() {
    BoundedTextInt::Awake();
    FormatSpecifier = "N0";
    FormatProvider = Config::MoneyFormat();
    SetBoundedValue(Session::Gem);
}

}  // namespace finshot

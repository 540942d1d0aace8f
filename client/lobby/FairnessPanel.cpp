/*
 * Shows the fairness tracker's record as text and keeps it current while the panel is open. Open
 * draws what is already known and then asks for missing seeds; when the tracker reports a change,
 * the handler added in Awake draws again. A closed panel skips those changes, since Open refreshes
 * anyway.
 */
#include "client/lobby/FairnessPanel.h"

#include "client/core/NumberFormat.h"
#include "client/core/PlatformHooks.h"
#include "client/core/Texts.h"
#include "client/fair/FairnessTracker.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"

#include <cstdio>

namespace finshot {

namespace {

using client::fair::FairnessTracker;

// Takes a fraction, not a percentage: 0.9534 gives "95.3%".
std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100.0);
    return text;
}

void Show(engine::ui::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

void FairnessPanel::Awake() {
    auto& tracker = FairnessTracker::Instance();
    // A reveal raises this too.
    changed_ = tracker.OnChanged.Add(engine::Handler<>([this] {
        if (panel && panel->activeSelf()) Refresh();
    }));
}

void FairnessPanel::OnDestroy() {
    // The handler captures this and the tracker is shared, so leaving it registered would let a
    // later change call into a destroyed panel.
    FairnessTracker::Instance().OnChanged.Remove(changed_);
}

void FairnessPanel::Open() {
    if (!panel) return;
    panel->SetActive(true);
    Refresh();
    CheckNow();
}

void FairnessPanel::Close() {
    if (panel) panel->SetActive(false);
}

void FairnessPanel::CheckNow() { FairnessTracker::Instance().FetchSeeds(); }

void FairnessPanel::OpenOdds() {
    if (PlatformHooks::OpenURL) PlatformHooks::OpenURL(FairnessTracker::OddsUrl());
}

void FairnessPanel::Refresh() {
    const auto& record = FairnessTracker::Instance().record();
    const client::fair::Totals t = record.Sum();
    Show(checked, Tr("{} of {}", t.checked, t.strikes));
    Show(mismatches, std::to_string(t.mismatches));
    Show(spent, FormatNumber(t.spent, "N0"));
    Show(won, FormatNumber(t.won, "N0"));
    // With nothing spent, the expected share would divide by zero, so all three return rows show a
    // dash instead.
    const bool any = t.spent > 0;
    Show(observed, any ? Tr("{} (95% interval {} to {})", Percent(t.observed), Percent(t.low), Percent(t.high)) : "-");
    // The expected value is a sum of gems, unlike the observed and declared shares: 960 expected
    // over 1000 spent shows "96.0%".
    Show(expected, any ? Percent(t.expected / static_cast<double>(t.spent)) : "-");
    Show(declared, any ? Tr("{} ({} of it feeds the jackpot)", Percent(t.declared), Percent(t.jackpotShare)) : "-");
    std::string line;
    // The order is by gravity and the first match wins: with 1 mismatch and 3 pending strikes only
    // the mismatch is named. The good verdict is reached only when there are strikes and none is
    // mismatched or pending.
    if (t.mismatches > 0)
        line = Tr("{} strikes do not follow from their revealed seeds!", t.mismatches);
    else if (!record.problems().empty())
        line = Tr("A room revealed a seed it had not committed to.");
    else if (t.strikes == 0)
        line = Tr("Play a coin or gem room: your shots are checked here.");
    else if (t.pending > 0)
        line = Tr("{} strikes wait for their room to reveal its seed.", t.pending);
    else
        line = Tr("Every strike follows from its room's revealed seed.");
    Show(status, line);
    // The warning colour covers the first two cases above; pending strikes keep the calm one.
    if (status) status->color = t.mismatches > 0 || !record.problems().empty() ? engine::Color{1, 0.4f, 0.35f, 1} : engine::Color{0.8f, 0.95f, 0.8f, 1};
}

}  // namespace finshot

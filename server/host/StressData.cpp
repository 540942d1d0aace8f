#include "server/host/StressData.h"

#include "platform/log/Log.h"
#include "server/data/CatalogueSet.h"

#include <string_view>

namespace finshot::server {

namespace {

constexpr int kRankedPlayers = 50;
constexpr int kMails = 60;
// A mail's text is at most this long.
constexpr std::size_t kMaxMailBody = 4000;
constexpr std::string_view kLongBodyLine =
    " The tide turns, the reef wakes and the deep sea's hunters gather again for another week of prizes.";

void Warn(const char* what, StoreError error) {
    log::Warn("stress data: {} failed: {}", what, ErrorText(error));
}

}  // namespace

std::string StressName(std::int64_t number) {
    std::string name(24, 'W');
    for (int bit = 0; bit < 24; ++bit)
        if ((number >> bit) & 1) name[bit] = 'M';
    return name;
}

void SeedStressRankings(Storage& storage) {
    for (int n = 1; n <= kRankedPlayers; ++n) {
        const std::string device = "stress-ranked-" + std::to_string(n);
        auto known = storage.HasDeviceAccount(device);
        if (known && *known) continue;
        auto signIn = storage.SignInDevice(device);
        if (!signIn) return Warn("a ranked player", signIn.error());
        // Ranked names count down from the top of the number space, guests' up from their id.
        const AccountId id = signIn->account.id;
        if (auto named = storage.SetDisplayName(id, StressName((1 << 24) - n)); !named) Warn("a ranked name", named.error());
        // Amounts of every width, the largest first.
        const std::int64_t won = 2'000'000'000 / n;
        if (auto paid = storage.AwardJackpot(id, n % 2 ? "gem" : "gold", won, "gem_100000"); !paid)
            Warn("a ranked win", paid.error());
    }
}

void SeedStressGuest(Storage& storage, const CatalogueSet& catalogues, AccountId account) {
    if (auto named = storage.SetDisplayName(account, StressName(account)); !named) Warn("a guest's name", named.error());
    for (int n = 1; n <= kMails; ++n) {
        const std::string title = "Mail " + std::to_string(n) +
                                  ": the weekly tournament's reward for the top hunters of the deep sea, with thanks";
        // A body with what would be markup: it must read as typed.
        std::string body = "Dear <b>hunter</b>, [color=red] this is mail " + std::to_string(n) +
                           " of a full mailbox, long enough to wrap over several lines of the reading pane.";
        // The newest, which the tour reads, runs far past its pane: it must scroll.
        while (n == kMails && body.size() + kLongBodyLine.size() < kMaxMailBody) body += kLongBodyLine;
        if (auto sent = storage.SendMail(account, title, body); !sent) return Warn("a mail", sent.error());
    }
    int index = 0;
    for (const auto& quest : catalogues.Quests()) {
        const std::int32_t target = quest.info.target > 0 ? quest.info.target : 1;
        const std::int32_t progress = index++ % 3 == 0 ? target : target / 2;
        if (auto moved = storage.UpdateQuest(account, quest.info.id, progress, target); !moved)
            Warn("a mission", moved.error());
    }
}

}  // namespace finshot::server

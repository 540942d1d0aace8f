/*
 * Works out how long a password try must wait and whether an address may open another account,
 * from counts held in memory. A wrong password counts for the name and address together and for
 * the address alone; a right one clears the first and marks the pair as trusted. The public
 * methods take the mutex, and the helpers they call rely on it being held. Callers ask first and
 * report the outcome afterwards, since asking changes no count.
 */
#include "server/api/SignInLimits.h"

#include <algorithm>
#include <cctype>

namespace finshot::server {
namespace {

// Past this many keys a table drops its expired ones; a flood of fresh keys is then only
// limited by the address counts, which is what it comes from.
constexpr std::size_t kPruneAbove = 100'000;

// Names compare without case, as accounts do.
std::string NameKey(std::string_view name) {
    // Cutting at 64 bytes bounds the key size; longer names with the same first 64 bytes share a
    // count. The unsigned char matters because tolower is undefined for negative values.
    std::string key(name.substr(0, 64));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

std::string PairKey(std::string_view name, std::string_view address) {
    std::string key = NameKey(name);
    // The separator keeps "ab" + "c" and "a" + "bc" from giving the same key.
    key += '\n';
    key += address;
    return key;
}

}  // namespace

std::chrono::seconds FailureDelay(std::size_t failures, std::size_t free, std::chrono::seconds first,
                                  std::chrono::seconds longest) {
    if (failures <= free) return std::chrono::seconds(0);
    std::chrono::seconds delay = first;
    // With free = 5, first = 2 s and longest = 60 s, 5 failures give 0, 6 give 2 s, 7 give 4 s,
    // and 11 reach 64 s, cut to 60. Stopping at longest also keeps a large count from overflowing
    // the delay.
    for (std::size_t i = free + 1; i < failures && delay < longest; ++i) delay *= 2;
    return std::min(delay, longest);
}

SignInLimits::SignInLimits(SignInLimitOptions options, Clock clock)
    : options_(options), clock_(std::move(clock)) {}

std::chrono::steady_clock::time_point SignInLimits::Now() const {
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

const SignInLimits::Count* SignInLimits::Live(const Table& table, const std::string& key, std::chrono::seconds window,
                                              bool sliding) const {
    const auto it = table.find(key);
    // A sliding window runs from the last event, a fixed one from the first. An expired entry
    // reads as absent but stays in the table until Add resets or prunes it.
    if (it == table.end() || Now() - (sliding ? it->second.last : it->second.since) >= window) return nullptr;
    return &it->second;
}

void SignInLimits::Add(Table& table, std::string key, std::chrono::seconds window, bool sliding) {
    const auto now = Now();
    auto old = [&](const Count& c) { return now - (sliding ? c.last : c.since) >= window; };
    // Pruning comes before the insert, so it cannot remove the entry that count refers to below.
    if (table.size() > kPruneAbove) std::erase_if(table, [&](const auto& entry) { return old(entry.second); });
    Count& count = table[std::move(key)];
    // Zero events means the entry was just created by the lookup; an expired one starts again in
    // the same way.
    if (count.events == 0 || old(count)) count = Count{0, now, now};
    ++count.events;
    count.last = now;
}

std::chrono::seconds SignInLimits::Remaining(const Count* count, std::size_t free) const {
    if (!count) return std::chrono::seconds(0);
    // The delay runs from the last failure, not from the moment of asking. With 300 ms left the
    // caller is told 1 s.
    const auto until = count->last + FailureDelay(count->events, free, options_.firstDelay, options_.longestDelay);
    const auto now = Now();
    if (until <= now) return std::chrono::seconds(0);
    // Rounded up: a caller told "0" may try at once.
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

std::chrono::seconds SignInLimits::PasswordWait(std::string_view userName, std::string_view address) {
    std::lock_guard lock(mutex_);
    const std::string pair = PairKey(userName, address);
    std::chrono::seconds wait = Remaining(Live(pairs_, pair, options_.window, true), options_.failuresPerName);
    // A pair that signed in within trustedFor skips the address count, so other people's failures
    // behind a shared address do not hold it up. Its own failures still do, and otherwise the
    // longer wait wins.
    if (!Live(trusted_, pair, options_.trustedFor, true))
        wait = std::max(wait, Remaining(Live(addresses_, std::string(address), options_.window, true), options_.failuresPerAddress));
    return wait;
}

void SignInLimits::PasswordFailed(std::string_view userName, std::string_view address) {
    std::lock_guard lock(mutex_);
    Add(pairs_, PairKey(userName, address), options_.window, true);
    Add(addresses_, std::string(address), options_.window, true);
}

void SignInLimits::PasswordSucceeded(std::string_view userName, std::string_view address) {
    std::lock_guard lock(mutex_);
    const std::string pair = PairKey(userName, address);
    // Only the pair's failures are cleared. The address count stays, so one right password does
    // not wipe out failures on other names.
    pairs_.erase(pair);
    Add(trusted_, pair, options_.trustedFor, true);
}

bool SignInLimits::NewAccountAllowed(std::string_view address) {
    std::lock_guard lock(mutex_);
    const Count* count = Live(accounts_, std::string(address), options_.guestWindow, false);
    // With guestsPerAddress at 3, the third account is allowed and the fourth refused until the
    // window, which runs from the first, is over.
    return !count || count->events < options_.guestsPerAddress;
}

void SignInLimits::AccountCreated(std::string_view address) {
    std::lock_guard lock(mutex_);
    // The window kind must match the one in NewAccountAllowed; a sliding one here would judge
    // expiry differently from the check.
    Add(accounts_, std::string(address), options_.guestWindow, false);
}

}  // namespace finshot::server

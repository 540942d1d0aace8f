/*
 * Counts events per key in three tables, for names, addresses and guest accounts, all under one
 * mutex. The caller asks an Allowed method first, which changes nothing, and reports the outcome
 * afterwards; only those reports move the counts. Below and Add take no lock themselves and rely
 * on the public methods holding it.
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
    // Cutting at 64 bytes bounds the memory of a key; longer names with the same first 64 bytes
    // share one count.
    std::string key(name.substr(0, 64));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

}  // namespace

SignInLimits::SignInLimits(SignInLimitOptions options, Clock clock)
    : options_(options), clock_(std::move(clock)) {}

std::chrono::steady_clock::time_point SignInLimits::Now() const {
    // A clock given to the constructor replaces the real one, which lets time be moved by hand.
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

bool SignInLimits::Below(const Table& table, const std::string& key, std::size_t limit,
                         std::chrono::seconds window) const {
    const auto it = table.find(key);
    // An unknown key and an expired count both pass, so a stale entry does no harm before it is
    // pruned.
    if (it == table.end() || Now() - it->second.since >= window) return true;
    // With a limit of 10, a count of 9 still passes and a count of 10 does not.
    return it->second.events < limit;
}

void SignInLimits::Add(Table& table, std::string key, std::chrono::seconds window) {
    const auto now = Now();
    // Runs before the reference below is taken, as erasing that entry afterwards would leave it
    // dangling.
    if (table.size() > kPruneAbove)
        std::erase_if(table, [&](const auto& entry) { return now - entry.second.since >= window; });
    Count& count = table[std::move(key)];
    // The window starts at the first event and later ones do not extend it: with 900 seconds,
    // failures at 0 and 800 both lapse at 900.
    if (count.events == 0 || now - count.since >= window) count = Count{0, now};
    ++count.events;
}

bool SignInLimits::PasswordAllowed(std::string_view userName, std::string_view address) {
    std::lock_guard lock(mutex_);
    return Below(names_, NameKey(userName), options_.failuresPerName, options_.window) &&
           Below(addresses_, std::string(address), options_.failuresPerAddress, options_.window);
}

void SignInLimits::PasswordFailed(std::string_view userName, std::string_view address) {
    std::lock_guard lock(mutex_);
    Add(names_, NameKey(userName), options_.window);
    Add(addresses_, std::string(address), options_.window);
}

void SignInLimits::PasswordSucceeded(std::string_view userName) {
    std::lock_guard lock(mutex_);
    names_.erase(NameKey(userName));
}

bool SignInLimits::GuestAllowed(std::string_view address) {
    std::lock_guard lock(mutex_);
    return Below(guests_, std::string(address), options_.guestsPerAddress, options_.guestWindow);
}

void SignInLimits::GuestCreated(std::string_view address) {
    std::lock_guard lock(mutex_);
    Add(guests_, std::string(address), options_.guestWindow);
}

}  // namespace finshot::server

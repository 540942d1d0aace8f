#pragma once
// How fast wrong passwords may be tried, and how many accounts one address may make.
//
// Wrong passwords are counted for each name at each address: a few are free, then every
// further try must wait a delay that doubles with each failure. A stranger guessing from
// elsewhere therefore never keeps the owner out. An address that fails for many names is
// slowed the same way, except for names that have signed in from it before, so players who
// share an address with a guesser still get in. Memory stays bounded however many names and
// addresses are tried. Safe from any thread.
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace finshot::server {

struct SignInLimitOptions {
    std::size_t failuresPerName = 5;      // wrong passwords for one name from one address before the delays
    std::size_t failuresPerAddress = 50;  // wrong passwords from one address, any name, before its delays
    std::chrono::seconds firstDelay{1};   // then doubled by every further failure ...
    std::chrono::seconds longestDelay{15 * 60};  // ... up to this
    std::chrono::seconds window{15 * 60};        // a count forgets this long after its last failure
    std::size_t guestsPerAddress = 50;    // new accounts (guests and registrations) from one address per window
    std::chrono::seconds guestWindow{24 * 3600};
    std::chrono::seconds trustedFor{30 * 24 * 3600};  // a name signed in from an address skips that address's delay
};

// The wait before the next try after `failures` failures, `free` of them without one.
std::chrono::seconds FailureDelay(std::size_t failures, std::size_t free, std::chrono::seconds first,
                                  std::chrono::seconds longest);

class SignInLimits {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit SignInLimits(SignInLimitOptions options = {}, Clock clock = {});

    // Zero when a password for the name may be tried from the address now; otherwise how
    // long the caller has still to wait.
    std::chrono::seconds PasswordWait(std::string_view userName, std::string_view address);
    void PasswordFailed(std::string_view userName, std::string_view address);
    // The right password clears the name's count at the address and trusts it there.
    void PasswordSucceeded(std::string_view userName, std::string_view address);

    // New accounts, guests and registered names alike.
    bool NewAccountAllowed(std::string_view address);
    void AccountCreated(std::string_view address);

private:
    struct Count {
        std::size_t events = 0;
        std::chrono::steady_clock::time_point since;  // of the first event of the count
        std::chrono::steady_clock::time_point last;   // of the latest
    };
    using Table = std::unordered_map<std::string, Count>;

    std::chrono::steady_clock::time_point Now() const;
    // The count of `key`, or nothing once its latest event (`sliding`) or its first is
    // `window` old.
    const Count* Live(const Table& table, const std::string& key, std::chrono::seconds window, bool sliding) const;
    void Add(Table& table, std::string key, std::chrono::seconds window, bool sliding);
    std::chrono::seconds Remaining(const Count* count, std::size_t free) const;

    SignInLimitOptions options_;
    Clock clock_;
    std::mutex mutex_;
    Table pairs_, addresses_, accounts_, trusted_;
};

}  // namespace finshot::server

#pragma once
// How often one account name or one address may try a password, and how many guest
// accounts one address may make. Counts run in fixed windows; memory stays bounded however
// many names and addresses are tried. Safe from any thread.
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace finshot::server {

struct SignInLimitOptions {
    std::size_t failuresPerName = 10;     // wrong passwords for one user name per window
    std::size_t failuresPerAddress = 50;  // wrong passwords from one address per window
    std::chrono::seconds window{15 * 60};
    std::size_t guestsPerAddress = 50;    // new guest accounts from one address per guest window
    std::chrono::seconds guestWindow{24 * 3600};
};

class SignInLimits {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit SignInLimits(SignInLimitOptions options = {}, Clock clock = {});

    // False once the name or the address has used up its wrong passwords in this window.
    bool PasswordAllowed(std::string_view userName, std::string_view address);
    void PasswordFailed(std::string_view userName, std::string_view address);
    // The right password clears the name's count (not the address's).
    void PasswordSucceeded(std::string_view userName);

    bool GuestAllowed(std::string_view address);
    void GuestCreated(std::string_view address);

private:
    struct Count {
        std::size_t events = 0;
        std::chrono::steady_clock::time_point since;
    };
    using Table = std::unordered_map<std::string, Count>;

    std::chrono::steady_clock::time_point Now() const;
    bool Below(const Table& table, const std::string& key, std::size_t limit, std::chrono::seconds window) const;
    void Add(Table& table, std::string key, std::chrono::seconds window);

    SignInLimitOptions options_;
    Clock clock_;
    std::mutex mutex_;
    Table names_, addresses_, guests_;
};

}  // namespace finshot::server

#pragma once
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

namespace platform::crypto {

// Why a received text could not be turned back into plain text.
enum class CryptoError {
    NotBase64,      // not standard Base64 with "=" padding
    NotCipherText,  // decodes, but is not a whole number of cipher blocks
    BadPadding,     // does not decipher with this key and IV
    NotUtf8,        // deciphers to bytes that are not UTF-8 text
};

std::string_view ErrorText(CryptoError error);

// A value or the reason there is none. Failures of outside input are reported this way,
// never thrown; value() on a failed result throws std::logic_error (a caller bug).
template <class T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(CryptoError error) : state_(error) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    const T& value() const& {
        if (!ok()) throw std::logic_error("crypto result read without a value");
        return std::get<T>(state_);
    }
    T&& value() && {
        if (!ok()) throw std::logic_error("crypto result read without a value");
        return std::get<T>(std::move(state_));
    }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    // Only meaningful when !ok().
    CryptoError error() const { return ok() ? CryptoError{} : std::get<CryptoError>(state_); }
    std::string_view errorText() const { return ok() ? std::string_view{} : ErrorText(error()); }

private:
    std::variant<T, CryptoError> state_;
};

}  // namespace platform::crypto

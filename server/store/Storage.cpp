#include "server/store/Storage.h"

namespace finshot::server {

std::string_view ErrorText(StoreError error) {
    switch (error) {
        case StoreError::InvalidUserName: return "user name not allowed";
        case StoreError::InvalidPassword: return "password not allowed";
        case StoreError::InvalidDisplayName: return "display name not allowed";
        case StoreError::InvalidText: return "text not allowed";
        case StoreError::InvalidDeviceId: return "device id not allowed";
        case StoreError::NameTaken: return "user name taken";
        case StoreError::WrongCredentials: return "wrong user name or password";
        case StoreError::TokenRefused: return "access token refused";
        case StoreError::NotFound: return "not found";
        case StoreError::InsufficientBalance: return "balance too low";
        case StoreError::InvalidAmount: return "amount not allowed";
        case StoreError::AlreadyDone: return "already done";
        case StoreError::NotReady: return "not complete";
        case StoreError::Expired: return "expired";
        case StoreError::LimitReached: return "limit reached";
        case StoreError::Database: return "storage failure";
    }
    return "unknown storage error";
}

}  // namespace finshot::server

#pragma once
// The two account operations the menu calls: signing the user out of the profile and
// closing the sign-in dialog. The account screens fill them when they start; left empty,
// the menu's own panels still switch.
#include <functional>

namespace finshot::AccountLinks {

// UserManager.ResetUser
inline std::function<void()> resetUser;
// RegistryLogin.DangNhap_CLOSE
inline std::function<void()> closeSignIn;

inline void ResetUser() {
    if (resetUser) resetUser();
}
inline void DangNhap_CLOSE() {
    if (closeSignIn) closeSignIn();
}

}  // namespace finshot::AccountLinks

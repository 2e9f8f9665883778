#pragma once
// What the login window tells the player when a sign-in or registration fails, in words a
// player reads (the log keeps the service's own report), and the name a signed-in player goes
// by.
//
//   window->messageText->SetText(SignInErrorText(error));

#include "platform/services/backend/BackendError.h"
#include "platform/services/backend/BackendModels.h"

#include <string>

std::string SignInErrorText(const dv::backend::BackendError& error);
// The display name, else the e-mail address, else "guest" (from the sign-in's combined info).
std::string SignedInName(const dv::backend::LoginResult& result);

inline constexpr const char* PASSWORDS_DIFFER_TEXT = "The passwords do not match.";
inline constexpr const char* SIGNING_IN_TEXT = "Signing in...";

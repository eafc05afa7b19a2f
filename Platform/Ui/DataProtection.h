// Per-user protection of the small secrets the profile keeps (a game password), where the desktop would offer
// its per-user data protection: AES-256-GCM under a random key of the user's own, kept in the file "user.key"
// of the given folder (the profile's), made on first use readable by the user alone. A protected text is
// "prot1:" followed by the hexadecimal 12-byte nonce, the cipher text and the 16-byte tag. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace Platform
{
inline constexpr std::string_view kProtectedTextPrefix = "prot1:";

// False when no key can be had or made (nothing is written to stored then).
bool ProtectForUser(const std::string& keyFolder, std::string_view plain, std::string& stored);
// False for a text that is not protected under this user's key, or is damaged.
bool UnprotectForUser(const std::string& keyFolder, std::string_view stored, std::string& plain);
// Whether the text has the form of a protected text (it may still fail to open).
bool IsProtectedText(std::string_view stored);
} // namespace Platform

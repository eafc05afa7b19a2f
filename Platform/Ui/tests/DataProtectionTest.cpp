/*
 * Checks that text sealed under a user's key folder opens again with that folder's key and with no
 * other. ProtectForUser writes the sealed text to its last argument, and UnprotectForUser reads it
 * back. Missing keys, unsealed text, a malformed key file and an empty folder name must each give
 * false.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/DataProtection.h"

namespace
{
TEST(DataProtection, ATextSealedForTheUserOpensOnlyWithTheUsersKey)
{
    Platform::TemporaryDirectory folder;
    // The test never creates this subfolder, so the first sealing has to succeed without it.
    const std::string keys = (std::filesystem::path(folder.GetPath()) / "maker").string();
    std::string stored;
    ASSERT_TRUE(Platform::ProtectForUser(keys, "p\xE4ss word", stored));
    EXPECT_TRUE(Platform::IsProtectedText(stored));
    // Nonce, one byte per character and the tag, in hexadecimal.
    EXPECT_EQ(stored.size(), 6u + 2u * (12u + 9u + 16u));
    std::string plain;
    ASSERT_TRUE(Platform::UnprotectForUser(keys, stored, plain));
    EXPECT_EQ(plain, "p\xE4ss word");

    Platform::TemporaryDirectory other;
    EXPECT_FALSE(Platform::UnprotectForUser(other.GetPath(), stored, plain));
    EXPECT_FALSE(Platform::UnprotectForUser(keys, "plain", plain));
    // A key file that is not a key is never replaced.
    std::ofstream(std::filesystem::path(other.GetPath()) / "user.key", std::ios::binary) << "short";
    EXPECT_FALSE(Platform::ProtectForUser(other.GetPath(), "x", stored));
    EXPECT_FALSE(Platform::ProtectForUser("", "x", stored));
}
} // namespace

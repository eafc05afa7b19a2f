/*
 * Reads and writes the player's stored settings through the framework application's profile, using
 * the key records of the header. Range rules are applied when an integer is read, while writes
 * store the value as given. The password is protected before it is stored, with the profile's
 * folder handed to the protection calls, and the progress flags share one masked integer.
 */
#include "Source/Game/Game/PlayerOptions.h"

#include <string>

#include "Platform/Ui/DataProtection.h"
#include "Platform/Ui/Framework.h"

namespace
{
constexpr const char* kProgressFlagsKey = "Flags";

int32_t ReadRawInt(const char* section, const char* key, int32_t fallback)
{
    Platform::Application* application = Platform::GetApplication();
    return application != nullptr ? application->GetProfileInt(section, key, fallback) : fallback;
}

// The folder of the profile's file, where the user's key lives beside it.
std::string GetProfileFolder()
{
    Platform::Application* application = Platform::GetApplication();
    if (application == nullptr)
        return {};
    const std::string& path = application->GetProfile().GetPath();
    const size_t slash = path.rfind('/');
    // For "a/b.ini" the slash is at 1 and the folder is "a"; a path without a slash gives an empty
    // folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int64_t g_ProfileWrites = 0;

void WriteRawInt(const char* section, const char* key, int32_t value)
{
    // Counted before the application is looked up, so a write dropped for want of one counts too,
    // as do those of the progress flags.
    ++g_ProfileWrites;
    if (Platform::Application* application = Platform::GetApplication())
        application->WriteProfileInt(section, key, value);
}
} // namespace

int64_t GetProfileWriteCount() { return g_ProfileWrites; }

int32_t ReadProfileInt(const sProfileIntKey& key)
{
    const int32_t value = ReadRawInt(key.section, key.key, key.fallback);
    switch (key.range)
    {
    case eProfileRange::OutsideReadsAs:
        // Both bounds count as inside: with kDifficulty (0 to 2, replacement 1) a stored 2 stays 2
        // and a stored 3 reads as 1.
        return value < key.low || value > key.high ? key.replacement : value;
    case eProfileRange::BelowReadsAs:
        // The upper bound is not looked at: with kRollSpeed a stored 49 reads as 100, but 200
        // stays 200.
        return value < key.low ? key.replacement : value;
    case eProfileRange::AsStored:
        break;
    }
    return value;
}

void WriteProfileInt(const sProfileIntKey& key, int32_t value)
{
    WriteRawInt(key.section, key.key, value);
}

cString ReadProfileText(const sProfileTextKey& key)
{
    Platform::Application* application = Platform::GetApplication();
    if (application == nullptr)
        return cString(key.fallback);
    return cString(application->GetProfileString(key.section, key.key, key.fallback).c_str());
}

void WriteProfileText(const sProfileTextKey& key, const cString& value)
{
    ++g_ProfileWrites;
    if (Platform::Application* application = Platform::GetApplication())
        application->WriteProfileString(key.section, key.key, value.GetText());
}

cString ReadGamePassword()
{
    const cString stored = ReadProfileText(ProfileKeys::kPassword);
    if (!Platform::IsProtectedText(stored.GetText()))
        return stored;
    std::string plain;
    if (!Platform::UnprotectForUser(GetProfileFolder(), stored.GetText(), plain))
        return cString();
    return cString(plain.c_str());
}

bool WriteGamePassword(const cString& password)
{
    if (password.IsEmpty())
    {
        WriteProfileText(ProfileKeys::kPassword, password);
        return true;
    }
    std::string stored;
    // Leaves before the write, so the password stored earlier remains.
    if (!Platform::ProtectForUser(GetProfileFolder(), password.GetText(), stored))
        return false;
    WriteProfileText(ProfileKeys::kPassword, cString(stored.c_str()));
    return true;
}

uint32_t ReadProgressFlags()
{
    const auto stored =
        uint32_t(ReadRawInt(kProgressSection, kProgressFlagsKey, int32_t(kProgressFlagsMask)));
    return stored ^ kProgressFlagsMask;
}

void WriteProgressFlags(uint32_t flags)
{
    // Flags of 1 are stored as 0x5A3C96E0, and the same exclusive-or in ReadProgressFlags gives 1
    // again. With bit 31 set the stored number is negative, but the casts keep its bits.
    WriteRawInt(kProgressSection, kProgressFlagsKey, int32_t(flags ^ kProgressFlagsMask));
}

void SetScenarioAvailable(int32_t index)
{
    // Index 31 must be refused, since its bit is the campaign's and not a scenario's.
    if (index < 0 || index >= kScenarioFlagCount)
        return;
    // Reads the flags first so that the other bits are kept; it writes even when the bit is
    // already set.
    WriteProgressFlags(ReadProgressFlags() | (1u << uint32_t(index)));
}

void SetCampaignCompleted()
{
    const uint32_t flags = ReadProgressFlags();
    if ((flags & kCampaignCompletedFlag) == 0)
        WriteProgressFlags(flags | kCampaignCompletedFlag);
}

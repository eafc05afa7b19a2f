#include "Source/Game/Game/PlayerOptions.h"

#include <string>

#include "Platform/Ui/Framework.h"

namespace
{
constexpr const char* kProgressFlagsKey = "Flags";

int32_t ReadRawInt(const char* section, const char* key, int32_t fallback)
{
    Platform::Application* application = Platform::GetApplication();
    return application != nullptr ? application->GetProfileInt(section, key, fallback) : fallback;
}

void WriteRawInt(const char* section, const char* key, int32_t value)
{
    if (Platform::Application* application = Platform::GetApplication())
        application->WriteProfileInt(section, key, value);
}
} // namespace

int32_t ReadProfileInt(const sProfileIntKey& key)
{
    const int32_t value = ReadRawInt(key.section, key.key, key.fallback);
    switch (key.range)
    {
    case eProfileRange::OutsideReadsAs:
        return value < key.low || value > key.high ? key.replacement : value;
    case eProfileRange::BelowReadsAs:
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
    if (Platform::Application* application = Platform::GetApplication())
        application->WriteProfileString(key.section, key.key, value.GetText());
}

uint32_t ReadProgressFlags()
{
    const auto stored =
        uint32_t(ReadRawInt(kProgressSection, kProgressFlagsKey, int32_t(kProgressFlagsMask)));
    return stored ^ kProgressFlagsMask;
}

void WriteProgressFlags(uint32_t flags)
{
    WriteRawInt(kProgressSection, kProgressFlagsKey, int32_t(flags ^ kProgressFlagsMask));
}

void SetScenarioAvailable(int32_t index)
{
    if (index < 0 || index >= kScenarioFlagCount)
        return;
    WriteProgressFlags(ReadProgressFlags() | (1u << uint32_t(index)));
}

void SetCampaignNoticeDone()
{
    const uint32_t flags = ReadProgressFlags();
    if ((flags & kCampaignNoticeDoneFlag) == 0)
        WriteProgressFlags(flags | kCampaignNoticeDoneFlag);
}

/*
 * Turns the settings text into a tMultiplayerSettings. Both public readers pass ReadWith a way to
 * open the file; it resets the result, opens the file and lets Fill go through the keys. A file
 * exception while opening gives false, while a key without a usable value only puts its name in
 * DefaultedKeys and the reading goes on.
 */
#include "Libs/Net/MultiplayerSettings.h"

#include <algorithm>
#include <memory>

#include "Libs/Net/Session.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/Net/Sockets.h"

namespace Network
{
namespace
{
namespace Net = Platform::Net;

// The entry's first value as a whole number within the range, or nothing.
bool ReadWhole(cInfSection& root, const char* key, int32_t low, int32_t high, int32_t& value)
{
    cInfEntry* entry = root.FindEntry(key);
    if (entry == nullptr || entry->GetValueCount() == 0 || entry->GetValue(0).IsNumber == 0)
        return false;
    const float number = entry->GetNumber(0);
    // Written so that a NaN fails too. The upper bound leaves room for a fraction: 65535.5 passes
    // and is cut to 65535, 65536 is refused.
    if (!(number >= float(low) && number < float(high) + 1.0f))
        return false;
    value = int32_t(number);
    return true;
}

bool ReadAddress(cInfSection& root, const char* key, uint32_t& address)
{
    cInfEntry* entry = root.FindEntry(key);
    return entry != nullptr && entry->GetValueCount() > 0 && entry->GetValue(0).IsNumber == 0 &&
           Net::ParseIPv4(entry->GetValue(0).Text.GetText(), address);
}

void Fill(cInfFile& file, tMultiplayerSettings& settings)
{
    cInfSection& root = file.GetRoot();
    auto take = [&](bool found, const char* key) {
        if (!found)
            settings.DefaultedKeys.push_back(key);
    };
    int32_t serverPort = tMultiplayerSettings::kDefaultServerPort;
    int32_t finderPort = tMultiplayerSettings::kDefaultFinderPort;
    take(ReadWhole(root, "SERVERPORT", 1, 65535, serverPort), "SERVERPORT");
    take(ReadWhole(root, "FINDERPORT", 1, 65535, finderPort), "FINDERPORT");
    settings.ServerPort = Net::ToNetworkOrder16(uint16_t(serverPort));
    settings.FinderPort = Net::ToNetworkOrder16(uint16_t(finderPort));
    // On a little-endian machine port 2000 (0x07D0) is held as 0xD007; one more is 0xD008, which
    // is port 2256 (0x08D0).
    if (settings.FinderPort == settings.ServerPort)
        settings.FinderPort = uint16_t(settings.FinderPort + 1);
    // More clients than a frame holds would stall every frame.
    take(ReadWhole(root, "MAXPLAYERNUM", 1, kMaxSessionClients, settings.MaxPlayers), "MAXPLAYERNUM");
    take(root.FindEntry("TRANSTYPE") != nullptr, "TRANSTYPE");
    settings.TransportType = 1;
    // Set before the two reads, because the struct's own initial addresses are zero.
    settings.LocalAddress = Net::MakeIPv4(127, 0, 0, 1);
    settings.BroadcastAddress = Net::MakeIPv4(255, 255, 255, 255);
    take(ReadAddress(root, "LOCALADDRESS", settings.LocalAddress), "LOCALADDRESS");
    take(ReadAddress(root, "BROADCASTADDRESS", settings.BroadcastAddress), "BROADCASTADDRESS");
    take(ReadWhole(root, "SYNCINTERVAL", 1, tMultiplayerSettings::kMaxSyncInterval, settings.SyncInterval),
         "SYNCINTERVAL");
}

template <typename TOpen>
bool ReadWith(TOpen&& open, tMultiplayerSettings& settings)
{
    // A struct used before must not keep its old values or DefaultedKeys. After a failed open the
    // caller sees the initial values, with both ports 0.
    settings = tMultiplayerSettings();
    std::unique_ptr<cInfFile> file;
    try
    {
        file = open();
    }
    catch (cFileException* exception)
    {
        // Thrown as a pointer, so the catcher deletes it. Exceptions of other types pass through
        // to the caller.
        delete exception;
        return false;
    }
    Fill(*file, settings);
    return true;
}
} // namespace

bool ReadMultiplayerSettings(const cString& path, tMultiplayerSettings& settings)
{
    return ReadWith([&] { return std::make_unique<cInfFile>(path); }, settings);
}

bool ReadMultiplayerSettingsText(const cString& name, const cString& content, tMultiplayerSettings& settings)
{
    return ReadWith([&] { return std::make_unique<cInfFile>(name, content); }, settings);
}
} // namespace Network

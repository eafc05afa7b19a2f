// The multiplayer settings file ("game_inf\mplayer.inf" unless the game names another; the game uses
// "inf/mplayer.inf"), in the bracketed text format: SERVERPORT, FINDERPORT, MAXPLAYERNUM, TRANSTYPE
// (looked up, not used: sessions run over datagrams), and our own LOCALADDRESS (the one local address,
// servers bind it), BROADCASTADDRESS and SYNCINTERVAL (every how many executed frames the peers compare
// their world checksums). A key that is missing or out of range takes the sample file's
// value and is listed, so the game reports it once. Ports are kept in network byte order; a finder
// port equal to the server port is raised by one in that order (the port number grows by 256).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Runtime/String.h"

namespace Network
{
struct tMultiplayerSettings
{
    // The sample file's values, host byte order for the ports.
    static constexpr uint16_t kDefaultServerPort = 2000;
    static constexpr uint16_t kDefaultFinderPort = 2001;
    static constexpr int32_t kDefaultMaxPlayers = 8;
    static constexpr int32_t kDefaultSyncInterval = 5;
    static constexpr int32_t kMaxSyncInterval = 1000;

    uint16_t ServerPort = 0;  // network byte order
    uint16_t FinderPort = 0;  // network byte order
    int32_t MaxPlayers = kDefaultMaxPlayers;
    int32_t TransportType = 1;
    uint32_t LocalAddress = 0;      // network byte order
    uint32_t BroadcastAddress = 0;  // network byte order
    int32_t SyncInterval = kDefaultSyncInterval;
    // The keys that took the sample's value.
    std::vector<std::string> DefaultedKeys;
};

// The text shown when the file cannot be read; the program then ends with exit code 6.
constexpr const char* kSettingsNotAccessible = "mplayer.inf file is not accessible!";
constexpr int32_t kSettingsExitCode = 6;

// False when the file cannot be opened or read.
bool ReadMultiplayerSettings(const cString& path, tMultiplayerSettings& settings);
// The same from the file's text (for the tests and the fuzz target).
bool ReadMultiplayerSettingsText(const cString& name, const cString& content, tMultiplayerSettings& settings);
} // namespace Network

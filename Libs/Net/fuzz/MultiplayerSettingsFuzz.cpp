// The multiplayer settings file: any text is read to settings within their ranges.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Libs/Net/MultiplayerSettings.h"
#include "Libs/Net/Session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Network::tMultiplayerSettings settings;
    if (Network::ReadMultiplayerSettingsText(cString("mplayer.inf"), cString(text.c_str()), settings) &&
        (settings.MaxPlayers < 1 || settings.MaxPlayers > Network::kMaxSessionClients || settings.ServerPort == 0))
        std::abort();
    return 0;
}

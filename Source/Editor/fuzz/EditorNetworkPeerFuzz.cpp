// libFuzzer target for what reaches the level editor's network dialog from outside: a peer's record read
// from its packet as the session reads it (the class id first), whose name the Clients list shows, and the
// same bytes as the address a person types. A shown name is 1 to the bounded number of printable bytes; a
// typed text taken as an address is a dotted quad that is taken again as itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Libs/Net/NetworkMessage.h"
#include "Source/ClassLists.h"
#include "Source/Editor/Frame/EditorNetworkDialog.h"
#include "Source/Game/Multiplayer/ClientInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::MultiplayerGame>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* cursor = data;
    if (cNetworkMessage* message = ReadNetworkMessage(cursor, data + size))
    {
        if (const auto* record = dynamic_cast<const cQVClientInfo*>(message))
        {
            const std::string shown = NetworkClientListText(record->GetName());
            if (shown.empty() || shown.size() > kNetworkClientNameBytes)
                std::abort();
            for (const char c : shown)
                if (c < 0x20 || c > 0x7E)
                    std::abort();
        }
        message->Release();
    }
    const std::string typed(reinterpret_cast<const char*>(data), size);
    std::string address;
    if (ParseServerAddress(typed, address))
    {
        std::string again;
        if (address.size() > 15 || !ParseServerAddress(address, again) || again != address)
            std::abort();
    }
    return 0;
}

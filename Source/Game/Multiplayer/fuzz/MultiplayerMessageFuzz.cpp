// The multiplayer messages from peers: every input is read as a whole message (its class id first); a
// message that is read re-encodes into bytes that read back to the same encoding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Libs/Net/ByteCursor.h"
#include "Libs/Net/NetworkMessage.h"
#include "Source/ClassLists.h"

namespace
{
std::vector<uint8_t> Encode(cNetworkMessage& message)
{
    std::vector<uint8_t> bytes(70000);
    Network::cByteWriter writer(bytes.data(), bytes.data() + bytes.size());
    if (!message.WriteTo(writer))
        std::abort();
    bytes.resize(writer.GetWritten());
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::MultiplayerGame>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* cursor = data;
    cNetworkMessage* message = ReadNetworkMessage(cursor, data + size);
    if (message == nullptr)
        return 0;
    const std::vector<uint8_t> first = Encode(*message);
    message->Release();
    const uint8_t* again = first.data();
    cNetworkMessage* decoded = ReadNetworkMessage(again, first.data() + first.size());
    if (decoded == nullptr || again != first.data() + first.size())
        std::abort();
    if (Encode(*decoded) != first)
        std::abort();
    decoded->Release();
    return 0;
}

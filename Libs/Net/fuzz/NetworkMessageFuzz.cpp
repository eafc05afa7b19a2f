// Message payloads from peers: every input is read as a whole message (its class id first), and read
// into a new object of every registered message class in turn (the first byte picks the class). A
// message that is read re-encodes into bytes that read back to the same encoding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Source/ClassLists.h"

namespace
{
std::vector<cClassDescriptor*> g_MessageClasses;

void CheckRoundTrip(cNetworkMessage& message)
{
    const std::vector<uint8_t> first = QvNetTest::Encode(message);
    const uint8_t* cursor = first.data();
    cNetworkMessage* again = ReadNetworkMessage(cursor, first.data() + first.size());
    if (again == nullptr || cursor != first.data() + first.size())
        std::abort();
    const std::vector<uint8_t> second = QvNetTest::Encode(*again);
    again->Release();
    if (second != first)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Net>();
    QvNetTest::RegisterSampleMessages();
    cClassDescriptor* base = cNetworkMessage::GetClassDescriptor();
    for (uint32_t id = 0; cClassDescriptor* descriptor = cClassRegistry::GetClassById(id); ++id)
    {
        if (descriptor->IsCreatable() && descriptor->IsKindOf(base))
            g_MessageClasses.push_back(descriptor);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* cursor = data;
    if (cNetworkMessage* message = ReadNetworkMessage(cursor, data + size))
    {
        CheckRoundTrip(*message);
        message->Release();
    }
    if (size >= 1 && !g_MessageClasses.empty())
    {
        cClassDescriptor* descriptor = g_MessageClasses[data[0] % g_MessageClasses.size()];
        auto* message = static_cast<cNetworkMessage*>(descriptor->CreateInstance());
        Network::cByteReader reader(data + 1, data + size);
        // The message itself is one level of nesting, as when it comes through ReadNetworkMessage.
        reader.Depth = 1;
        if (message->ReadFrom(reader))
        {
            message->ReadExtra(reader);
            if (!reader.HasFailed())
                CheckRoundTrip(*message);
        }
        message->Release();
    }
    return 0;
}

/*
 * Binds the synchronisation messages to the object system and gives them their wire form. The
 * frame, client and acknowledgement values are described as properties, while the checksum and the
 * id list are raw u32 values moved by the ReadExtra and WriteExtra pairs. Each pair must keep the
 * same order and widths on both sides.
 */
#include "Source/Game/Multiplayer/SyncCheck.h"

#include "Libs/Net/ByteCursor.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace
{
constexpr size_t kPairBytes = 8;

void DescribeChecksum(cClassDescriptor& d)
{
    d.AddProperty(cProperty::InitInt<&cSCRChecksum::GetFrameID, &cSCRChecksum::SetFrameID>("FrameID"));
    d.AddProperty(cProperty::InitInt<&cSCRChecksum::GetClientID, &cSCRChecksum::SetClientID>("ClientID"));
}

void DescribeAck(cClassDescriptor& d)
{
    d.AddProperty(cProperty::InitBool<&cSCRACK::GetOK, &cSCRACK::SetOK>("OK"));
    d.AddProperty(cProperty::InitInt<&cSCRACK::GetID, &cSCRACK::SetID>("ID"));
}
} // namespace

QV_DEFINE_DESCRIPTOR(cSyncChecker, cReferencedObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cSCRChecksum, cNetworkMessage, Creatable, &DescribeChecksum)
QV_DEFINE_DESCRIPTOR(cSCRACK, cNetworkMessage, Creatable, &DescribeAck)
QV_DEFINE_DESCRIPTOR(cSCRIDChecksums, cNetworkMessage, Creatable)

void cSCRChecksum::ReadExtra(Network::cByteReader& reader)
{
    reader.ReadU32(Checksum);
}

void cSCRChecksum::WriteExtra(Network::cByteWriter& writer)
{
    writer.WriteU32(Checksum);
}

void cSCRIDChecksums::ReadExtra(Network::cByteReader& reader)
{
    uint32_t count = 0;
    // Dividing the bytes left, instead of multiplying the count, cannot overflow: with 20 bytes
    // left a count of 2 passes, and 3 fails before anything is allocated for it.
    if (!reader.ReadU32(count) || count > reader.GetLeft() / kPairBytes)
    {
        reader.Fail();
        return;
    }
    Pairs.assign(count, {0, 0});
    for (auto& [id, checksum] : Pairs)
    {
        reader.ReadU32(id);
        reader.ReadU32(checksum);
    }
}

void cSCRIDChecksums::WriteExtra(Network::cByteWriter& writer)
{
    writer.WriteU32(uint32_t(Pairs.size()));
    for (const auto& [id, checksum] : Pairs)
    {
        writer.WriteU32(id);
        writer.WriteU32(checksum);
    }
}

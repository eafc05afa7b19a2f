/*
 * Writes and reads the payloads of the session's control messages and describes their properties
 * to the class system. A list count or text length travels as a property ahead of the extra
 * payload: its getter answers the live size when sending, while its setter only stores the number
 * received, which ReadExtra then checks and uses. ReadExtra therefore depends on the properties
 * having been set first. Embedded messages are held by reference count, and the descriptors at the
 * end join each class to its properties.
 */
#include "Libs/Net/SystemMessages.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace Network
{
void cEmbeddedMessage::Read(cByteReader& reader)
{
    // Set runs even when nothing could be read, so a message held before is released and the
    // holder ends up empty; only then is the reader failed.
    Set(ReadNetworkMessage(reader));
    if (m_Message == nullptr)
        reader.Fail();
}

void cEmbeddedMessage::Write(cByteWriter& writer)
{
    // A holder without a message writes the bare message class, which reads back as an empty message.
    if (m_Message == nullptr)
        writer.WriteU32(cNetworkMessage::GetClassDescriptor()->GetClassId());
    else
        WriteNetworkObject(writer, *m_Message);
}

// Null empties the holder, which is how the destructor lets go of its message. Passing the message
// already held works if the caller hands over a further reference: the old one is dropped and the
// new one keeps the object alive.
void cEmbeddedMessage::Set(cNetworkMessage* message)
{
    if (m_Message != nullptr)
        m_Message->Release();
    m_Message = message;
}

std::vector<cClassDescriptor*> GetSystemMessageClasses()
{
    return {cGameClientInit::GetClassDescriptor(),     cGameClientAdded::GetClassDescriptor(),
            cGameClientDropped::GetClassDescriptor(),  cSetAuxiliaryClientInfo::GetClassDescriptor(),
            cGameSessionStarted::GetClassDescriptor(), cKicked::GetClassDescriptor(),
            cACK::GetClassDescriptor(),                cClientClose::GetClassDescriptor(),
            cSysChat::GetClassDescriptor(),            cSysStat::GetClassDescriptor(),
            cChangePar::GetClassDescriptor(),          cPing::GetClassDescriptor(),
            cPause::GetClassDescriptor(),              cFACK::GetClassDescriptor(),
            cMessageFrame::GetClassDescriptor()};
}
} // namespace Network

cGameClientInit::~cGameClientInit()
{
    // Also covers a list that was refused halfway: the entries read up to then are already in the
    // vector and get released here.
    for (tEntry& entry : Entries)
    {
        if (entry.Info != nullptr)
            entry.Info->Release();
    }
}

// Adds a reference because the destructor gives one back for each entry, while the caller keeps
// its own. Ids are not compared, so adding the same id twice makes two entries.
void cGameClientInit::AddEntry(uint8_t clientId, cNetworkMessage* info)
{
    if (info != nullptr)
        info->AddRef();
    Entries.push_back(tEntry{clientId, info});
}

// Rebuilds the list from the count that SetClientNumber stored. The highest count accepted is 128,
// one for each id from 0 to 127. With 5 bytes left, a count of 3 would need at least 6 and is
// refused before any entry is read.
void cGameClientInit::ReadExtra(Network::cByteReader& reader)
{
    // Every entry takes at least two bytes: a count beyond the ids or the payload is refused.
    if (m_ReadCount < 0 || m_ReadCount > Network::kMaxClientId + 1 || size_t(m_ReadCount) * 2 > reader.GetLeft())
    {
        reader.Fail();
        return;
    }
    for (int32_t i = 0; i < m_ReadCount; ++i)
    {
        uint8_t clientId = 0;
        uint8_t present = 0;
        // The presence byte has to be exactly 0 or 1; any other value refuses the whole message.
        if (!reader.ReadU8(clientId) || !reader.ReadU8(present) || present > 1)
        {
            reader.Fail();
            return;
        }
        cNetworkMessage* info = present == 1 ? ReadNetworkMessage(reader) : nullptr;
        if (present == 1 && info == nullptr)
            return;
        // The reference from ReadNetworkMessage moves into the entry, so there is no AddRef here
        // as there is in AddEntry.
        Entries.push_back(tEntry{clientId, info});
    }
}

// An entry is its id, a presence byte and, only after a 1, the encoded info. One without info
// takes exactly the two bytes that ReadExtra counts on as the minimum.
void cGameClientInit::WriteExtra(Network::cByteWriter& writer)
{
    for (tEntry& entry : Entries)
    {
        writer.WriteU8(entry.ClientId);
        writer.WriteU8(entry.Info != nullptr ? 1 : 0);
        if (entry.Info != nullptr)
            WriteNetworkObject(writer, *entry.Info);
    }
}

void cSysChat::ReadExtra(Network::cByteReader& reader)
{
    // Tested before the text is sized, so a false length cannot cause a large allocation: with 10
    // bytes left, a length of 11 stops here.
    if (m_ReadLen < 0 || size_t(m_ReadLen) > reader.GetLeft())
    {
        reader.Fail();
        return;
    }
    Text.assign(size_t(m_ReadLen), '\0');
    reader.ReadBytes(Text.data(), Text.size());
}

void cSysChat::WriteExtra(Network::cByteWriter& writer)
{
    // Text may contain zero bytes, since its end is given by the Len property and not by a
    // terminator.
    writer.WriteBytes(Text.data(), Text.size());
}

namespace
{
template <typename T>
void DescribeClientId(cClassDescriptor& d)
{
    d.AddProperty(cProperty::InitInt<&T::GetClientID, &T::SetClientID>("ClientID"));
}

void DescribeClientInit(cClassDescriptor& d)
{
    using T = cGameClientInit;
    d.AddProperty(cProperty::InitInt<&T::GetClientID, &T::SetClientID>("ClientID"));
    // No stored value lies behind this one: a sender with three entries writes 3, and the receiver
    // puts 3 in m_ReadCount while its own list is still empty.
    d.AddProperty(cProperty::InitInt<&T::GetClientNumber, &T::SetClientNumber>("ClientNumber"));
}

void DescribeKicked(cClassDescriptor& d)
{
    d.AddProperty(cProperty::InitInt<&cKicked::GetReason, &cKicked::SetReason>("Reason"));
}

void DescribeSysChat(cClassDescriptor& d)
{
    using T = cSysChat;
    d.AddProperty(cProperty::InitInt<&T::GetSenderID, &T::SetSenderID>("SenderID"));
    d.AddProperty(cProperty::InitInt<&T::GetLen, &T::SetLen>("Len"));
}

void DescribeSysStat(cClassDescriptor& d)
{
    using T = cSysStat;
    d.AddProperty(cProperty::InitFloat<&T::GetBufSizeAvg, &T::SetBufSizeAvg>("BufSizeAvg"));
    d.AddProperty(cProperty::InitFloat<&T::GetPauseFreqAvg, &T::SetPauseFreqAvg>("PauseFreqAvg"));
}

void DescribeChangePar(cClassDescriptor& d)
{
    using T = cChangePar;
    // These calls fix the order on the wire. Swapping two of them would exchange the values at a
    // peer with the old order, and no error would show because all are ints.
    d.AddProperty(cProperty::InitInt<&T::GetFromFrame, &T::SetFromFrame>("FromFrame"));
    d.AddProperty(cProperty::InitInt<&T::GetMaxCounter, &T::SetMaxCounter>("MaxCounter"));
    d.AddProperty(cProperty::InitInt<&T::GetSendFreq, &T::SetSendFreq>("SendFreq"));
}

void DescribePause(cClassDescriptor& d)
{
    d.AddProperty(cProperty::InitInt<&cPause::GetPauseInterval, &cPause::SetPauseInterval>("PauseInterval"));
}

void DescribeFACK(cClassDescriptor& d)
{
    d.AddProperty(cProperty::InitInt<&cFACK::GetFrmID, &cFACK::SetFrmID>("FrmID"));
}
} // namespace

// The last argument names the function that adds the properties; classes without it add none of
// their own.
QV_DEFINE_DESCRIPTOR(cGameClientInit, cNetworkMessage, Creatable, &DescribeClientInit)
QV_DEFINE_DESCRIPTOR(cGameClientAdded, cNetworkMessage, Creatable, &DescribeClientId<cGameClientAdded>)
QV_DEFINE_DESCRIPTOR(cGameClientDropped, cNetworkMessage, Creatable, &DescribeClientId<cGameClientDropped>)
QV_DEFINE_DESCRIPTOR(cSetAuxiliaryClientInfo, cNetworkMessage, Creatable, &DescribeClientId<cSetAuxiliaryClientInfo>)
QV_DEFINE_DESCRIPTOR(cGameSessionStarted, cNetworkMessage, Creatable)
QV_DEFINE_DESCRIPTOR(cKicked, cNetworkMessage, Creatable, &DescribeKicked)
QV_DEFINE_DESCRIPTOR(cACK, cNetworkMessage, Creatable)
QV_DEFINE_DESCRIPTOR(cClientClose, cNetworkMessage, Creatable)
QV_DEFINE_DESCRIPTOR(cSysChat, cNetworkMessage, Creatable, &DescribeSysChat)
QV_DEFINE_DESCRIPTOR(cSysStat, cNetworkMessage, Creatable, &DescribeSysStat)
QV_DEFINE_DESCRIPTOR(cChangePar, cNetworkMessage, Creatable, &DescribeChangePar)
QV_DEFINE_DESCRIPTOR(cPing, cNetworkMessage, Creatable)
QV_DEFINE_DESCRIPTOR(cPause, cNetworkMessage, Creatable, &DescribePause)
QV_DEFINE_DESCRIPTOR(cFACK, cNetworkMessage, Creatable, &DescribeFACK)
QV_DEFINE_DESCRIPTOR(cMessageFrame, cNetworkMessage, Creatable)

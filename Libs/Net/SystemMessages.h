// The session's own control messages. They travel one per system packet (kind 0), acknowledged one at
// a time; cFACK and cChangePar also ride behind frames. Every class derives from cNetworkMessage, its
// int and float properties go in declaration order, and four classes carry an extra payload: the
// client list of cGameClientInit, the one embedded message of cSetAuxiliaryClientInfo and cMessageFrame,
// the text of cSysChat. The extra payloads come from peers and are read with bounds: an entry count
// beyond the id range or the payload, or a text longer than what is left, refuses the message.
// A holder owns one reference to each message it embeds and releases it when it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Net/NetworkMessage.h"

class cClassDescriptor;

namespace Network
{
// Client ids run 0..127: a byte of 128 or more starts the system block of a merged frame.
constexpr int32_t kMaxClientId = 127;
}

// An int or float property: its getter, setter and value.
#define QV_SYSTEM_VALUE(Type, Name, Default)                                                               \
    Type Get##Name() const { return Name; }                                                                \
    void Set##Name(Type value) { Name = value; }                                                           \
    Type Name = Default;

namespace Network
{
// One embedded message with its reference; read and written fully encoded.
class cEmbeddedMessage
{
public:
    cEmbeddedMessage() = default;
    ~cEmbeddedMessage() { Set(nullptr); }
    cEmbeddedMessage(const cEmbeddedMessage&) = delete;
    cEmbeddedMessage& operator=(const cEmbeddedMessage&) = delete;
    void Read(cByteReader& reader);
    void Write(cByteWriter& writer);
    // Takes over the caller's reference.
    void Set(cNetworkMessage* message);
    cNetworkMessage* Get() const { return m_Message; }

private:
    cNetworkMessage* m_Message = nullptr;
};
} // namespace Network

class cGameClientInit : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cGameClientInit)
    struct tEntry
    {
        uint8_t ClientId = 0;
        // One reference, or null.
        cNetworkMessage* Info = nullptr;
    };
    cGameClientInit() = default;
    ~cGameClientInit() override;
    QV_SYSTEM_VALUE(int32_t, ClientID, 0)
    int32_t GetClientNumber() const { return int32_t(Entries.size()); }
    void SetClientNumber(int32_t value) { m_ReadCount = value; }
    void ReadExtra(Network::cByteReader& reader) override;
    void WriteExtra(Network::cByteWriter& writer) override;
    // Takes a reference of its own to the info (null for none).
    void AddEntry(uint8_t clientId, cNetworkMessage* info);

    std::vector<tEntry> Entries;

private:
    int32_t m_ReadCount = 0;
};

class cGameClientAdded : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cGameClientAdded)
    QV_SYSTEM_VALUE(int32_t, ClientID, 0)
};

class cGameClientDropped : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cGameClientDropped)
    QV_SYSTEM_VALUE(int32_t, ClientID, 0)
};

class cSetAuxiliaryClientInfo : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cSetAuxiliaryClientInfo)
    QV_SYSTEM_VALUE(int32_t, ClientID, 0)
    void ReadExtra(Network::cByteReader& reader) override { Info.Read(reader); }
    void WriteExtra(Network::cByteWriter& writer) override { Info.Write(writer); }
    Network::cEmbeddedMessage Info;
};

class cGameSessionStarted : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cGameSessionStarted)
};

class cKicked : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cKicked)
    QV_SYSTEM_VALUE(int32_t, Reason, 0)
};

class cACK : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cACK)
};

class cClientClose : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cClientClose)
};

class cSysChat : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cSysChat)
    QV_SYSTEM_VALUE(int32_t, SenderID, 0)
    int32_t GetLen() const { return int32_t(Text.size()); }
    void SetLen(int32_t value) { m_ReadLen = value; }
    void ReadExtra(Network::cByteReader& reader) override;
    void WriteExtra(Network::cByteWriter& writer) override;
    // Len bytes on the wire, no terminator.
    std::string Text;

private:
    int32_t m_ReadLen = 0;
};

class cSysStat : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cSysStat)
    QV_SYSTEM_VALUE(float, BufSizeAvg, 0.0f)
    QV_SYSTEM_VALUE(float, PauseFreqAvg, 0.0f)
};

class cChangePar : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cChangePar)
    QV_SYSTEM_VALUE(int32_t, FromFrame, 0)
    QV_SYSTEM_VALUE(int32_t, MaxCounter, 0)
    QV_SYSTEM_VALUE(int32_t, SendFreq, 0)
};

class cPing : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cPing)
};

class cPause : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cPause)
    QV_SYSTEM_VALUE(int32_t, PauseInterval, 0)
};

class cFACK : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cFACK)
    QV_SYSTEM_VALUE(int32_t, FrmID, 0)
};

class cMessageFrame : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cMessageFrame)
    void ReadExtra(Network::cByteReader& reader) override { Embedded.Read(reader); }
    void WriteExtra(Network::cByteWriter& writer) override { Embedded.Write(writer); }
    Network::cEmbeddedMessage Embedded;
};

#undef QV_SYSTEM_VALUE

namespace Network
{
// The fifteen classes in their registration order.
std::vector<cClassDescriptor*> GetSystemMessageClasses();
// The message's class is exactly the given one.
template <typename T>
T* As(cNetworkMessage* message)
{
    return message != nullptr && message->GetDescriptor() == T::GetClassDescriptor() ? static_cast<T*>(message)
                                                                                          : nullptr;
}
} // namespace Network

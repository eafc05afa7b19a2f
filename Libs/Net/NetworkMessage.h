// Network messages: everything two running copies of the game say to each other is a reflected,
// reference-counted object of a class derived from cNetworkMessage (cGameMessage for the messages
// that the receiver carries out). One binary form carries them all: the class id (u32), then every
// reflected property in GetAllPropertyNames order except the transient ones (attribute key 6), then
// the class's extra payload; docs/formats/network-messages.md has the bytes of each value kind.
// A payload comes from a peer and is read through a bounded cByteReader: a class id that names no
// creatable message class, a list element of another class, nesting deeper than kMaxMessageDepth or a
// value running past the end refuses the whole payload (ReadNetworkMessage answers null).
// Ownership: the creator holds one reference and hands it on with a send; every queue holds one; a
// received message is released by whoever dispatched it. Counts are plain integers: a message is
// shared between threads only under the lock of the session that holds it, and so are the buffers of
// its strings (cString counts its sharers plainly too): a message that crosses to or from a socket
// thread holds strings of its own (UnshareStrings, CopyMessage).
#pragma once

#include <cstdint>

#include "Libs/Net/ByteCursor.h"
#include "Libs/Objects/Object.h"

class cProperty;

class cNetworkMessage : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cNetworkMessage)

    // Messages nested inside messages (lists of messages) beyond this depth are refused.
    static constexpr int32_t kMaxMessageDepth = 8;

    cNetworkMessage() = default;
    cNetworkMessage(const cNetworkMessage&) = delete;
    cNetworkMessage& operator=(const cNetworkMessage&) = delete;

    // Slots after cObject's, in this order.
    virtual void ReadExtra(Network::cByteReader& reader);
    virtual void WriteExtra(Network::cByteWriter& writer);
    virtual bool AcceptFrom(int32_t clientId);
    virtual void OnAddRef();
    virtual void OnRelease();
    // Count 1 and a copy of every property value of the other message.
    virtual void InitFrom(cNetworkMessage& other);
    // False for a kind without an encoding (nothing read or written) and for a failed read or write.
    virtual bool ReadProperty(Network::cByteReader& reader, cProperty& property);
    virtual bool WriteProperty(Network::cByteWriter& writer, cProperty& property);

    void AddRef();
    // True when this dropped the last reference and the message is gone.
    bool Release();
    int32_t GetRefCount() const { return m_RefCount; }
    uint32_t GetClassId() const;

    // The whole encoding; false when the writer ran out of room.
    bool WriteTo(Network::cByteWriter& writer);
    // The property values only (no class id, no extra payload); false when the reader failed.
    bool ReadFrom(Network::cByteReader& reader);

private:
    int32_t m_RefCount = 1;
};

class cGameMessage : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cGameMessage)

    // Carries the message out on the receiving machine.
    virtual void Execute();
    // Left empty by every game message.
    virtual void OnExecuted();
};

// A new message of the class the payload names, its properties and extra payload read, count 1
// (the caller owns it); null, with the reader failed, for a payload that is refused.
cNetworkMessage* ReadNetworkMessage(Network::cByteReader& reader);
// The same from a cursor, which moves past what was read.
cNetworkMessage* ReadNetworkMessage(const uint8_t*& cursor, const uint8_t* end);

// Gives every string property of the object, and of the objects its pointers and lists own, a buffer of
// its own, so that no string of the caller's thread shares a count with it.
void UnshareStrings(cObject& object);
// A new message of the same class with a copy of every value, strings in buffers of their own (count 1,
// the caller owns it); null for a class that cannot be made.
cNetworkMessage* CopyMessage(cNetworkMessage& message);

// The encoding of any reflected object: class id, its properties as a message encodes them, and the
// extra payload when it is a message. Lists of messages write their elements through it.
bool WriteNetworkObject(Network::cByteWriter& writer, cObject& object);

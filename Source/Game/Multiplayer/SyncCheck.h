// The vocabulary of the lock-step game's synchronisation check: a frame's checksum, its
// acknowledgement, checksums by id, and cSyncChecker, whose class id is the message type under which a
// detected divergence is announced. All three messages come from peers: the id list's count is read
// against the bytes left, so a count beyond the payload refuses the message.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Objects/ReferencedObject.h"

// Abstract: the descriptor makes no instance.
class cSyncChecker : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSyncChecker)
};

class cSCRChecksum : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cSCRChecksum)
    int32_t GetFrameID() const { return FrameID; }
    void SetFrameID(int32_t value) { FrameID = value; }
    int32_t GetClientID() const { return ClientID; }
    void SetClientID(int32_t value) { ClientID = value; }
    void ReadExtra(Network::cByteReader& reader) override;
    void WriteExtra(Network::cByteWriter& writer) override;

    int32_t FrameID = 0;
    // The sender's client id, so a desync names who differed (the relay names nobody); -1 unknown.
    int32_t ClientID = -1;
    // Not a property: it follows the properties on the wire.
    uint32_t Checksum = 0;
};

class cSCRACK : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cSCRACK)
    bool GetOK() const { return OK; }
    void SetOK(bool value) { OK = value; }
    int32_t GetID() const { return ID; }
    void SetID(int32_t value) { ID = value; }

    bool OK = false;
    int32_t ID = 0;
};

class cSCRIDChecksums : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cSCRIDChecksums)
    void ReadExtra(Network::cByteReader& reader) override;
    void WriteExtra(Network::cByteWriter& writer) override;

    // (id, checksum) in list order.
    std::vector<std::pair<uint32_t, uint32_t>> Pairs;
};

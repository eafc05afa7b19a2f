/*
 * Keeps players in step by having a server merge each client's numbered contribution into one
 * frame that the clients execute in the same order. Control messages travel apart, one at a time
 * per link, resent until acknowledged. A client says hello, gets its id and the member list, and
 * after the start message calls Step to send a frame and TakeNextFrame to collect the merged one.
 * OnData takes in packets on both ends, while OnTick drives resends, delayed acknowledgements and,
 * on the server, pacing. Public calls lock a recursive mutex, so they can nest; the helpers expect
 * it held.
 */
#include "Libs/Net/Session.h"

#include <algorithm>
#include <cstdio>

#include "Libs/Net/NetworkException.h"
#include "Libs/Net/NetworkMessage.h"
#include "Libs/Net/SystemMessages.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Platform/System/Clock.h"
#include "Platform/System/DebugOutput.h"

namespace Network
{
namespace
{
// The first byte of a packet picks its path in OnData on both ends; a packet with another first
// byte is ignored.
constexpr uint8_t kSystemPacket = 0;
constexpr uint8_t kFramePacket = 1;
// Stands where a merged frame would have a sender id, and lies above kMaxClientId so that
// OnMergedFrame can tell the two apart.
constexpr uint8_t kSystemBlock = 255;
// The same number as kSystemBlock, but in the target byte before a message; the position keeps the
// two apart.
constexpr uint8_t kAllTargets = 255;

// Set by Dispatch around AcceptFrom so that the accepting message can reach the server through
// GetAccepting. It is per thread, so servers dispatching on different threads do not see each
// other's value.
thread_local cSessionServer* g_AcceptingServer = nullptr;

// The key sent with the line is the id with bit 48 set, so client 5 gives 0x1000000000005. The
// cast through uint32_t keeps a negative id from filling the upper bits.
void ReportSessionDrop(const char* why, int32_t clientId)
{
    char line[160];
    std::snprintf(line, sizeof line, "Network: session dropped %s (client %d)\n", why, int(clientId));
    // A client id, apart from the address keys.
    ReportLimited(uint64_t(uint32_t(clientId)) | uint64_t(1) << 48, line);
}

// Overwrites two bytes that must already exist, low byte first: 300 becomes 2C 01. It fills in
// counts and offsets that are known only after the data behind them is written.
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

void AppendU16(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

// The caller checks that two bytes are there.
uint32_t ReadU16(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8;
}

// Appends the message's encoding; false (nothing appended) when it would pass the limit.
bool AppendMessage(std::vector<uint8_t>& bytes, cNetworkMessage& message, size_t limit = kMaxFramePayload)
{
    // The encoding is made aside first, so a message that fails leaves the packet as it was. The
    // buffer is kept per thread to spare an allocation for each message.
    static thread_local std::vector<uint8_t> scratch(65536);
    cByteWriter writer(scratch.data(), scratch.data() + scratch.size());
    // The limit is for the whole packet, not the message: with a limit of 100 and 90 bytes
    // present, 10 more fit and 11 are refused.
    if (!message.WriteTo(writer) || bytes.size() + writer.GetWritten() > limit)
        return false;
    bytes.insert(bytes.end(), scratch.data(), scratch.data() + writer.GetWritten());
    return true;
}

// Gives back one reference per entry; the list is emptied so that a second call releases nothing
// twice.
void ReleaseAll(std::vector<cNetworkMessage*>& messages)
{
    for (cNetworkMessage* message : messages)
        message->Release();
    messages.clear();
}

// Milliseconds between frames, rounded down: 30 a second give 33. Zero or a negative rate counts
// as 1 and gives 1000.
uint32_t IntervalOf(int32_t sendFreq)
{
    return uint32_t(1000 / std::max(sendFreq, 1));
}

// Frame numbers far enough apart that the older assembly can no longer be wanted.
bool IsStale(uint8_t a, uint8_t b)
{
    // The subtraction wraps at 256, so numbers on both sides of the wrap compare rightly: 250
    // against 5 gives 245, which is 11 behind and not stale, while 230 against 5 gives 225, 31
    // behind and stale.
    const uint8_t distance = uint8_t(a - b);
    return distance >= 16 && distance <= 240;
}
} // namespace

// A notice owns one reference to its message, so whoever fills Message must hand one over.
cSessionNotice::~cSessionNotice()
{
    if (Message != nullptr)
        Message->Release();
}

tSessionLink::~tSessionLink()
{
    for (cNetworkMessage* message : Reliable)
        message->Release();
}

// Puts the link back to its first state and drops whatever was queued on it.
void tSessionLink::Reset(uint32_t now)
{
    for (cNetworkMessage* message : Reliable)
        message->Release();
    Reliable.clear();
    Tries = 0;
    SendSequence = 0;
    // The peer's first message carries sequence 0; 255 differs from it, so that message is not
    // mistaken for a repeat.
    LastReceivedSequence = 255;
    // A starting guess in milliseconds. Acknowledgements pull it toward the measured time: a first
    // answer after 50 ms makes it (250 + 50) / 2 = 150.
    RoundTrip = 250;
    LastReceiveTime = now;
    Resends.Clear();
    while (cNetworkMessage* message = Delayed.PopFront())
        message->Release();
}

// Hands out the oldest notice and its ownership, or null when there is none.
std::unique_ptr<cSessionNotice> cSessionBase::PopNotice()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    if (m_Notices.empty())
        return nullptr;
    std::unique_ptr<cSessionNotice> notice = std::move(m_Notices.front());
    m_Notices.pop_front();
    return notice;
}

size_t cSessionBase::GetNoticeCount()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    return m_Notices.size();
}

// Does not lock, so the caller must hold the mutex. The returned reference is for filling in Text
// or Message before the mutex is let go, since PopNotice may then take the notice away.
cSessionNotice& cSessionBase::AddNotice(int32_t kind, int32_t value)
{
    auto notice = std::make_unique<cSessionNotice>();
    notice->Kind = kind;
    notice->Value = value;
    m_Notices.push_back(std::move(notice));
    return *m_Notices.back();
}

// Lays out kind, sequence and message; a message that cannot be encoded within the limit yields an
// empty vector.
std::vector<uint8_t> cSessionBase::SystemPacket(uint8_t sequence, cNetworkMessage& message)
{
    std::vector<uint8_t> packet{kSystemPacket, sequence};
    if (!AppendMessage(packet, message))
        packet.clear();
    return packet;
}

// Sends the front of the reliable queue and waits for its acknowledgement before the next one may
// go. Tries is 0 when nothing is in flight, and a message in flight stays at the front. Returns
// true only when a message was given up after kMaxSends sends, which the callers report as
// silence.
bool cSessionBase::ServeReliable(tSessionLink& link, uint32_t now)
{
    // The signed difference survives the wrap of the tick counter: with ResendTime at 0xFFFFFFF0
    // and now at 0x10 it is 32, so the resend is due.
    if (link.Tries != 0 && int32_t(now - link.ResendTime) <= 0)
        return false;
    if (link.Tries >= kMaxSends)
    {
        link.Reliable.front()->Release();
        link.Reliable.pop_front();
        link.Tries = 0;
        // The sequence moves on even for a message given up. The peer may have received it with
        // only the answer lost, and would take the next message under the same number for a
        // repeat.
        ++link.SendSequence;
        return true;
    }
    if (link.Reliable.empty())
        return false;
    const std::vector<uint8_t> packet = SystemPacket(link.SendSequence, *link.Reliable.front());
    if (!packet.empty())
        SendRaw(link, packet.data(), uint32_t(packet.size()));
    // A message that gave no packet still counts as tried, so it leaves the queue after kMaxSends
    // rounds instead of blocking it.
    link.SendTime = now;
    ++link.Tries;
    link.ResendTime = now + kResendMs;
    return false;
}

// True means the message was an acknowledgement and its reference has been released here; on false
// it still belongs to the caller. A cACK answers the reliable queue, a cFACK a frame in the resend
// list.
bool cSessionBase::TakeAcknowledgement(tSessionLink& link, uint8_t sequence, cNetworkMessage* message, bool serveNext)
{
    if (As<cACK>(message) != nullptr)
    {
        // Only the acknowledgement of the message in flight frees the link: a repeated one, or one of an
        // earlier send that came after the resend, would otherwise take the next message off unsent.
        if (link.Tries == 0 || link.Reliable.empty() || sequence != link.SendSequence)
        {
            message->Release();
            return true;
        }
        const uint32_t now = Platform::ReadTickMs();
        // Tries, the queue's front and the sequence change together before the next message is
        // served, otherwise ServeReliable would see the old message as still in flight.
        link.Tries = 0;
        // Half old value, half new sample: 250 and a sample of 80 give 165. SendTime is that of
        // the latest send, so after a resend the sample counts from there.
        link.RoundTrip = int32_t((uint32_t(link.RoundTrip) + (now - link.SendTime)) / 2);
        link.Reliable.front()->Release();
        link.Reliable.pop_front();
        ++link.SendSequence;
        // The link is free: the next queued message goes now, not a tick later. Paced by the tick alone,
        // a link carries 20 messages a second, fewer than the checksum relays of a busy game, and every
        // other system message (a player's drop among them) waits behind a queue that only grows.
        if (serveNext)
            ServeReliable(link, now);
    }
    else if (cFACK* fack = As<cFACK>(message))
        link.Resends.Remove(uint8_t(fack->FrmID));
    else
        return false;
    message->Release();
    return true;
}

// Sends the frame acknowledgements that found no frame to ride in, then repeats frames left
// unacknowledged. The wait is one and a half intervals plus the round trip: at 20 frames a second
// and 250 ms it is 75 + 250 = 325 ms. silentId is what a notice names: the client's id on the
// server, 255 on the client.
void cSessionBase::ServeDelayedAndResends(tSessionLink& link, bool framesRun, uint32_t interval, int32_t silentId)
{
    while (cNetworkMessage* due = link.Delayed.PopDue())
    {
        // Sequence 0 is a filler: the receiver handles a cFACK in TakeAcknowledgement before it
        // compares sequences, so this does not disturb the reliable numbering.
        const std::vector<uint8_t> packet = SystemPacket(0, *due);
        due->Release();
        SendRaw(link, packet.data(), uint32_t(packet.size()));
    }
    if (!framesRun)
        return;
    // A frame out of resends stays listed and is reported on every tick until it is acknowledged.
    const uint32_t timeout = interval * 15 / 10 + uint32_t(link.RoundTrip);
    uint8_t frame = 0;
    uint32_t length = 0;
    const uint8_t* bytes = nullptr;
    for (cResendList::eVerdict verdict = link.Resends.BeginScan(frame, length, bytes, timeout);
         verdict != cResendList::kEnd; verdict = link.Resends.Next(frame, length, bytes, timeout))
    {
        if (verdict == cResendList::kResend)
        {
            ++m_FrameResends;
            SendRaw(link, bytes, length);
        }
        else if (verdict == cResendList::kGivenUp)
            AddNotice(cSessionNotice::kSilent, silentId);
    }
}

// A contribution owns one reference to each of its messages, which is why the moves below must
// leave the source empty.
cFrameContribution::~cFrameContribution()
{
    ReleaseAll(Messages);
}

cFrameContribution::cFrameContribution(cFrameContribution&& other) noexcept
    : SenderId(other.SenderId), Messages(std::move(other.Messages))
{
    other.Messages.clear();
}

cFrameContribution& cFrameContribution::operator=(cFrameContribution&& other) noexcept
{
    if (this != &other)
    {
        // The messages held so far are released before the new ones come in. Without the self
        // check above, an object assigned to itself would release its messages and go on pointing
        // at them.
        ReleaseAll(Messages);
        SenderId = other.SenderId;
        Messages = std::move(other.Messages);
        other.Messages.clear();
    }
    return *this;
}

namespace
{
// One contribution as it came: sender id, u16 count, count x (target, message). Walks the messages to
// check them against the bytes; false when the count or a message runs past the end. On success the
// messages for the wanted target are kept (when keep is given).
bool ParseContribution(cByteReader& reader, int32_t ownId, cFrameContribution* keep)
{
    uint8_t sender = 0;
    uint8_t low = 0;
    uint8_t high = 0;
    if (!reader.ReadU8(sender) || !reader.ReadU8(low) || !reader.ReadU8(high))
        return false;
    // The count is tested against the bytes left before the loop trusts it: 100 messages need at
    // least 500 bytes.
    const uint32_t count = uint32_t(low) | uint32_t(high) << 8;
    // Each message takes a target byte and at least a class id.
    if (size_t(count) * 5 > reader.GetLeft())
        return false;
    if (keep != nullptr)
        keep->SenderId = int8_t(sender);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t target = 0;
        if (!reader.ReadU8(target))
            return false;
        cNetworkMessage* message = ReadNetworkMessage(reader);
        // Messages read before the failure stay in keep, whose destructor releases them.
        if (message == nullptr)
            return false;
        // A message for another client has to be read as well, since only reading it shows where
        // the next one starts. With keep null the walk is a pure check and each message is
        // released at once.
        if (keep != nullptr && (target == kAllTargets || int32_t(target) == ownId))
            keep->Messages.push_back(message);
        else
            message->Release();
    }
    return true;
}
} // namespace

// ---- server ----

struct cSessionServer::tPeer
{
    int32_t Id = 0;
    cAddress Address;
    // An owned reference to the record the client last had accepted; null until Dispatch accepts
    // one.
    cNetworkMessage* Info = nullptr;
    tSessionLink Link;
    // This and the pause figure come from the client's cSysStat or from SetLoad, and feed
    // AdaptPacing; this one also sets the order in which merged frames are sent.
    float BufSizeAvg = 0.0f;
    float PauseFreqAvg = 0.0f;
    // Messages waiting for the system block of the next merged frame, one reference each.
    std::vector<cNetworkMessage*> PiggyBack;
    // The merged packet under construction. CompleteFrame clears it after sending, which keeps its
    // capacity for the next frame.
    std::vector<uint8_t> Building;
    ~tPeer()
    {
        if (Info != nullptr)
            Info->Release();
        ReleaseAll(PiggyBack);
    }
};

// One frame number being gathered. Bytes holds the contributions end to end and Entries says where
// each lies; the frame is complete when there are as many entries as Expected.
struct cSessionServer::tAssembly
{
    struct tEntry
    {
        uint8_t Sender = 0;
        // An offset, not a pointer, since Bytes may move as it grows.
        uint32_t Offset = 0;
        uint32_t Length = 0;
    };
    uint8_t Number = 0;
    // The number of peers when the first contribution came, lowered by DropClient for each peer
    // that leaves.
    int32_t Expected = 0;
    std::vector<uint8_t> Bytes;
    std::vector<tEntry> Entries;
};

// The transport may be null: the calls on it are guarded, and the session then runs without
// sending.
cSessionServer::cSessionServer(ISessionServerTransport* transport) : m_Transport(transport) {}

cSessionServer* cSessionServer::GetAccepting()
{
    return g_AcceptingServer;
}

// Lends the pointer without locking or adding a reference. During AcceptFrom the mutex is already
// held, and this still gives the earlier record, because Dispatch replaces it only after
// acceptance.
cNetworkMessage* cSessionServer::GetHeldClientInfo(int32_t clientId)
{
    tPeer* peer = FindPeer(clientId);
    return peer != nullptr ? peer->Info : nullptr;
}

// Defined here because the unique_ptr members need tPeer and tAssembly to be complete types when
// they delete them.
cSessionServer::~cSessionServer() = default;

// Keeps lowest <= current <= highest, the range AdaptPacing moves in. A lowest rate of zero or
// less means the rate may not fall below sendFreq, and a highest rate below sendFreq is raised to
// it: rates of 20, 10 and 0 fix all three at 20.
void cSessionServer::SetParameters(int32_t maxCounter, int32_t sendFreq, int32_t highestSendFreq,
                                   int32_t lowestSendFreq)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    m_MaxCounter = std::max(maxCounter, 1);
    m_SendFreq = std::clamp(sendFreq, 1, 1000);
    m_LowestSendFreq = lowestSendFreq > 0 ? std::min(lowestSendFreq, m_SendFreq) : m_SendFreq;
    m_HighestSendFreq = std::max(highestSendFreq, m_SendFreq);
}

// Lowering the limit drops nobody, it only closes admission; raising it does not open admission
// again.
void cSessionServer::SetMaxClients(int32_t count)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    m_MaxClients = std::clamp(count, 1, kMaxSessionClients);
    if (int32_t(m_Peers.size()) >= m_MaxClients)
        StopAccepting();
}

// The flag is kept beside the transport's setting because a peer may still be reported afterwards;
// OnPeerAdded turns it away by the flag.
void cSessionServer::StopAccepting()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    m_Accepting = false;
    if (m_Transport != nullptr)
        m_Transport->SetAdmitting(false);
}

void cSessionServer::ResumeAccepting()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    m_Accepting = true;
    if (m_Transport != nullptr)
        m_Transport->SetAdmitting(true);
}

// A copy, so the caller can go on with the list while clients come and go.
std::vector<int32_t> cSessionServer::GetClientIds()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    std::vector<int32_t> ids;
    for (const auto& peer : m_Peers)
        ids.push_back(peer->Id);
    return ids;
}

std::vector<std::pair<int32_t, uint32_t>> cSessionServer::GetLastReceiveTimes()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    std::vector<std::pair<int32_t, uint32_t>> times;
    for (const auto& peer : m_Peers)
        times.emplace_back(peer->Id, peer->Link.LastReceiveTime);
    return times;
}

void cSessionServer::SetFramePeriod(float periodMs)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    m_FramePeriod = periodMs;
}

// The round trip set here also enters the resend timeouts, not just the load figure.
void cSessionServer::SetLoad(int32_t clientId, float bufSizeAvg, float pauseFreqAvg, int32_t roundTrip)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    if (tPeer* peer = FindPeer(clientId))
    {
        peer->BufSizeAvg = bufSizeAvg;
        peer->PauseFreqAvg = pauseFreqAvg;
        peer->Link.RoundTrip = roundTrip;
    }
}

// True from the first contribution until the frame is merged or cleared away as stale.
bool cSessionServer::HasAssembly(uint8_t frame)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    for (const auto& assembly : m_Assemblies)
    {
        if (assembly->Number == frame)
            return true;
    }
    return false;
}

uint32_t cSessionServer::FrameInterval() const
{
    return IntervalOf(m_SendFreq);
}

// An equal share of the frame for each peer, so that all contributions together fit beside the
// room kept for system messages: 1000 bytes among 4 peers give 250 each. SendFrame on the client
// reckons its limit the same way.
uint32_t cSessionServer::ContributionLimit() const
{
    return (kMaxFramePayload - kFrameSystemRoom) / uint32_t(std::max<size_t>(m_Peers.size(), 1));
}

// The peers live on the heap, so the pointer stays good while others are added or removed, but not
// past DropClient for this one.
cSessionServer::tPeer* cSessionServer::FindPeer(int32_t clientId)
{
    for (const auto& peer : m_Peers)
    {
        if (peer->Id == clientId)
            return peer.get();
    }
    return nullptr;
}

// The shared code knows only the link, so the peer is found by the link's address. The send time
// noted here postpones the next ping in OnTick.
void cSessionServer::SendRaw(tSessionLink& link, const uint8_t* payload, uint32_t length)
{
    for (const auto& peer : m_Peers)
    {
        if (&peer->Link == &link)
        {
            link.LastSendTime = Platform::ReadTickMs();
            if (m_Transport != nullptr)
                m_Transport->SendTo(peer->Id, payload, length);
            return;
        }
    }
}

// Takes over the caller's reference. Nothing is sent here: the message goes on a tick, or when the
// one before it is acknowledged.
void cSessionServer::QueueReliable(tPeer& peer, cNetworkMessage* message)
{
    peer.Link.Reliable.push_back(message);
}

// Uses up the caller's reference even when there are no peers; each queue gets one of its own.
void cSessionServer::QueueToAll(cNetworkMessage* message)
{
    for (const auto& peer : m_Peers)
    {
        message->AddRef();
        QueueReliable(*peer, message);
    }
    message->Release();
}

void cSessionServer::StartGame()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    StopAccepting();
    // The average starts at the nominal interval, so AdaptPacing sees no shortfall before frames
    // have been measured: 20 a second give 50 ms, and 1000 / 50 is 20 again.
    m_FramePeriod = float(FrameInterval());
    QueueToAll(new cGameSessionStarted);
    m_LastFrameTime = Platform::ReadTickMs();
    m_LastPacingTime = m_LastFrameTime;
    // From here on OnTick resends frames and adapts the pace.
    m_Started = true;
}

void cSessionServer::Kick(int32_t clientId, int32_t reason)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    tPeer* peer = FindPeer(clientId);
    if (peer == nullptr)
        return;
    // The kick passes by the reliable queue, so it takes a number one beyond the message in flight
    // or next in line; the client then does not see it as a repeat. It is sent once, as the link
    // ends here.
    ++peer->Link.SendSequence;
    auto* kicked = new cKicked;
    // Cut to a signed byte: a reason of 200 becomes -56.
    kicked->Reason = int32_t(int8_t(reason));
    const std::vector<uint8_t> packet = SystemPacket(peer->Link.SendSequence, *kicked);
    kicked->Release();
    SendRaw(peer->Link, packet.data(), uint32_t(packet.size()));
    if (m_Transport != nullptr)
        m_Transport->Disconnect(clientId);
    // A transport that reports the removal finds the client gone already.
    DropClient(clientId);
}

std::vector<int32_t> cSessionServer::KickClientsWithoutRecord(int32_t reason)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    // The ids are gathered first because Kick removes entries from the list this loop walks.
    std::vector<int32_t> silent;
    for (const auto& peer : m_Peers)
        if (peer->Info == nullptr)
            silent.push_back(peer->Id);
    for (int32_t id : silent)
        Kick(id, reason);
    return silent;
}

void cSessionServer::OnPeerAdded(int32_t clientId, const cAddress& address)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    // A sender byte of 128 or more is the merged frame's system block: such ids cannot take part.
    if (clientId < 0 || clientId > kMaxClientId || FindPeer(clientId) != nullptr ||
        int32_t(m_Peers.size()) >= m_MaxClients || !m_Accepting)
    {
        ReportSessionDrop("an admission beyond the session's ids or size", clientId);
        if (m_Transport != nullptr)
            m_Transport->Disconnect(clientId);
        return;
    }
    auto peer = std::make_unique<tPeer>();
    peer->Id = clientId;
    peer->Address = address;
    peer->Link.Reset(Platform::ReadTickMs());
    // Counts as a send just made, so the first ping waits its full time.
    peer->Link.LastSendTime = peer->Link.LastReceiveTime;

    auto* init = new cGameClientInit;
    init->ClientID = clientId;
    // The newcomer is not in the list yet: each earlier client is told of it, and it gets a list
    // without itself. An earlier client with no accepted record is entered with a null one.
    for (const auto& earlier : m_Peers)
    {
        auto* added = new cGameClientAdded;
        added->ClientID = clientId;
        QueueReliable(*earlier, added);
        init->AddEntry(uint8_t(earlier->Id), earlier->Info);
    }
    // The list runs from the latest earlier client back to the first.
    std::reverse(init->Entries.begin(), init->Entries.end());
    m_Peers.push_back(std::move(peer));
    // The local pointer has been moved from, hence back(). The queue is still empty, so the client
    // gets its id before any other reliable message.
    QueueReliable(*m_Peers.back(), init);
    AddNotice(cSessionNotice::kConnected, clientId);
    if (int32_t(m_Peers.size()) >= m_MaxClients)
        StopAccepting();
}

void cSessionServer::OnPeerRemoved(int32_t clientId)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    DropClient(clientId);
}

// Removes the client from the peers and from the frames being gathered, tells the others, then
// finishes frames that waited only for it. An unknown id does nothing, so a second report of the
// same departure is harmless. References to the tPeer are dead after this call.
void cSessionServer::DropClient(int32_t clientId)
{
    auto found = std::find_if(m_Peers.begin(), m_Peers.end(), [&](const auto& peer) { return peer->Id == clientId; });
    if (found == m_Peers.end())
        return;
    // Taken before the removal, since afterwards the session no longer counts as full.
    const bool wasFull = int32_t(m_Peers.size()) >= m_MaxClients;
    std::unique_ptr<tPeer> peer = std::move(*found);
    m_Peers.erase(found);

    std::vector<uint8_t> touched;
    for (const auto& assembly : m_Assemblies)
    {
        // With 4 peers and 3 contributions in, losing the silent one leaves 3 of 3 and the frame
        // can go; losing one that had contributed leaves 2 of 3 and it still waits. The removed
        // bytes stay in Bytes, but no entry points at them.
        --assembly->Expected;
        auto entry = std::find_if(assembly->Entries.begin(), assembly->Entries.end(),
                                  [&](const tAssembly::tEntry& e) { return e.Sender == uint8_t(clientId); });
        if (entry != assembly->Entries.end())
            assembly->Entries.erase(entry);
        touched.push_back(assembly->Number);
    }
    auto* dropped = new cGameClientDropped;
    dropped->ClientID = clientId;
    QueueToAll(dropped);
    cSessionNotice& notice = AddNotice(cSessionNotice::kDropped, clientId);
    // The reference moves to the notice; clearing the peer's pointer keeps its destructor from
    // releasing it too.
    notice.Message = peer->Info;
    peer->Info = nullptr;
    if (wasFull)
        ResumeAccepting();
    // The numbers were collected beforehand because CompleteFrame erases from m_Assemblies. It
    // comes after the removal and the drop message, so merged frames go only to those who remain.
    for (uint8_t frame : touched)
        CompleteFrame(frame);
}

// True when the error belonged to a known client, which is then dropped; false leaves it to the
// caller.
bool cSessionServer::OnError(cNetworkException* exception, int32_t clientId)
{
    (void)exception;
    Platform::RecursiveMutexLock hold(m_Mutex);
    if (FindPeer(clientId) == nullptr)
        return false;
    DropClient(clientId);
    return true;
}

void cSessionServer::OnData(int32_t clientId, const uint8_t* payload, int32_t length)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    tPeer* peer = FindPeer(clientId);
    // A client's hello is an empty payload and ends here.
    if (peer == nullptr || length <= 0)
        return;
    // The peer is heard by what parses (there), not by any byte: a stranger's trickle of garbage would
    // keep its silence from ever being noticed.
    if (payload[0] == kSystemPacket)
        OnSystemPacket(*peer, payload, uint32_t(length));
    else if (payload[0] == kFramePacket)
        OnFramePacket(*peer, payload, uint32_t(length));
}

void cSessionServer::OnSystemPacket(tPeer& peer, const uint8_t* payload, uint32_t length)
{
    if (length < 2)
        return;
    const uint8_t sequence = payload[1];
    const uint8_t* cursor = payload + 2;
    cNetworkMessage* message = ReadNetworkMessage(cursor, payload + length);
    if (message == nullptr)
    {
        ReportSessionDrop("a system packet that does not parse", peer.Id);
        return;
    }
    peer.Link.LastReceiveTime = Platform::ReadTickMs();
    // Copied because Dispatch may drop the peer, after which the reference must not be touched.
    const int32_t id = peer.Id;
    if (TakeAcknowledgement(peer.Link, sequence, message, true))
        return;
    bool known = true;
    // Only one message per direction is in flight, so comparing with the last number is enough to
    // spot a repeat. A repeat is not dispatched again but is still acknowledged below, since the
    // first answer may have been lost.
    if (sequence != peer.Link.LastReceivedSequence)
    {
        peer.Link.LastReceivedSequence = sequence;
        known = Dispatch(peer, message);
    }
    message->Release();
    if (!known)
    {
        ReportSessionDrop("an unknown system message", id);
        if (m_Transport != nullptr)
            m_Transport->Disconnect(id);
        DropClient(id);
        return;
    }
    // Looked up anew: a client that asked to close may be gone, and then gets no answer.
    tPeer* still = FindPeer(id);
    if (still == nullptr)
        return;
    // The acknowledgement names the sequence it answers in the byte its readers otherwise skip.
    auto* ack = new cACK;
    const std::vector<uint8_t> packet = SystemPacket(sequence, *ack);
    ack->Release();
    SendRaw(still->Link, packet.data(), uint32_t(packet.size()));
}

// False means a type the server does not take, for which the caller drops the client. A message
// that is known but refused returns true, is acknowledged and leaves the client connected. The
// caller keeps its reference, so whatever is stored or queued here adds one.
bool cSessionServer::Dispatch(tPeer& peer, cNetworkMessage* message)
{
    if (cSetAuxiliaryClientInfo* info = As<cSetAuxiliaryClientInfo>(message))
    {
        cNetworkMessage* embedded = info->Info.Get();
        g_AcceptingServer = this;
        const bool accepted = embedded != nullptr && embedded->AcceptFrom(peer.Id);
        g_AcceptingServer = nullptr;
        if (accepted)
        {
            // The id comes from the connection, whatever the client wrote, before the message goes
            // to all peers, the sender included.
            info->ClientID = peer.Id;
            if (peer.Info != nullptr)
                peer.Info->Release();
            embedded->AddRef();
            peer.Info = embedded;
            message->AddRef();
            QueueToAll(message);
        }
        return true;
    }
    if (As<cClientClose>(message) != nullptr)
    {
        AddNotice(cSessionNotice::kAskedToClose, peer.Id);
        // A datagram peer sends no close of its own: it goes now.
        if (m_DatagramTransport)
        {
            const int32_t id = peer.Id;
            if (m_Transport != nullptr)
                m_Transport->Disconnect(id);
            DropClient(id);
        }
        return true;
    }
    // The check is optional; a message it refuses is reported and goes no further.
    if (cMessageFrame* frame = As<cMessageFrame>(message); frame != nullptr && m_RelayCheck != nullptr &&
                                                          frame->Embedded.Get() != nullptr &&
                                                          !m_RelayCheck(*frame->Embedded.Get(), peer.Id))
    {
        ReportSessionDrop("a relayed message its sender may not send", peer.Id);
        return true;
    }
    if (As<cSysChat>(message) != nullptr || As<cMessageFrame>(message) != nullptr)
    {
        message->AddRef();
        QueueToAll(message);
        return true;
    }
    if (cSysStat* stat = As<cSysStat>(message))
    {
        peer.BufSizeAvg = stat->BufSizeAvg;
        peer.PauseFreqAvg = stat->PauseFreqAvg;
        return true;
    }
    return false;
}

void cSessionServer::OnFramePacket(tPeer& peer, const uint8_t* payload, uint32_t length)
{
    // kind, number, u16 frame end, then the contribution (sender, u16 count, messages).
    if (length < 7)
    {
        ReportSessionDrop("a frame packet shorter than its header", peer.Id);
        return;
    }
    const uint8_t number = payload[1];
    // Zero means nothing is piggy-backed and the contribution runs to the end. Otherwise an end of
    // 20 in a packet of 30 bytes puts the contribution in bytes 4 to 19 and the extra messages in
    // 20 to 29.
    const uint32_t frameEnd = ReadU16(payload + 2);
    if (frameEnd != 0 && (frameEnd < 7 || frameEnd > length))
    {
        ReportSessionDrop("a frame whose end lies beyond its payload", peer.Id);
        return;
    }
    const uint32_t contributionEnd = frameEnd != 0 ? frameEnd : length;
    cByteReader contribution(payload + 4, payload + contributionEnd);
    // Parsed only as a check, and it must use up exactly its bytes: they are copied unparsed into
    // the merged frame, where one bad contribution would make the whole packet unreadable for the
    // other clients.
    if (!ParseContribution(contribution, peer.Id, nullptr) || contribution.GetLeft() != 0)
    {
        ReportSessionDrop("a frame whose count does not match its messages", peer.Id);
        return;
    }
    if (contributionEnd - 4 > ContributionLimit())
    {
        ReportSessionDrop("a frame contribution beyond its share of a frame", peer.Id);
        return;
    }
    // Read in full before any state changes, so a packet that fails here leaves no trace in the
    // session.
    std::vector<cNetworkMessage*> piggyBack;
    for (const uint8_t* cursor = payload + contributionEnd; frameEnd != 0 && cursor < payload + length;)
    {
        cNetworkMessage* message = ReadNetworkMessage(cursor, payload + length);
        if (message == nullptr)
        {
            ReleaseAll(piggyBack);
            ReportSessionDrop("a frame whose piggy-backed messages do not parse", peer.Id);
            return;
        }
        piggyBack.push_back(message);
    }

    peer.Link.LastReceiveTime = Platform::ReadTickMs();
    const uint32_t interval = FrameInterval();
    // The acknowledgement waits 1.3 intervals, 65 ms at 20 frames a second, for a merged frame to
    // carry it. If none goes by then, ServeDelayedAndResends sends it alone.
    auto* fack = new cFACK;
    fack->FrmID = number;
    peer.Link.Delayed.AddUnique(fack, Platform::ReadTickMs() + interval * 13 / 10);

    tAssembly* assembly = nullptr;
    for (const auto& candidate : m_Assemblies)
    {
        if (candidate->Number == number)
            assembly = candidate.get();
    }
    if (assembly == nullptr)
    {
        m_Assemblies.push_back(std::make_unique<tAssembly>());
        assembly = m_Assemblies.back().get();
        assembly->Number = number;
        assembly->Expected = int32_t(m_Peers.size());
        assembly->Bytes.reserve(256);
    }
    // A resent frame may arrive twice; the second copy is acknowledged but adds no entry, or the
    // count would reach Expected with a client missing.
    const bool already = std::any_of(assembly->Entries.begin(), assembly->Entries.end(),
                                     [&](const tAssembly::tEntry& e) { return e.Sender == uint8_t(peer.Id); });
    if (!already && int32_t(assembly->Entries.size()) < kMaxContributions)
    {
        tAssembly::tEntry entry;
        entry.Sender = uint8_t(peer.Id);
        entry.Offset = uint32_t(assembly->Bytes.size());
        entry.Length = contributionEnd - 4;
        assembly->Bytes.insert(assembly->Bytes.end(), payload + 4, payload + contributionEnd);
        // The sender is the connection's, whatever id the packet names.
        assembly->Bytes[entry.Offset] = uint8_t(peer.Id);
        assembly->Entries.push_back(entry);
    }
    for (cNetworkMessage* message : piggyBack)
    {
        if (cFACK* ack = As<cFACK>(message))
            peer.Link.Resends.Remove(uint8_t(ack->FrmID));
    }
    ReleaseAll(piggyBack);
    CompleteFrame(number);
}

// Does nothing until all expected contributions are in. Then it builds a packet for each peer, and
// sends them in a second pass so that the order of sending can differ from the order of the list.
void cSessionServer::CompleteFrame(uint8_t frame)
{
    auto found = std::find_if(m_Assemblies.begin(), m_Assemblies.end(),
                              [&](const auto& assembly) { return assembly->Number == frame; });
    if (found == m_Assemblies.end() || int32_t((*found)->Entries.size()) != (*found)->Expected)
        return;
    std::unique_ptr<tAssembly> assembly = std::move(*found);
    m_Assemblies.erase(found);
    const uint32_t now = Platform::ReadTickMs();
    // A running average: 50 ms and a frame after 100 ms give 60. Number 0 is left out because the
    // first frame's span also covers the clients' start-up; it is skipped again each time the
    // number comes round.
    if (frame != 0)
        m_FramePeriod = 0.8f * m_FramePeriod + 0.2f * float(now - m_LastFrameTime);
    m_LastFrameTime = now;

    std::vector<tPeer*> order;
    for (const auto& peer : m_Peers)
    {
        std::vector<uint8_t>& packet = peer->Building;
        if (packet.empty())
            packet.push_back(kFramePacket);
        packet.push_back(frame);
        for (const tAssembly::tEntry& entry : assembly->Entries)
        {
            // A client's own contribution is left out, since it keeps a copy in m_PendingOwn until
            // this packet arrives.
            if (entry.Sender != uint8_t(peer->Id))
                packet.insert(packet.end(), assembly->Bytes.begin() + entry.Offset,
                              assembly->Bytes.begin() + entry.Offset + entry.Length);
        }
        // Acknowledgements not yet due go along now and save a packet of their own.
        while (cNetworkMessage* message = peer->Link.Delayed.PopFront())
            peer->PiggyBack.push_back(message);
        if (!peer->PiggyBack.empty())
        {
            packet.push_back(kSystemBlock);
            const size_t countAt = packet.size();
            // Holds the place of the count, which is filled in below with the messages that
            // fitted.
            AppendU16(packet, 0);
            uint32_t written = 0;
            for (cNetworkMessage* message : peer->PiggyBack)
                written += AppendMessage(packet, *message) ? 1 : 0;
            PutU16(packet, countAt, written);
            ReleaseAll(peer->PiggyBack);
        }
        // Inserts by rising buffer size, so the clients with the fewest frames waiting are served
        // first: 2.0, 0.5 and 1.0 are sent as 0.5, 1.0, 2.0.
        auto at = std::find_if(order.begin(), order.end(),
                               [&](const tPeer* other) { return !(other->BufSizeAvg < peer->BufSizeAvg); });
        order.insert(at, peer.get());
    }
    // A late repeat of a merged frame opens an assembly that may never fill. It must go before its
    // number comes round again and meets new contributions: frame 10 is cleared when frame 26
    // completes, as uint8_t(10 - 26) is 240.
    m_Assemblies.erase(std::remove_if(m_Assemblies.begin(), m_Assemblies.end(),
                                      [&](const auto& other) { return IsStale(other->Number, frame); }),
                       m_Assemblies.end());
    const uint32_t interval = FrameInterval();
    for (tPeer* peer : order)
    {
        std::vector<uint8_t>& packet = peer->Building;
        peer->Link.Resends.Add(frame, uint32_t(packet.size()), packet.data(),
                               interval * 15 / 10 + uint32_t(peer->Link.RoundTrip));
        SendRaw(peer->Link, packet.data(), uint32_t(packet.size()));
        packet.clear();
    }
}

// Moves the send rate by at most one step per call, according to how fast frames really complete
// and how often clients pause, then evens out the clients' loads.
void cSessionServer::AdaptPacing()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    if (m_Peers.empty())
        return;
    float smallest = 5000.0f;
    float largest = -5000.0f;
    float largestPause = -5000.0f;
    tPeer* leastLoaded = nullptr;
    for (const auto& peer : m_Peers)
    {
        // The round trip in seconds times m_MaxCounter, plus the frames buffered: 200 ms, 3 and
        // 1.5 give 0.6 + 1.5 = 2.1.
        const float load = float(peer->Link.RoundTrip) * float(m_MaxCounter) * 0.001f + peer->BufSizeAvg;
        if (load < smallest)
        {
            smallest = load;
            leastLoaded = peer.get();
        }
        largest = std::max(largest, load);
        largestPause = std::max(largestPause, peer->PauseFreqAvg);
    }
    const float achieved = 1000.0f / std::max(m_FramePeriod, 1.0f);
    // NotePause counts pauses per second, so this means a client pausing more often than once in
    // 2.5 seconds.
    const bool pausing = largestPause > 0.4f;
    const int32_t previous = m_SendFreq;
    // The cast cuts toward zero, so less than one frame a second off target counts as on target.
    // At a rate of 20, an achieved 19.4 raises it to 21 and 17.4 lowers it to 19; 18 changes
    // nothing, and pausing lowers it in any case.
    if (int32_t(achieved - float(m_SendFreq)) == 0 && !pausing)
    {
        if (m_SendFreq < m_HighestSendFreq)
            ++m_SendFreq;
    }
    else if (float(m_SendFreq) - achieved > 2.5f || pausing)
    {
        if (m_SendFreq > m_LowestSendFreq)
            --m_SendFreq;
    }
    if (m_SendFreq != previous)
    {
        // Sent inside the next merged frame rather than over the reliable link: each client then
        // gets it under the same frame number and can switch on that frame. The peers share one
        // object, with a reference each.
        auto* change = new cChangePar;
        change->MaxCounter = m_MaxCounter;
        change->SendFreq = m_SendFreq;
        for (const auto& peer : m_Peers)
        {
            change->AddRef();
            peer->PiggyBack.push_back(change);
        }
        change->Release();
    }
    // Loads of 0.5 and 2.5 are 2.0 apart, so the client at 0.5 is asked to pause.
    if (largest - smallest > 1.75f && leastLoaded != nullptr)
    {
        auto* pause = new cPause;
        pause->PauseInterval = 100;
        QueueReliable(*leastLoaded, pause);
    }
}

void cSessionServer::OnTick()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    const uint32_t now = Platform::ReadTickMs();
    // Works from a copy of the ids and looks each one up, so a client that leaves meanwhile is
    // skipped.
    std::vector<int32_t> ids = GetClientIds();
    for (int32_t id : ids)
    {
        tPeer* peer = FindPeer(id);
        if (peer == nullptr)
            continue;
        tSessionLink& link = peer->Link;
        // An idle link gets a ping through the reliable queue, so a peer that has gone quiet shows
        // up as a message given up.
        if (link.Reliable.empty() && link.Tries == 0 && now - link.LastSendTime >= kPingMs)
            link.Reliable.push_back(new cPing);
        // Silence is only reported; this loop does not drop the client.
        if (ServeReliable(link, now))
            AddNotice(cSessionNotice::kSilent, id);
        ServeDelayedAndResends(link, m_Started, FrameInterval(), id);
    }
    if (m_Started && now - m_LastPacingTime >= kPacingMs)
    {
        m_LastPacingTime = now;
        AdaptPacing();
    }
}

// ---- client ----

cSessionClient::cSessionClient(ISessionClientTransport* transport) : m_Transport(transport)
{
    // The first two records have fixed places: all clients at 0 and the own one at 1, which has no
    // id until the server gives one. Own() and the removal of dropped clients count on these
    // places.
    m_Members.push_back(tMember{kAllClients, nullptr, {}});
    m_Members.push_back(tMember{kNoId, nullptr, {}});
    m_Link.Reset(Platform::ReadTickMs());
}

cSessionClient::~cSessionClient()
{
    ClearMembers();
    ReleaseAll(m_PendingChanges);
}

// Also removes the two fixed records, so Own() must not be used afterwards.
void cSessionClient::ClearMembers()
{
    for (tMember& member : m_Members)
    {
        if (member.Info != nullptr)
            member.Info->Release();
        ReleaseAll(member.Queued);
    }
    m_Members.clear();
}

// The pointer leads into m_Members and must not be kept across an insertion or removal. Negative
// ids find the fixed records, so callers that mean a real client test for them first.
cSessionClient::tMember* cSessionClient::FindMember(int32_t clientId)
{
    for (tMember& member : m_Members)
    {
        if (member.Id == clientId)
            return &member;
    }
    return nullptr;
}

cSessionClient::tMember& cSessionClient::Own()
{
    // The second record is always the own one.
    return m_Members[1];
}

void cSessionClient::SendRaw(tSessionLink& link, const uint8_t* payload, uint32_t length)
{
    link.LastSendTime = Platform::ReadTickMs();
    if (m_Transport != nullptr)
        m_Transport->Send(payload, length);
}

void cSessionClient::Hello()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    // A hello said again just as the server's answer came would forget the id the server gave: the
    // own contribution of every frame would then sort before all others on this machine alone.
    if (m_Joined)
        return;
    m_OwnId = kNoId;
    Own().Id = kNoId;
    // This also empties the reliable queue, so SetLocalClientInfo has to be called after the last
    // hello for its message to go out.
    m_Link.Reset(Platform::ReadTickMs());
    // Gives the transport a valid address to go with the length of 0.
    static const uint8_t kNothing = 0;
    SendRaw(m_Link, &kNothing, 0);
}

void cSessionClient::SendClose()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    // Goes out at once, past the reliable queue, and is not resent.
    auto* close = new cClientClose;
    const std::vector<uint8_t> packet = SystemPacket(m_Link.SendSequence, *close);
    close->Release();
    ++m_Link.SendSequence;
    SendRaw(m_Link, packet.data(), uint32_t(packet.size()));
}

// Adds two references, one for the own record and one for the message, and leaves the caller's
// alone; info must not be null. The message waits in the queue until the client has joined.
void cSessionClient::SetLocalClientInfo(cNetworkMessage* info)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    if (Own().Info != nullptr)
        Own().Info->Release();
    info->AddRef();
    Own().Info = info;
    auto* message = new cSetAuxiliaryClientInfo;
    message->ClientID = m_OwnId;
    info->AddRef();
    message->Info.Set(info);
    m_Link.Reliable.push_back(message);
}

std::vector<int32_t> cSessionClient::GetMemberIds()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    std::vector<int32_t> ids;
    for (const tMember& member : m_Members)
    {
        if (member.Id >= 0)
            ids.push_back(member.Id);
    }
    return ids;
}

// Lends the pointer: it stays good only while the member holds that record.
cNetworkMessage* cSessionClient::GetMemberInfo(int32_t clientId)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    tMember* member = clientId >= 0 ? FindMember(clientId) : nullptr;
    return member != nullptr ? member->Info : nullptr;
}

void cSessionClient::SetParameters(int32_t maxCounter, int32_t sendFreq)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    m_MaxCounter = std::max(maxCounter, 1);
    m_SendFreq = std::clamp(sendFreq, 1, 1000);
}

void cSessionClient::NotePause()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    const uint32_t now = Platform::ReadTickMs();
    // Pauses per second from the gap since the last one: 500 ms give 2.0. Two pauses in the same
    // tick would divide by zero and count as 1000.
    m_PauseFreqAvg = now == m_LastPause ? 1000.0f : 1000.0f / float(now - m_LastPause);
    m_LastPause = now;
}

// Takes over the reference and keeps the message for the next frame; a negative target means all
// clients, and a message for an unknown one is released unsent.
void cSessionClient::SendGameMessage(cNetworkMessage* message, int32_t target)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    tMember* member = FindMember(target < 0 ? kAllClients : target);
    if (member == nullptr)
    {
        message->Release();
        return;
    }
    member->Queued.push_back(message);
}

void cSessionClient::SendMessageFrame(cNetworkMessage* message)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    auto* frame = new cMessageFrame;
    frame->Embedded.Set(message);
    m_Link.Reliable.push_back(frame);
}

// Sending and executing restart at the same number, because the merged frame that answers own
// frame n carries the number n too. Records and rate changes from an earlier game would otherwise
// match the new numbers.
void cSessionClient::ResetFrames()
{
    m_NextSend = 0;
    m_NextExecute = 0;
    m_Counter = 0;
    m_Waiting = 0;
    m_BufSizeAvg = 0.0f;
    m_PauseFreqAvg = 0.0f;
    m_LastPause = Platform::ReadTickMs();
    m_PendingOwn.clear();
    m_Ready.clear();
    ReleaseAll(m_PendingChanges);
    m_Link.Resends.Clear();
}

// Returns the number the next frame will have, or -1 before the game starts: the first call gives
// 1, and the call that sends frame 255 gives 0.
int32_t cSessionClient::Step()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    if (!m_GameStarted)
        return -1;
    // Counts frames sent but not yet executed; TakeNextFrame takes one off.
    ++m_Counter;
    SendFrame();
    return m_NextSend;
}

// Packs the queued messages into one contribution, adds waiting acknowledgements behind it, and
// keeps a local record that OnMergedFrame completes when the server's answer comes.
void cSessionClient::SendFrame()
{
    auto record = std::make_unique<cFrameRecord>();
    record->Number = m_NextSend;
    record->SentAt = Platform::ReadTickMs();
    cFrameContribution own;
    own.SenderId = int8_t(m_OwnId);

    // Only the bytes of one share of a frame go now; surplus messages wait, in order, for the next.
    size_t clients = 0;
    for (const tMember& member : m_Members)
        clients += member.Id >= 0 ? 1 : 0;
    // The 4 bytes ahead of the contribution are added because the server measures its share
    // without them.
    const size_t limit = 4 + (kMaxFramePayload - kFrameSystemRoom) / std::max<size_t>(clients, 1);
    // Kind, number, frame end, own id and message count; frame end (at 2) and count (at 5) are
    // filled in later.
    std::vector<uint8_t> packet{kFramePacket, m_NextSend, 0, 0, uint8_t(m_OwnId), 0, 0};
    uint32_t count = 0;
    bool full = false;
    for (tMember& member : m_Members)
    {
        size_t sent = 0;
        for (; !full && sent < member.Queued.size(); ++sent)
        {
            cNetworkMessage* message = member.Queued[sent];
            const size_t before = packet.size();
            packet.push_back(member.Id == kAllClients ? kAllTargets : uint8_t(member.Id));
            if (!AppendMessage(packet, *message, limit))
            {
                // Takes back the target byte. After the first message that does not fit nothing
                // more goes, not even a smaller one, so that later messages do not overtake it.
                packet.resize(before);
                full = true;
                break;
            }
            ++count;
            // The server leaves this client's contribution out of the merged frame, so messages
            // that concern this client too are kept here.
            if (member.Id == kAllClients || member.Id == m_OwnId)
            {
                message->AddRef();
                own.Messages.push_back(message);
            }
        }
        for (size_t i = 0; i < sent; ++i)
            member.Queued[i]->Release();
        member.Queued.erase(member.Queued.begin(), member.Queued.begin() + std::ptrdiff_t(sent));
    }
    PutU16(packet, 5, count);
    const size_t frameEnd = packet.size();
    bool piggyBacked = false;
    while (cNetworkMessage* message = m_Link.Delayed.PopFront())
    {
        // The append stands first on purpose: the other way round, the first success would cut off
        // the later ones.
        piggyBacked = AppendMessage(packet, *message) || piggyBacked;
        message->Release();
    }
    // Without piggy-backed messages the field stays 0, which the server reads as a contribution
    // running to the end.
    if (piggyBacked)
        PutU16(packet, 2, uint32_t(frameEnd));
    record->Contributions.push_back(std::move(own));
    m_PendingOwn.push_back(std::move(record));

    const uint32_t interval = IntervalOf(m_SendFreq);
    m_Link.Resends.Add(m_NextSend, uint32_t(packet.size()), packet.data(),
                       interval * 15 / 10 + uint32_t(m_Link.RoundTrip));
    ++m_NextSend;
    SendRaw(m_Link, packet.data(), uint32_t(packet.size()));
    // The load figures go to the server after every tenth number, and also when the number wraps
    // from 255 to 0.
    if (m_NextSend % 10 == 0)
    {
        // The pause figure changes only when a pause happens, so after 5 seconds without one it is
        // set to zero by hand.
        if (Platform::ReadTickMs() - m_LastPause > 5000)
            m_PauseFreqAvg = 0.0f;
        auto* stat = new cSysStat;
        stat->BufSizeAvg = m_BufSizeAvg;
        stat->PauseFreqAvg = m_PauseFreqAvg;
        m_Link.Reliable.push_back(stat);
    }
}

bool cSessionClient::IsFrameReady()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    // Searched by number because merged frames can arrive out of order: frame 6 may be here while
    // 5 is still missing.
    return std::any_of(m_Ready.begin(), m_Ready.end(),
                       [&](const auto& record) { return record->Number == m_NextExecute; });
}

// Gives the caller the next frame in order, or null when it has not arrived. A rate change takes
// effect with the frame that carried it, so the clients switch at the same point of the game.
std::unique_ptr<cFrameRecord> cSessionClient::TakeNextFrame()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    auto found = std::find_if(m_Ready.begin(), m_Ready.end(),
                              [&](const auto& record) { return record->Number == m_NextExecute; });
    if (found == m_Ready.end())
        return nullptr;
    std::unique_ptr<cFrameRecord> record = std::move(*found);
    m_Ready.erase(found);
    for (size_t i = 0; i < m_PendingChanges.size(); ++i)
    {
        // The cast holds because OnMergedFrame puts nothing but cChangePar into this list.
        auto* change = static_cast<cChangePar*>(m_PendingChanges[i]);
        if (change->FromFrame != int32_t(m_NextExecute))
            continue;
        m_MaxCounter = std::max(change->MaxCounter, 1);
        m_SendFreq = std::clamp(change->SendFreq, 1, 1000);
        AddNotice(cSessionNotice::kRateChanged, m_SendFreq);
        change->Release();
        // The last entry fills the gap. Order does not matter here, as entries are found by frame,
        // and there is at most one for each number.
        m_PendingChanges[i] = m_PendingChanges.back();
        m_PendingChanges.pop_back();
        break;
    }
    ++m_NextExecute;
    --m_Counter;
    --m_Waiting;
    return record;
}

void cSessionClient::OnTick()
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    // Before the server's answer there is no id, so queued messages wait.
    if (!m_Joined)
        return;
    const uint32_t now = Platform::ReadTickMs();
    // 255 stands for the server, which has no client id.
    if (ServeReliable(m_Link, now))
        AddNotice(cSessionNotice::kSilent, 255);
    ServeDelayedAndResends(m_Link, m_GameStarted, IntervalOf(m_SendFreq), 255);
}

bool cSessionClient::OnError(cNetworkException* exception, int32_t clientId)
{
    (void)clientId;
    Platform::RecursiveMutexLock hold(m_Mutex);
    // A missing exception or message gets a fixed text, so the notice always has one.
    AddNotice(cSessionNotice::kNetworkError, 0).Text = exception != nullptr && exception->Message != nullptr ? exception->Message : "No network";
    return false;
}

void cSessionClient::OnData(const uint8_t* payload, int32_t length)
{
    Platform::RecursiveMutexLock hold(m_Mutex);
    // Heard by what parses, as the server hears its clients.
    if (length <= 0)
        return;
    if (payload[0] == kSystemPacket)
        OnSystemPacket(payload, uint32_t(length));
    else if (payload[0] == kFramePacket)
        OnMergedFrame(payload, uint32_t(length));
}

void cSessionClient::OnSystemPacket(const uint8_t* payload, uint32_t length)
{
    if (length < 2)
        return;
    const uint8_t sequence = payload[1];
    const uint8_t* cursor = payload + 2;
    cNetworkMessage* message = ReadNetworkMessage(cursor, payload + length);
    if (message == nullptr)
    {
        ReportSessionDrop("a system packet that does not parse", 255);
        return;
    }
    m_Link.LastReceiveTime = Platform::ReadTickMs();
    // Passing m_Joined keeps an acknowledgement from sending queued messages before the client has
    // its id.
    if (TakeAcknowledgement(m_Link, sequence, message, m_Joined))
        return;
    // As on the server, a repeat is answered but not dispatched. Here a message of unknown type is
    // acknowledged and ignored.
    if (sequence != m_Link.LastReceivedSequence)
    {
        m_Link.LastReceivedSequence = sequence;
        Dispatch(message);
    }
    message->Release();
    auto* ack = new cACK;
    const std::vector<uint8_t> packet = SystemPacket(sequence, *ack);
    ack->Release();
    SendRaw(m_Link, packet.data(), uint32_t(packet.size()));
}

void cSessionClient::Dispatch(cNetworkMessage* message)
{
    if (cGameClientInit* init = As<cGameClientInit>(message))
    {
        if (init->ClientID < 0 || init->ClientID > kMaxClientId)
            return;
        m_OwnId = init->ClientID;
        // Set before the entries are read, so an entry with the own id is found as known and
        // skipped.
        Own().Id = m_OwnId;
        for (cGameClientInit::tEntry& entry : init->Entries)
        {
            if (entry.ClientId > kMaxClientId || FindMember(entry.ClientId) != nullptr)
                continue;
            tMember member;
            member.Id = entry.ClientId;
            member.Info = entry.Info;
            // The reference moves to the member; the message must not release it as well.
            entry.Info = nullptr;
            m_Members.push_back(std::move(member));
            AddNotice(cSessionNotice::kInfoChanged, entry.ClientId);
        }
        // Last, since it lets OnTick start sending and turns further hellos into no-ops.
        m_Joined = true;
        return;
    }
    if (cGameClientAdded* added = As<cGameClientAdded>(message))
    {
        if (added->ClientID >= 0 && added->ClientID <= kMaxClientId && FindMember(added->ClientID) == nullptr)
        {
            m_Members.push_back(tMember{added->ClientID, nullptr, {}});
            AddNotice(cSessionNotice::kConnected, added->ClientID);
        }
        return;
    }
    if (cSetAuxiliaryClientInfo* info = As<cSetAuxiliaryClientInfo>(message))
    {
        // A negative id would find one of the fixed records instead of a client.
        tMember* member = info->ClientID >= 0 ? FindMember(info->ClientID) : nullptr;
        if (member == nullptr || info->Info.Get() == nullptr)
            return;
        if (member->Info != nullptr)
            member->Info->Release();
        member->Info = info->Info.Get();
        member->Info->AddRef();
        AddNotice(cSessionNotice::kInfoChanged, info->ClientID);
        return;
    }
    if (As<cGameSessionStarted>(message) != nullptr)
    {
        AddNotice(cSessionNotice::kGameStarted, 0);
        // The counters are cleared before Step is allowed to send.
        ResetFrames();
        m_GameStarted = true;
        return;
    }
    if (cGameClientDropped* dropped = As<cGameClientDropped>(message))
    {
        // The own and all-clients records stay.
        for (size_t i = 2; i < m_Members.size(); ++i)
        {
            if (m_Members[i].Id != dropped->ClientID)
                continue;
            // The member's reference passes to the notice. A member without a record leaves
            // without a notice.
            if (m_Members[i].Info != nullptr)
                AddNotice(cSessionNotice::kDropped, dropped->ClientID).Message = m_Members[i].Info;
            ReleaseAll(m_Members[i].Queued);
            m_Members.erase(m_Members.begin() + std::ptrdiff_t(i));
            break;
        }
        return;
    }
    if (cKicked* kicked = As<cKicked>(message))
    {
        AddNotice(cSessionNotice::kKicked, kicked->Reason);
        return;
    }
    if (cSysChat* chat = As<cSysChat>(message))
    {
        AddNotice(cSessionNotice::kChat, chat->SenderID).Text = chat->Text;
        return;
    }
    if (As<cPause>(message) != nullptr)
    {
        AddNotice(cSessionNotice::kPauseRequested, 0);
        return;
    }
    if (cMessageFrame* frame = As<cMessageFrame>(message))
    {
        if (cNetworkMessage* embedded = frame->Embedded.Get())
        {
            // The frame still owns its reference, so the notice needs one of its own.
            embedded->AddRef();
            AddNotice(cSessionNotice::kRelayed, 0).Message = embedded;
        }
    }
}

void cSessionClient::OnMergedFrame(const uint8_t* payload, uint32_t length)
{
    if (length < 2)
        return;
    const uint8_t number = payload[1];
    // The whole packet is read before anything changes: a packet that does not parse is dropped.
    std::vector<cFrameContribution> contributions;
    std::vector<cNetworkMessage*> system;
    cByteReader reader(payload + 2, payload + length);
    bool sound = true;
    while (sound && reader.GetLeft() > 0)
    {
        // Only a look at the next byte: an id in range starts a contribution, anything higher the
        // system block.
        if (*reader.GetPosition() <= kMaxClientId)
        {
            cFrameContribution contribution;
            sound = ParseContribution(reader, m_OwnId, &contribution);
            // Stored even when parsing failed, so that the messages it did read are released with
            // the list.
            contributions.push_back(std::move(contribution));
            continue;
        }
        uint8_t marker = 0;
        uint8_t low = 0;
        uint8_t high = 0;
        sound = reader.ReadU8(marker) && reader.ReadU8(low) && reader.ReadU8(high);
        const uint32_t count = uint32_t(low) | uint32_t(high) << 8;
        // Each message has at least a 4-byte class id: a count of 50 needs 200 bytes.
        sound = sound && size_t(count) * 4 <= reader.GetLeft();
        for (uint32_t i = 0; sound && i < count; ++i)
        {
            cNetworkMessage* message = ReadNetworkMessage(reader);
            sound = message != nullptr;
            if (sound)
                system.push_back(message);
        }
    }
    if (!sound)
    {
        ReleaseAll(system);
        ReportSessionDrop("a merged frame that does not parse", 255);
        return;
    }
    m_Link.LastReceiveTime = Platform::ReadTickMs();
    // A repeated frame is acknowledged again, since the server resends it only while it has no
    // answer.
    auto* fack = new cFACK;
    fack->FrmID = number;
    m_Link.Delayed.AddUnique(fack, Platform::ReadTickMs() + IntervalOf(m_SendFreq) * 13 / 10);

    auto pending = std::find_if(m_PendingOwn.begin(), m_PendingOwn.end(),
                                [&](const auto& record) { return record->Number == number; });
    // No own record is waiting under this number, as with a repeat of a frame already merged, so
    // its contents are dropped.
    if (pending == m_PendingOwn.end())
    {
        ReleaseAll(system);
        return;
    }
    std::unique_ptr<cFrameRecord> record = std::move(*pending);
    m_PendingOwn.erase(pending);
    for (cFrameContribution& contribution : contributions)
    {
        // Sorted by rising sender id, with the own contribution already in place: own id 2 and
        // arrivals 3 and 1 end as 1, 2, 3. Each client so runs the messages in the same order,
        // whatever the order of arrival.
        auto at = std::find_if(record->Contributions.begin(), record->Contributions.end(),
                               [&](const cFrameContribution& c) { return !(c.SenderId < contribution.SenderId); });
        record->Contributions.insert(at, std::move(contribution));
    }
    for (cNetworkMessage* message : system)
    {
        if (cChangePar* change = As<cChangePar>(message))
        {
            // Remembers the carrying frame, so that TakeNextFrame applies the change when that
            // frame is executed, not when it arrives.
            change->FromFrame = number;
            const bool kept = std::any_of(m_PendingChanges.begin(), m_PendingChanges.end(), [&](cNetworkMessage* m) {
                return static_cast<cChangePar*>(m)->FromFrame == int32_t(number);
            });
            if (!kept)
            {
                message->AddRef();
                m_PendingChanges.push_back(message);
            }
        }
        else if (cFACK* ack = As<cFACK>(message))
            m_Link.Resends.Remove(uint8_t(ack->FrmID));
    }
    ReleaseAll(system);
    m_Ready.push_back(std::move(record));
    ++m_Waiting;
    // Smooths the number of merged frames waiting: an average of 1.0 with 2 waiting becomes 0.8 +
    // 0.6 = 1.4. SendFrame reports it to the server as the buffer size.
    m_BufSizeAvg = 0.4f * float(m_Waiting) + 0.6f * m_BufSizeAvg;
}
} // namespace Network

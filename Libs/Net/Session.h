// A session: one server on the hosting machine and one client per player (the host's own client too).
// Payloads start with their kind: 0 a system packet (sequence byte, one system message), 1 a frame
// packet. System messages go reliably, one in flight per link: sent again every 1000 ms, given up after
// six sends (notice 5); every received one is answered by a cACK at once, repeats too, naming the
// sequence it answers; the cACK of the message in flight sends the next queued one. Game messages
// travel in numbered lock-step frames: each client sends one frame per interval, the server merges the
// frames of one number once every client's has come and sends each client the others' contributions;
// the clients execute frames in number order, contributions by ascending sender id, so every machine
// carries out the same orders at the same step. Frames are acknowledged by delayed cFACKs and resent.
// The session reaches its peers through a small transport seam (the socket endpoints, or a test's
// wire), so everything here runs on one lock and can be driven step by step on a FakeClock.
// Everything a peer sends is untrusted: a payload that does not parse is dropped and reported.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Net/NetThread.h"
#include "Libs/Net/ResendList.h"
#include "Libs/Net/Socket.h"
#include "Platform/System/Thread.h"

class cNetworkMessage;

namespace Network
{
// Game traffic is capped so a merged frame always fits one datagram.
constexpr uint32_t kMaxFramePayload = 65505;
// The room kept in a frame for the system messages that ride with it.
constexpr uint32_t kFrameSystemRoom = 1024;
constexpr int32_t kMaxSessionClients = 24;
// The host's own client: it joins its session before anybody can.
constexpr int32_t kHostClientId = 0;

// Whether the client may send the message (a game's table of senders); false refuses it. -1 names no
// sender (a message carried out outside the frames).
using tSenderCheck = bool (*)(const cNetworkMessage& message, int32_t senderId);

struct cSessionNotice
{
    enum eKind : int32_t
    {
        kConnected = 0,
        kNetworkError = 1,
        kGameStarted = 2,
        kDropped = 3,
        kKicked = 4,
        kSilent = 5,
        kAskedToClose = 6,
        kInfoChanged = 7,
        kChat = 8,
        kRateChanged = 9,
        kPauseRequested = 10,
        kRelayed = 11,
    };
    cSessionNotice() = default;
    ~cSessionNotice();
    cSessionNotice(const cSessionNotice&) = delete;
    cSessionNotice& operator=(const cSessionNotice&) = delete;
    int32_t GetKind() const { return Kind; }

    int32_t Kind = 0;
    // The client, sender, reason or new rate, by kind.
    int32_t Value = 0;
    std::string Text;
    // One reference, or null.
    cNetworkMessage* Message = nullptr;
};

// Sends for the server; the socket endpoint or a test's wire.
class ISessionServerTransport
{
public:
    virtual ~ISessionServerTransport() = default;
    virtual void SendTo(int32_t clientId, const uint8_t* payload, uint32_t length) = 0;
    virtual void Disconnect(int32_t clientId) = 0;
    virtual void SetAdmitting(bool admitting) = 0;
};

class ISessionClientTransport
{
public:
    virtual ~ISessionClientTransport() = default;
    virtual void Send(const uint8_t* payload, uint32_t length) = 0;
};

// The reliable link of one connection, kept by the server per client and by the client.
struct tSessionLink
{
    tSessionLink() = default;
    ~tSessionLink();
    tSessionLink(const tSessionLink&) = delete;
    tSessionLink& operator=(const tSessionLink&) = delete;
    void Reset(uint32_t now);

    std::deque<cNetworkMessage*> Reliable;
    int32_t Tries = 0;
    uint32_t ResendTime = 0;
    uint32_t SendTime = 0;
    uint8_t SendSequence = 0;
    uint8_t LastReceivedSequence = 255;
    int32_t RoundTrip = 250;
    cDelayedMessageQueue Delayed;
    cResendList Resends;
    uint32_t LastReceiveTime = 0;
    uint32_t LastSendTime = 0;
};

// The session's mutex and notice queue.
class cSessionBase
{
public:
    static constexpr uint32_t kResendMs = 1000;
    static constexpr int32_t kMaxSends = 6;

    cSessionBase() = default;
    virtual ~cSessionBase() = default;
    cSessionBase(const cSessionBase&) = delete;
    cSessionBase& operator=(const cSessionBase&) = delete;

    // The oldest notice (the caller owns it), or null.
    std::unique_ptr<cSessionNotice> PopNotice();
    size_t GetNoticeCount();
    Platform::RecursiveMutex& GetMutex() { return m_Mutex; }
    // Frames sent again because their acknowledgement was late.
    uint32_t GetFrameResends() { return Locked(m_FrameResends); }

protected:
    cSessionNotice& AddNotice(int32_t kind, int32_t value);
    // One reliable pass over a link; true when its message in flight was given up.
    bool ServeReliable(tSessionLink& link, uint32_t now);
    // The encoded system packet of the message; empty when it does not fit.
    static std::vector<uint8_t> SystemPacket(uint8_t sequence, cNetworkMessage& message);
    virtual void SendRaw(tSessionLink& link, const uint8_t* payload, uint32_t length) = 0;
    // Takes (and releases) a cACK or cFACK; false for any other message. A cACK whose sequence byte is the
    // one of the message in flight frees the link (any other is ignored): with serveNext the next queued
    // message is sent at once.
    bool TakeAcknowledgement(tSessionLink& link, uint8_t sequence, cNetworkMessage* message, bool serveNext);
    // The due delayed messages alone, then, while frames run, the frames due again.
    void ServeDelayedAndResends(tSessionLink& link, bool framesRun, uint32_t interval, int32_t silentId);
    // A value read under the session's lock.
    template <typename T>
    T Locked(const T& value)
    {
        Platform::RecursiveMutexLock hold(m_Mutex);
        return value;
    }

    Platform::RecursiveMutex m_Mutex;
    std::deque<std::unique_ptr<cSessionNotice>> m_Notices;
    uint32_t m_FrameResends = 0;
};

// One contribution of a frame: its sender and its game messages in packed order (one reference each).
struct cFrameContribution
{
    cFrameContribution() = default;
    ~cFrameContribution();
    cFrameContribution(cFrameContribution&& other) noexcept;
    cFrameContribution& operator=(cFrameContribution&& other) noexcept;
    int8_t SenderId = 0;
    std::vector<cNetworkMessage*> Messages;
};

struct cFrameRecord
{
    uint8_t Number = 0;
    uint32_t SentAt = 0;
    // Ascending sender id.
    std::vector<cFrameContribution> Contributions;
};

class cSessionServer : public cSessionBase, public INetListener
{
public:
    static constexpr uint32_t kPingMs = 3000;
    static constexpr uint32_t kPacingMs = 3000;
    static constexpr int32_t kMaxContributions = 24;

    explicit cSessionServer(ISessionServerTransport* transport = nullptr);
    ~cSessionServer() override;
    void SetTransport(ISessionServerTransport* transport) { Platform::RecursiveMutexLock hold(m_Mutex); m_Transport = transport; }

    // The lowest allowed rate is the starting one unless given.
    void SetParameters(int32_t maxCounter, int32_t sendFreq, int32_t highestSendFreq, int32_t lowestSendFreq = 0);
    // 0 a stream, any other a datagram transport (the default).
    void SetTransportType(int32_t type) { Platform::RecursiveMutexLock hold(m_Mutex); m_DatagramTransport = type != 0; }
    // At most kMaxSessionClients: a frame holds no more contributions.
    void SetMaxClients(int32_t count);
    void StartGame();
    void Kick(int32_t clientId, int32_t reason);
    // Kicks every client that holds no record (a peer that only said hello is no player): each frame
    // would wait for it. Answers the ids kicked.
    std::vector<int32_t> KickClientsWithoutRecord(int32_t reason);
    void StopAccepting();
    void ResumeAccepting();
    bool IsAccepting() { return Locked(m_Accepting); }
    int32_t GetClientCount() { return Locked(int32_t(m_Peers.size())); }
    std::vector<int32_t> GetClientIds();
    // Each client's id and the tick at which the server last heard from it.
    std::vector<std::pair<int32_t, uint32_t>> GetLastReceiveTimes();
    int32_t GetSendFreq() { return Locked(m_SendFreq); }
    float GetFramePeriod() { return Locked(m_FramePeriod); }
    // The pace check, due every kPacingMs once the game runs; public for the tests.
    void AdaptPacing();
    // Test access to one peer's load figures.
    void SetLoad(int32_t clientId, float bufSizeAvg, float pauseFreqAvg, int32_t roundTrip);
    void SetFramePeriod(float periodMs);
    int32_t GetAssemblyCount() { return Locked(int32_t(m_Assemblies.size())); }
    bool HasAssembly(uint8_t frame);

    void OnTick() override;
    bool OnError(cNetworkException* exception, int32_t clientId) override;
    void OnData(int32_t clientId, const uint8_t* payload, int32_t length) override;
    void OnPeerAdded(int32_t clientId, const cAddress& address) override;
    void OnPeerRemoved(int32_t clientId) override;

    // Relayed messages a sender may not send are refused (and acknowledged, so not sent again).
    void SetRelayCheck(tSenderCheck check) { Platform::RecursiveMutexLock hold(m_Mutex); m_RelayCheck = check; }

    // The server whose check of an arriving record (AcceptFrom) runs on this thread, or null. The check
    // runs under the server's lock, so it reads the server's own records and takes no other lock.
    static cSessionServer* GetAccepting();
    // The record the server keeps for the client, or null; only while the lock is held.
    cNetworkMessage* GetHeldClientInfo(int32_t clientId);

private:
    struct tPeer;
    struct tAssembly;
    tPeer* FindPeer(int32_t clientId);
    void SendRaw(tSessionLink& link, const uint8_t* payload, uint32_t length) override;
    void QueueReliable(tPeer& peer, cNetworkMessage* message);
    void QueueToAll(cNetworkMessage* message);
    void DropClient(int32_t clientId);
    void OnSystemPacket(tPeer& peer, const uint8_t* payload, uint32_t length);
    // False for a message the server does not know: its sender is dropped.
    bool Dispatch(tPeer& peer, cNetworkMessage* message);
    void OnFramePacket(tPeer& peer, const uint8_t* payload, uint32_t length);
    void CompleteFrame(uint8_t frame);
    uint32_t FrameInterval() const;
    uint32_t ContributionLimit() const;

    ISessionServerTransport* m_Transport;
    tSenderCheck m_RelayCheck = nullptr;
    std::vector<std::unique_ptr<tPeer>> m_Peers;
    std::vector<std::unique_ptr<tAssembly>> m_Assemblies;
    bool m_Accepting = true;
    bool m_Started = false;
    bool m_DatagramTransport = true;
    int32_t m_MaxClients = kMaxSessionClients;
    int32_t m_MaxCounter = 4;
    int32_t m_SendFreq = 5;
    int32_t m_LowestSendFreq = 5;
    int32_t m_HighestSendFreq = 20;
    float m_FramePeriod = 200.0f;
    uint32_t m_LastFrameTime = 0;
    uint32_t m_LastPacingTime = 0;
};

class cSessionClient : public cSessionBase, public INetListener
{
public:
    static constexpr int32_t kAllClients = -1;
    static constexpr int32_t kNoId = -2;

    explicit cSessionClient(ISessionClientTransport* transport = nullptr);
    ~cSessionClient() override;
    void SetTransport(ISessionClientTransport* transport) { Platform::RecursiveMutexLock hold(m_Mutex); m_Transport = transport; }

    // Restarts the link for a new connection attempt and makes the client known to the server; a client
    // already joined keeps its id and link.
    void Hello();
    // Tells the server the client goes (once, unacknowledged).
    void SendClose();
    // Takes a reference of its own; queued to the server with the own id.
    void SetLocalClientInfo(cNetworkMessage* info);
    cNetworkMessage* GetLocalClientInfo() { return Locked(Own().Info); }
    int32_t GetOwnClientId() { return Locked(m_OwnId); }
    bool IsJoined() { return Locked(m_Joined); }
    bool IsGameStarted() { return Locked(m_GameStarted); }
    uint32_t GetLastReceiveTime() { return Locked(m_Link.LastReceiveTime); }
    // The ids of the members the server announced (the own one included).
    std::vector<int32_t> GetMemberIds();
    // The member records, the "every client" one included.
    int32_t GetRecordCount() { return Locked(int32_t(m_Members.size())); }
    cNetworkMessage* GetMemberInfo(int32_t clientId);

    // Takes over the caller's reference; target -1 for every client.
    void SendGameMessage(cNetworkMessage* message, int32_t target);
    // Takes over the caller's reference; relayed by the server to every player.
    void SendMessageFrame(cNetworkMessage* message);
    // -1 before the game; otherwise sends the next frame and answers the next send number.
    int32_t Step();
    bool IsFrameReady();
    // The next frame to execute (the caller owns it), or null when it has not come.
    std::unique_ptr<cFrameRecord> TakeNextFrame();
    int32_t GetMaxCounter() { return Locked(m_MaxCounter); }
    int32_t GetSendFreq() { return Locked(m_SendFreq); }
    int32_t GetCounter() { return Locked(m_Counter); }
    float GetBufSizeAvg() { return Locked(m_BufSizeAvg); }
    float GetPauseFreqAvg() { return Locked(m_PauseFreqAvg); }
    void SetParameters(int32_t maxCounter, int32_t sendFreq);
    // The game held waiting for a frame: counted into PauseFreqAvg.
    void NotePause();

    void OnTick() override;
    bool OnError(cNetworkException* exception, int32_t clientId) override;
    void OnData(const uint8_t* payload, int32_t length) override;

private:
    struct tMember
    {
        int32_t Id = 0;
        cNetworkMessage* Info = nullptr;
        std::vector<cNetworkMessage*> Queued;
    };
    tMember* FindMember(int32_t clientId);
    tMember& Own();
    void ClearMembers();
    void SendRaw(tSessionLink& link, const uint8_t* payload, uint32_t length) override;
    void OnSystemPacket(const uint8_t* payload, uint32_t length);
    void Dispatch(cNetworkMessage* message);
    void OnMergedFrame(const uint8_t* payload, uint32_t length);
    void SendFrame();
    void ResetFrames();

    ISessionClientTransport* m_Transport;
    tSessionLink m_Link;
    std::vector<tMember> m_Members;
    int32_t m_OwnId = kNoId;
    bool m_Joined = false;
    bool m_GameStarted = false;
    // Frame state.
    uint8_t m_NextSend = 0;
    uint8_t m_NextExecute = 0;
    int32_t m_Counter = 0;
    int32_t m_MaxCounter = 4;
    int32_t m_SendFreq = 5;
    int32_t m_Waiting = 0;
    float m_BufSizeAvg = 0.0f;
    float m_PauseFreqAvg = 0.0f;
    uint32_t m_LastPause = 0;
    std::vector<std::unique_ptr<cFrameRecord>> m_PendingOwn;
    std::vector<std::unique_ptr<cFrameRecord>> m_Ready;
    std::vector<cNetworkMessage*> m_PendingChanges;
};
} // namespace Network

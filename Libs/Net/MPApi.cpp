/*
 * Drives the sessions from scheduler timers and turns what they queue into callbacks. HostGame
 * opens a server session and then goes through JoinGame, so host and guest share one client path.
 * UpdateClient drains the client's notices; the game-started one starts the lock-step, whose
 * frames come back through ExecuteMessage and AfterFrame. Transports and the lock-step driver are
 * given plain pointers to the sessions, so they are stopped or destroyed before them. A callback
 * may end the session or the search, so code that goes on using m_Client or m_Finder after Call
 * tests it again.
 */
#include "Libs/Net/MPApi.h"

#include <algorithm>
#include <cstring>

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Net/Sockets.h"
#include "Platform/System/Clock.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Process.h"

QV_DEFINE_DESCRIPTOR(cMPApi, cObject, NotCreatable)

namespace
{
using namespace Network;

constexpr uint32_t kOwnJoinTimeoutMs = 1000;
constexpr int32_t kOwnJoinTries = 1;
constexpr int32_t kHostMaxCounter = 4;
constexpr int32_t kHighestSendFreq = 20;
constexpr int32_t kStartSendFreq = 5;
constexpr size_t kGameListEntryBytes = 128;

cMPApi* g_Instance = nullptr;

int32_t g_PortOverride = cMPApi::kPortOfFile;
// Read at each frame message, but handed to a server session only in HostGame: a check set later
// reaches the lock-step at once and the relay with the next hosted session.
tSenderCheck g_SenderCheck = nullptr;

// A function-local static is built on first use, so the path is ready even when another file's
// static initialiser asks for it.
cString& SettingsFile()
{
    static cString file("game_inf\\mplayer.inf");
    return file;
}

void DeleteInstance()
{
    delete g_Instance;
    g_Instance = nullptr;
}

// Called under the session's lock: the copy's strings get buffers of their own, so the caller keeps
// and drops them without the lock while the socket thread drops the session's record.
bool CopyInfo(cNetworkMessage* info, cNetworkMessage& out)
{
    if (info == nullptr)
        return false;
    out.InitFrom(*info);
    UnshareStrings(out);
    return true;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

cMPApi* cMPApi::FindInstance()
{
    return g_Instance;
}

void cMPApi::SetPortOverride(int32_t port)
{
    g_PortOverride = port;
}

cMPApi* cMPApi::GetInstance()
{
    if (g_Instance == nullptr)
    {
        g_Instance = new cMPApi;
        RegisterAtExit(&DeleteInstance);
    }
    return g_Instance;
}

void cMPApi::SetSettingsFile(const cString& path)
{
    SettingsFile() = path;
}

const cString& cMPApi::GetSettingsFile()
{
    return SettingsFile();
}

// Members are initialised in declaration order, so m_Scheduler must stay declared before
// m_LockStep, which is built from it.
cMPApi::cMPApi(const cString& settingsFile, ISocketFactory* sockets, cScheduler* scheduler)
    : m_Scheduler(scheduler != nullptr ? *scheduler : *GetTimeManager()), m_Sockets(sockets), m_LockStep(m_Scheduler)
{
    if (!ReadMultiplayerSettings(settingsFile, m_Settings))
    {
        Platform::ShowMessageBox(Platform::GetDesktop().GetActiveWindow(), kSettingsNotAccessible, "", Platform::kBoxOk);
        // Going on without settings would host on no port; the failure is not a success.
        Platform::EndProcess(kSettingsExitCode);
    }
    // The override is applied after the file is read and stored in network order, as the settings
    // hold ports. An override of 27000 gives server port 27000 and finder port 27001; 0 clears the
    // server port and makes HostGame ask the system; a negative value leaves both as read.
    m_ChooseServerPort = g_PortOverride == 0;
    if (g_PortOverride == 0)
        m_Settings.ServerPort = 0;
    else if (g_PortOverride > 0)
    {
        m_Settings.ServerPort = Platform::Net::ToNetworkOrder16(uint16_t(g_PortOverride));
        m_Settings.FinderPort = Platform::Net::ToNetworkOrder16(uint16_t(g_PortOverride + 1));
    }
    for (const std::string& key : m_Settings.DefaultedKeys)
    {
        const std::string line = "mplayer.inf: " + key + " is missing or unsound; the sample's value is taken\n";
        Platform::DebugOutput(line.c_str());
    }
    // Queued notices are handled before the frame's messages, so a drop or rate change that is
    // already waiting comes first. If that ends the client, the driver skips the messages.
    m_LockStep.BeforeFrame = [this] { UpdateClient(0.0f); };
    m_LockStep.ExecuteMessage = [this](cNetworkMessage& message) {
        // Every machine refuses alike: the sender is the frame's, written by the server from the connection.
        if (g_SenderCheck != nullptr && !g_SenderCheck(message, m_LockStep.GetExecutingSender()))
            return;
        // A message that is not a cGameMessage is passed over without an error.
        if (auto* game = dynamic_cast<cGameMessage*>(&message))
            game->Execute();
    };
    m_LockStep.AfterFrame = [this](const cFrameRecord& frame) { Call(kFrameExecuted, nullptr, frame.Number); };
}

cMPApi::~cMPApi()
{
    // Timers go first so that none fires into a half-destroyed object. The lock-step stops while
    // m_Client still lives, because the driver keeps a plain pointer to it.
    m_Scheduler.RemoveTimers(this);
    m_LockStep.Stop();
    m_Scheduler.Resume(kPauseMp);
    m_ClientTransport.reset();
    m_Client.reset();
    m_ServerTransport.reset();
    m_Server.reset();
    m_Announcer.reset();
    m_Finder.reset();
    if (m_LocalInfo != nullptr)
        m_LocalInfo->Release();
}

void cMPApi::SetSenderCheck(tSenderCheck check)
{
    g_SenderCheck = check;
}

tSenderCheck cMPApi::GetSenderCheck()
{
    return g_SenderCheck;
}

// The index must be an eCallback value, since it is not range-checked here as it is in
// ClearCallback. An event with an empty entry is lost, not kept for a callback set later.
void cMPApi::Call(int32_t index, void* argument, int32_t value)
{
    // A copy: the callback may clear or replace its own entry.
    const std::function<void(void*, int32_t)> callback = m_Callbacks[size_t(index)];
    if (callback)
        callback(argument, value);
}

void cMPApi::ClearCallback(int32_t index)
{
    if (index >= 0 && index < kCallbackCount)
        m_Callbacks[size_t(index)] = nullptr;
}

// ---- hosting ----

void cMPApi::HostGame(bool announce, int32_t)
{
    // A second call while hosting changes nothing; Disconnect has to end the session first.
    if (m_Server != nullptr)
        return;
    m_Server = std::make_unique<cSessionServer>();
    // Limits and the relay check are set before Open, because from then on the socket thread may
    // be serving clients.
    m_Server->SetParameters(kHostMaxCounter, m_SendFreq, kHighestSendFreq);
    m_Server->SetMaxClients(m_Settings.MaxPlayers);
    m_Server->SetTransportType(m_Settings.TransportType);
    m_Server->SetRelayCheck(g_SenderCheck);
    m_ServerTransport = std::make_unique<cServerTransport>(m_Server.get(), m_Settings.TransportType, m_Sockets);
    m_Server->SetTransport(m_ServerTransport.get());
    // A port that cannot be had leaves a session nobody reaches; the own join then fails.
    // Port 0: the one the system chose is the session's, so the own join and the host's report find it;
    // every hosted session asks anew.
    const uint16_t asked = m_ChooseServerPort ? uint16_t(0) : m_Settings.ServerPort;
    if (m_ServerTransport->Open(asked, m_Settings.LocalAddress) && asked == 0)
        m_Settings.ServerPort = m_ServerTransport->GetPort();
    m_Scheduler.AddTimer(kMpLogicDomain, kUpdateRate, 1, this, &cMPApi::UpdateHost);
    if (announce)
        StartAnnouncer();
    // m_Server is already set, so JoinDeadline returns 0 whatever timeout is passed. UpdateClient
    // then skips its join block, and the host gets no kJoinResult for this join.
    JoinGame("127.0.0.1", kOwnJoinTimeoutMs, kOwnJoinTries);
    // Ids left from an earlier session would otherwise count as already reported silent.
    m_SilentClients.clear();
}

uint16_t cMPApi::GetServerPort() const
{
    // The swap to network order is its own inverse.
    return Platform::Net::ToNetworkOrder16(m_Settings.ServerPort);
}

// Serves the first start and a changed description alike: the assignment destroys a running
// announcer before Start is called on the new one.
void cMPApi::StartAnnouncer()
{
    m_Announcer = std::make_unique<cGameAnnouncer>();
    m_Announcer->Start(m_GameDescription, m_Settings.FinderPort, m_Settings.BroadcastAddress, m_Settings.LocalAddress,
                       m_Settings.LocalAddress != 0, m_Sockets);
}

void cMPApi::StartGame()
{
    m_Announcer.reset();
    if (m_Server == nullptr)
        return;
    // Accepting ends before the start, so that nobody is let in while the game is starting.
    m_Server->StopAccepting();
    m_Server->StartGame();
}

void cMPApi::CloseSession()
{
    if (m_Server != nullptr)
        m_Server->StopAccepting();
}

void cMPApi::OpenSession()
{
    if (m_Server != nullptr)
        m_Server->ResumeAccepting();
}

void cMPApi::KickClient(int32_t clientId, int32_t reason)
{
    if (m_Server != nullptr)
        m_Server->Kick(clientId, reason);
}

std::vector<int32_t> cMPApi::KickClientsWithoutRecord(int32_t reason)
{
    return m_Server != nullptr ? m_Server->KickClientsWithoutRecord(reason) : std::vector<int32_t>();
}

void cMPApi::SetGameDescription(const std::string& text)
{
    m_GameDescription = text;
    // Text set while nothing is announced is only kept; the next StartAnnouncer uses it.
    if (m_Announcer != nullptr)
        StartAnnouncer();
}

void cMPApi::UpdateHost(float)
{
    if (m_Server == nullptr)
        return;
    {
        // A dropped player's record in a notice may still be held by messages the server thread sends and
        // drops: it goes under the server's lock.
        Platform::RecursiveMutexLock hold(m_Server->GetMutex());
        // The server's notices are only drained. What the game hears of players and messages comes
        // from the client session's notices in UpdateClient.
        while (m_Server->PopNotice() != nullptr)
        {
        }
    }
    const uint32_t now = Platform::ReadTickMs();
    std::vector<int32_t> silent;
    std::vector<int32_t> back;
    for (const auto& [id, heard] : m_Server->GetLastReceiveTimes())
    {
        const bool listed = Contains(m_SilentClients, id);
        // A client last heard at tick 50000 is quiet from 60001 on, as the difference must exceed
        // 0. Taking it as signed keeps the test right when the tick wraps.
        const bool quiet = int32_t(now - (heard + kSilenceMs)) > 0;
        if (!listed && quiet)
            silent.push_back(id);
        else if (listed && !quiet)
            back.push_back(id);
    }
    // No lock is held here: a callback may kick or leave.
    for (int32_t id : silent)
    {
        // The list changes before the callback, and a listed id is not collected again while it
        // stays quiet, so each change is reported once and not at every tick.
        m_SilentClients.push_back(id);
        Call(kClientSilence, reinterpret_cast<void*>(intptr_t(id)), 1);
    }
    for (int32_t id : back)
    {
        m_SilentClients.erase(std::remove(m_SilentClients.begin(), m_SilentClients.end(), id), m_SilentClients.end());
        Call(kClientSilence, reinterpret_cast<void*>(intptr_t(id)), 0);
    }
}

// ---- searching ----

void cMPApi::StartSearch(bool listen)
{
    if (listen && m_Finder == nullptr)
    {
        m_Finder = std::make_unique<cGameFinder>();
        m_Finder->Start(m_Settings.FinderPort, 0, m_Sockets);
        m_Scheduler.AddTimer(kMpLogicDomain, kUpdateRate, 1, this, &cMPApi::UpdateSearch);
    }
    // With no deadline, UpdateClient stops timing a join that is under way and reports no result
    // for it.
    m_JoinDeadline = 0;
}

// Leaves the client alone, which is why UpdateClient can call it when a join succeeds; StopSearch
// would end the client just joined.
void cMPApi::EndSearch()
{
    m_Scheduler.RemoveTimer(this, &cMPApi::UpdateSearch);
    m_Finder.reset();
}

// Also ends the client, joined or still trying, without the Close call that Disconnect makes for a
// joined one.
void cMPApi::StopSearch()
{
    EndSearch();
    if (m_Client != nullptr)
        EndClient();
}

void cMPApi::UpdateSearch(float)
{
    if (m_Finder == nullptr)
        return;
    bool changed = false;
    // All waiting notices are drained first, so several games coming or going within one tick
    // cause a single new list.
    while (std::unique_ptr<cSessionNotice> notice = m_Finder->PopNotice())
        changed = changed || notice->Kind == cSessionNotice::kConnected || notice->Kind == cSessionNotice::kDropped;
    if (!changed)
        return;
    // The value -1 opens a fresh list, and the entries follow numbered from 0: two games give -1,
    // 0, 1. A callback should empty its old list at -1.
    Call(kGameList, nullptr, -1);
    int32_t index = 0;
    for (const cGameFinder::tGame& game : m_Finder->GetGames())
    {
        char entry[kGameListEntryBytes] = {};
        const std::string text = FormatGameListEntry(game);
        // A text of 200 bytes is cut to 127, and the zeroed buffer supplies the terminator. The
        // buffer lasts for this turn of the loop only, so a callback must copy what it keeps.
        std::memcpy(entry, text.data(), std::min(text.size(), sizeof entry - 1));
        Call(kGameList, entry, index++);
        if (m_Finder == nullptr)
            return;
    }
}

// ---- joining ----

uint32_t cMPApi::JoinDeadline(uint32_t now) const
{
    // The own join on the hosting machine has no deadline; 0 is kept for "none".
    if (m_Server != nullptr)
        return 0;
    // The sum can wrap to exactly 0, as with now at 0xFFFFFC18 and a timeout of 1000. That would
    // read as no deadline, so 1 is returned instead, a millisecond late.
    const uint32_t deadline = now + m_TryTimeout;
    return deadline != 0 ? deadline : 1;
}

void cMPApi::JoinGame(const std::string& address, uint32_t timeoutMs, int32_t tries)
{
    // A join that still has tries left is not disturbed. One on its last try is replaced by the
    // new call.
    if (m_TriesLeft != 0)
        return;
    m_TryTimeout = timeoutMs;
    // The first attempt counts as a try: with 3, m_TriesLeft starts at 2 and failure is reported
    // after the third timeout.
    m_TriesLeft = tries - 1;
    m_JoinAddress = address;
    // The old transport was built on a pointer to the client that the next line replaces, so it
    // has to go first.
    m_ClientTransport.reset();
    m_Client = std::make_unique<cSessionClient>();
    m_Client->SetParameters(kHostMaxCounter, m_SendFreq);
    m_JoinDeadline = JoinDeadline(Platform::ReadTickMs());
    // Removing the timer first keeps a join that replaces another from leaving two UpdateClient
    // timers.
    m_Scheduler.RemoveTimer(this, &cMPApi::UpdateClient);
    m_Scheduler.AddTimer(kMpLogicDomain, kUpdateRate, 1, this, &cMPApi::UpdateClient);
    m_ServerSilent = false;
    m_ClientTransport = std::make_unique<cClientTransport>(m_Client.get(), m_Settings.TransportType, m_Sockets);
    m_Client->SetTransport(m_ClientTransport.get());
    // A failed connect is passed to the client as an error; JoinGame itself returns nothing to its
    // caller.
    if (!m_ClientTransport->Connect(address.c_str(), m_Settings.ServerPort, m_Settings.LocalAddress))
        m_Client->OnError(nullptr, 0);
}

// The order matters: the lock-step driver and then the transport let go of the client before it is
// destroyed. Clearing m_TriesLeft is what lets JoinGame accept a new call.
void cMPApi::EndClient()
{
    m_Scheduler.RemoveTimer(this, &cMPApi::UpdateClient);
    StopFrameTimers();
    m_ClientTransport.reset();
    m_Client.reset();
    m_TriesLeft = 0;
    m_JoinDeadline = 0;
}

// Ends hosting and joining but leaves a running search alone, and keeps the callbacks and the
// local record.
void cMPApi::Disconnect()
{
    m_Announcer.reset();
    if (m_Server != nullptr)
    {
        m_Scheduler.RemoveTimer(this, &cMPApi::UpdateHost);
        m_ServerTransport.reset();
        m_Server.reset();
    }
    if (m_Client != nullptr)
    {
        // The server hears the goodbye; the transport gives it a second to leave.
        if (m_ClientTransport != nullptr && m_Client->IsJoined())
            m_ClientTransport->Close(*m_Client);
        EndClient();
    }
}

// Runs from its own timer and again before each frame is carried out. The order is fixed: server
// silence, then the pending join, then the queued notices.
void cMPApi::UpdateClient(float)
{
    if (m_Client == nullptr)
        return;
    const uint32_t now = Platform::ReadTickMs();
    if (m_Client->IsJoined())
    {
        const bool quiet = int32_t(now - (m_Client->GetLastReceiveTime() + kSilenceMs)) > 0;
        if (!m_ServerSilent && quiet)
        {
            m_ServerSilent = true;
            Call(kServerSilence, nullptr, 1);
        }
        else if (m_ServerSilent && !quiet)
        {
            m_ServerSilent = false;
            Call(kServerSilence, nullptr, 0);
        }
        if (m_Client == nullptr)
            return;
    }
    if (m_JoinDeadline != 0)
    {
        // Success is tested before the deadline, so a join completed by the tick in which the time
        // runs out still counts.
        if (m_Client->IsJoined())
        {
            EndSearch();
            m_JoinDeadline = 0;
            m_TriesLeft = 0;
            // A copy, because the callback gets a writable pointer and may call JoinGame, which
            // overwrites m_JoinAddress.
            std::string address = m_JoinAddress;
            Call(kJoinResult, address.data(), 1);
        }
        else if (int32_t(now - m_JoinDeadline) >= 0)
        {
            if (m_TriesLeft > 0)
            {
                --m_TriesLeft;
                // A retry says hello again on the same client and transport and hands over the
                // local record once more; nothing is rebuilt.
                m_Client->Hello();
                HandOverLocalInfo();
                m_JoinDeadline = JoinDeadline(now);
            }
            else
            {
                // The client is ended before the callback, so the callback may start a new join;
                // in the other order that new join would be torn down here.
                EndClient();
                Call(kJoinResult, nullptr, 0);
                return;
            }
        }
        if (m_Client == nullptr)
            return;
    }
    // Taken off under the session's lock, handled after it: a callback may kick a player (the server
    // lock) or leave the session.
    std::vector<std::unique_ptr<cSessionNotice>> notices;
    while (std::unique_ptr<cSessionNotice> notice = m_Client->PopNotice())
        notices.push_back(std::move(notice));
    for (std::unique_ptr<cSessionNotice>& notice : notices)
    {
        if (m_Client == nullptr)
            return;
        HandleNotice(*notice);
    }
}

void cMPApi::HandleNotice(cSessionNotice& notice)
{
    switch (notice.Kind)
    {
    case cSessionNotice::kNetworkError:
        // This only gives up the remaining tries. UpdateClient reports the failure once the
        // current deadline, if there is one, has passed.
        m_TriesLeft = 0;
        break;
    case cSessionNotice::kGameStarted:
        // The callback runs before the lock-step starts, so what it sets up is there at the first
        // step.
        Call(kGameStarted, nullptr, -1);
        if (m_Client == nullptr)
            return;
        // An earlier game's rate change may have left another value in m_SendFreq, so each game
        // begins again at 5.
        m_SendFreq = kStartSendFreq;
        m_Client->SetParameters(kHostMaxCounter, m_SendFreq);
        StartFrameTimers();
        break;
    case cSessionNotice::kDropped:
        Call(kClientDropped, notice.Message, 0);
        break;
    case cSessionNotice::kInfoChanged:
        // The low byte is widened with its sign: 3 stays 3, and 255 arrives as -1.
        Call(kClientInfo, nullptr, int32_t(int8_t(notice.Value)));
        break;
    case cSessionNotice::kChat:
        Call(kChat, &notice, -1);
        break;
    case cSessionNotice::kRateChanged:
        if (notice.Value != m_SendFreq)
        {
            m_SendFreq = notice.Value;
            if (!m_LockStep.IsRunning())
                break;
            // Only the polling timer needs changing here; the driver asks the client for the rate
            // at each grant.
            m_Scheduler.RemoveTimer(this, &cMPApi::ResumeTimer);
            m_Scheduler.AddTimer(kMpLogicDomain, float(m_SendFreq), 1, this, &cMPApi::ResumeTimer);
        }
        break;
    case cSessionNotice::kPauseRequested:
        m_LockStep.RequestPause();
        break;
    case cSessionNotice::kRelayed:
        Call(kMessageFrame, notice.Message, 0);
        break;
    default:
        break;
    }
}

// ---- the lock-step ----

void cMPApi::StartFrameTimers()
{
    StopFrameTimers();
    // ResumeTimer runs in the multiplayer domain, which has to keep running during a hold: polled
    // from a domain the hold pauses, CheckResume would never lift it.
    m_Scheduler.AddTimer(kMpLogicDomain, float(m_SendFreq), 1, this, &cMPApi::ResumeTimer);
    // The frame step runs at the lock-step clock's grants ("GameLogic" time, SendFreq per second).
    m_LockStep.Start(m_Client.get());
}

void cMPApi::StopFrameTimers()
{
    m_Scheduler.RemoveTimer(this, &cMPApi::ResumeTimer);
    m_LockStep.Stop();
}

void cMPApi::ResumeTimer(float)
{
    m_LockStep.CheckResume();
}

// ---- game traffic ----

void cMPApi::Send(cNetworkMessage* message, int32_t target)
{
    if (message == nullptr)
        return;
    // With a client nothing is executed here; a message runs when a frame brings it to
    // ExecuteMessage. On either path the caller's reference is used up, so the message must not be
    // touched after Send.
    if (m_Client != nullptr)
    {
        // The socket thread may drop the message: its strings share no count with the caller's.
        UnshareStrings(*message);
        m_Client->SendGameMessage(message, target);
        return;
    }
    // Without a client the message is carried out before Send returns; target is ignored and the
    // sender check is not asked.
    if (auto* game = dynamic_cast<cGameMessage*>(message))
        game->Execute();
    message->Release();
}

void cMPApi::SendReliable(cNetworkMessage* message)
{
    if (message == nullptr)
        return;
    if (m_Client != nullptr)
    {
        UnshareStrings(*message);
        m_Client->SendMessageFrame(message);
    }
    else
        message->Release();
}

void cMPApi::SetLocalClientInfo(cNetworkMessage* info)
{
    // Without a client the record is not even kept, so it has to be set after HostGame or
    // JoinGame.
    if (m_Client == nullptr || info == nullptr)
        return;
    // The new reference is taken before the old one is released; if the same record is passed
    // again, the reverse order could free it.
    info->AddRef();
    if (m_LocalInfo != nullptr)
        m_LocalInfo->Release();
    m_LocalInfo = info;
    HandOverLocalInfo();
}

void cMPApi::HandOverLocalInfo()
{
    if (m_Client == nullptr || m_LocalInfo == nullptr)
        return;
    // The session's record is dropped on the socket thread: it gets a copy of its own, the caller's stays here.
    cNetworkMessage* copy = CopyMessage(*m_LocalInfo);
    // When no copy can be made, the kept record itself is handed over, and its strings are
    // unshared first because the socket thread may drop them.
    if (copy == nullptr)
    {
        UnshareStrings(*m_LocalInfo);
        m_Client->SetLocalClientInfo(m_LocalInfo);
        return;
    }
    m_Client->SetLocalClientInfo(copy);
    // Gives up the reference that came with the copy. In the branch above nothing is released, as
    // m_LocalInfo still needs its own.
    copy->Release();
}

bool cMPApi::GetOwnClientInfo(cNetworkMessage& out)
{
    if (m_Client == nullptr)
        return false;
    Platform::RecursiveMutexLock hold(m_Client->GetMutex());
    cNetworkMessage* info = m_Client->GetLocalClientInfo();
    return CopyInfo(info, out);
}

bool cMPApi::GetClientInfo(uint8_t clientId, cNetworkMessage& out)
{
    if (m_Client == nullptr)
        return false;
    // Copied under the lock: the network thread may replace the record meanwhile.
    Platform::RecursiveMutexLock hold(m_Client->GetMutex());
    // The id is read as signed, so 255 looks up -1, in line with the value kClientInfo reports.
    cNetworkMessage* info = m_Client->GetMemberInfo(int32_t(int8_t(clientId)));
    return CopyInfo(info, out);
}

// Three records give 2; no records or no client give -1. No lock is kept after the answer, so a
// loop up to it must still expect GetClientInfoByIndex to return false.
int32_t cMPApi::GetLastClientIndex()
{
    return m_Client != nullptr ? m_Client->GetRecordCount() - 1 : -1;
}

bool cMPApi::GetClientInfoByIndex(int32_t position, cNetworkMessage& out)
{
    if (m_Client == nullptr)
        return false;
    // One lock covers the id list and the record, so the position cannot come to mean another
    // player in between.
    Platform::RecursiveMutexLock hold(m_Client->GetMutex());
    const std::vector<int32_t> ids = m_Client->GetMemberIds();
    if (position < 0 || size_t(position) >= ids.size())
        return false;
    cNetworkMessage* info = m_Client->GetMemberInfo(ids[size_t(position)]);
    return CopyInfo(info, out);
}

int32_t cMPApi::GetLocalClientId()
{
    // The host answers its fixed id without asking the client, so the id is known even before its
    // own join is complete.
    if (m_Server != nullptr)
        return kHostClientId;
    return m_Client != nullptr ? m_Client->GetOwnClientId() : cSessionClient::kNoId;
}

void cMPApi::GetLocalAddresses(cAddressLists& lists)
{
    constexpr int kRoom = 20;
    lists = cAddressLists();
    Platform::Net::InterfaceAddress found[kRoom];
    const int count = Platform::Net::ListInterfaceAddresses(found, kRoom);
    for (int i = 0; i < count; ++i)
    {
        // Interfaces that are down or have no address are skipped. Point-to-point is tested before
        // loopback, so an interface marked as both is listed as point-to-point, while a plain
        // loopback appears in neither list.
        if (found[i].Address == 0 || !found[i].Up)
            continue;
        if (found[i].PointToPoint)
            lists.PointToPoint.push_back(found[i].Address);
        else if (!found[i].Loopback)
            lists.Local.push_back(found[i].Address);
    }
}

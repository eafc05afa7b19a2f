// The game's one way into multiplayer: it reads the multiplayer settings, hosts a session (and joins it
// itself over 127.0.0.1), announces the hosted game, searches for announced games, joins one by address
// with tries, runs the joined game's lock-step on the scheduler's lock-step clock and reports every event
// through ten callbacks. Everything here runs on the main thread, in "MPLogic" timers at 10 per second
// and at the clock's steps; the sessions work on their socket threads. Without a session a game message
// is carried out at once, so single-player code takes the same path.
// Callbacks are called with no session lock held: the host's network thread holds the server lock and
// then takes the client lock (checking a player's record), so the main thread never waits for the
// server lock while it holds the client lock.
// What crosses to the socket threads shares no string buffer with this thread: a message sent has its
// strings unshared, the local record goes as a copy, and the records read back are copies with strings
// of their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Net/GameSearch.h"
#include "Libs/Net/LockStep.h"
#include "Libs/Net/MultiplayerSettings.h"
#include "Libs/Net/Session.h"
#include "Libs/Net/SessionTransport.h"
#include "Libs/Objects/Object.h"

class cNetworkMessage;

class cMPApi : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMPApi)

    static constexpr int32_t kCallbackCount = 10;
    static constexpr uint32_t kSilenceMs = 10000;
    static constexpr float kUpdateRate = 10.0f;

    enum eCallback : int32_t
    {
        kGameList = 0,
        kJoinResult = 1,
        kGameStarted = 2,
        kChat = 3,
        kFrameExecuted = 4,
        kClientInfo = 5,
        kServerSilence = 6,
        kClientSilence = 7,
        kClientDropped = 8,
        kMessageFrame = 9,
    };

    struct cAddressLists
    {
        std::vector<uint32_t> Local;         // network byte order
        std::vector<uint32_t> PointToPoint;  // network byte order
    };

    // The instance, made on first use (its deletion entered in the exit list).
    static cMPApi* GetInstance();
    // The instance when one was made, else null (single-player code must not make one).
    static cMPApi* FindInstance();
    // Taken in place of the settings file's SERVERPORT (and FINDERPORT, one above) by instances made
    // afterwards (host byte order); -1 keeps the file's. 0 lets the system choose the hosted session's
    // port (GetSettings().ServerPort once hosting); the search keeps the file's FINDERPORT, where the
    // searchers listen.
    static constexpr int32_t kPortOfFile = -1;
    static void SetPortOverride(int32_t port);
    // The file the instance reads; "game_inf\mplayer.inf" unless set before it is made.
    static void SetSettingsFile(const cString& path);
    static const cString& GetSettingsFile();

    // Reads the settings; a file that cannot be read shows "mplayer.inf file is not accessible!" and
    // ends the process with exit code 6. A socket factory stands in for the sockets (tests).
    explicit cMPApi(const cString& settingsFile = GetSettingsFile(), Network::ISocketFactory* sockets = nullptr,
                    cScheduler* scheduler = nullptr);
    ~cMPApi() override;
    cMPApi(const cMPApi&) = delete;
    cMPApi& operator=(const cMPApi&) = delete;

    void HostGame(bool announce, int32_t unused = 0);
    void StartGame();
    void CloseSession();
    void OpenSession();
    void KickClient(int32_t clientId, int32_t reason);
    // The host kicks the clients that sent no record; answers their ids.
    std::vector<int32_t> KickClientsWithoutRecord(int32_t reason);
    void SetGameDescription(const std::string& text);
    void StartSearch(bool listen);
    void StopSearch();
    void JoinGame(const std::string& address, uint32_t timeoutMs, int32_t tries);
    void Disconnect();

    // Take over the caller's reference.
    void Send(cNetworkMessage* message, int32_t target = -1);
    void SendReliable(cNetworkMessage* message);
    // Keeps a reference; the session gets a copy.
    void SetLocalClientInfo(cNetworkMessage* info);
    bool GetOwnClientInfo(cNetworkMessage& out);
    bool GetClientInfo(uint8_t clientId, cNetworkMessage& out);
    int32_t GetLastClientIndex();
    bool GetClientInfoByIndex(int32_t position, cNetworkMessage& out);
    int32_t GetLocalClientId();
    bool IsWaitingForFrames() const { return m_LockStep.IsWaitingForFrames(); }
    bool IsHeld() const { return m_LockStep.IsHeld(); }
    // The sender of the frame message being carried out, -1 outside a frame.
    int32_t GetExecutingSender() const { return m_LockStep.GetExecutingSender(); }

    // Who may send which message (the game's table): a frame's message its sender may not send is carried
    // out nowhere, a relayed one the host's server refuses. Without a check every sender may.
    static void SetSenderCheck(Network::tSenderCheck check);
    static Network::tSenderCheck GetSenderCheck();

    // Indexes outside 0-9 are ignored.
    template <typename T>
    void SetCallback(T* object, void (T::*member)(void* argument, int32_t value), int32_t index)
    {
        if (index < 0 || index >= kCallbackCount || object == nullptr || member == nullptr)
            return;
        m_Callbacks[size_t(index)] = [object, member](void* argument, int32_t value) { (object->*member)(argument, value); };
    }
    void ClearCallback(int32_t index);
    // A callable in place of an object's member (indexes outside 0-9 ignored).
    void SetCallback(int32_t index, std::function<void(void* argument, int32_t value)> callback)
    {
        if (index >= 0 && index < kCallbackCount)
            m_Callbacks[size_t(index)] = std::move(callback);
    }

    static void GetLocalAddresses(cAddressLists& lists);

    // The timers.
    void UpdateHost(float elapsed);
    void UpdateSearch(float elapsed);
    void UpdateClient(float elapsed);
    void ResumeTimer(float elapsed);

    const Network::tMultiplayerSettings& GetSettings() const { return m_Settings; }
    // The session's port in host byte order (the one the system chose once hosting on port 0).
    uint16_t GetServerPort() const;
    bool IsHosting() const { return m_Server != nullptr; }
    bool IsJoining() const { return m_Client != nullptr; }
    bool IsSearching() const { return m_Finder != nullptr; }
    int32_t GetSendFreq() const { return m_SendFreq; }
    int32_t GetTriesLeft() const { return m_TriesLeft; }
    Network::cSessionServer* GetServerSession() { return m_Server.get(); }
    Network::cSessionClient* GetClientSession() { return m_Client.get(); }
    Network::cGameFinder* GetFinder() { return m_Finder.get(); }
    Network::cLockStepDriver& GetLockStep() { return m_LockStep; }

private:
    void Call(int32_t index, void* argument, int32_t value);
    void StartFrameTimers();
    void StopFrameTimers();
    void EndClient();
    void EndSearch();
    void StartAnnouncer();
    uint32_t JoinDeadline(uint32_t now) const;
    void HandleNotice(Network::cSessionNotice& notice);
    // The client session takes a copy of the local record with strings of its own.
    void HandOverLocalInfo();

    cScheduler& m_Scheduler;
    bool m_ChooseServerPort = false;
    Network::ISocketFactory* m_Sockets;
    Network::tMultiplayerSettings m_Settings;
    std::unique_ptr<Network::cSessionServer> m_Server;
    std::unique_ptr<Network::cServerTransport> m_ServerTransport;
    std::unique_ptr<Network::cSessionClient> m_Client;
    std::unique_ptr<Network::cClientTransport> m_ClientTransport;
    std::unique_ptr<Network::cGameAnnouncer> m_Announcer;
    std::unique_ptr<Network::cGameFinder> m_Finder;
    Network::cLockStepDriver m_LockStep;
    std::string m_GameDescription;
    uint32_t m_JoinDeadline = 0;
    std::string m_JoinAddress;
    int32_t m_TriesLeft = 0;
    uint32_t m_TryTimeout = 0;
    cNetworkMessage* m_LocalInfo = nullptr;
    int32_t m_SendFreq = 5;
    bool m_ServerSilent = false;
    std::vector<int32_t> m_SilentClients;
    std::array<std::function<void(void*, int32_t)>, kCallbackCount> m_Callbacks;
};

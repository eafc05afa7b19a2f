// A hostile third player for the multiplayer process tests, of our own: it joins a hosted game on
// 127.0.0.1 as a real player does (hello, player record, a frame contribution every frame, the host's
// checksums echoed under its own id) and, once some frames have run, puts a hand-over of the host's team
// into its own contribution: a message only the host may send. It plays no world of its own.
// Usage: QvHostilePlayer SETTINGS-FILE PORT NAME FRAMES SECONDS
// It ends after FRAMES executed frames, when the host is silent or gone, or after SECONDS at the latest.
#include <cstdio>
#include <cstdlib>

#include "Libs/Net/MPApi.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Thread.h"
#include "Source/ClassLists.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/Multiplayer/SyncCheck.h"

namespace
{
// The host's team: the first allied team, the host being the first player by name and place.
constexpr int32_t kHostTeam = 1;
// Frames run before the hand-over goes out, so the game is well under way on every copy.
constexpr int32_t kHandOverFrame = 10;

class cHostilePlayer : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cHostilePlayer)

    cHostilePlayer(cMPApi& api, const cString& name) : m_Api(api), m_Name(name) {}

    void OnJoinResult(void*, int32_t success)
    {
        m_JoinFailed = success == 0;
    }
    void OnGameStarted(void*, int32_t) { m_Started = true; }
    void OnServerSilent(void*, int32_t flag) { m_HostGone = m_HostGone || flag != 0; }
    void OnFrameExecuted(void*, int32_t frame)
    {
        m_Frames = frame;
        if (m_HandOverSent || frame < kHandOverFrame)
            return;
        auto* dropped = new cMsgClientDropped;
        dropped->SetTeam(kHostTeam);
        m_Api.Send(dropped, -1);
        m_HandOverSent = true;
        std::printf("hostile player: sent a hand-over of team %d after frame %d\n", int(kHostTeam), int(frame));
        std::fflush(stdout);
    }
    // The host's checksum comes back under the own id, so the real copies find a player that agrees.
    void OnReliableMessage(void* argument, int32_t)
    {
        const auto* sum = dynamic_cast<const cSCRChecksum*>(static_cast<cNetworkMessage*>(argument));
        if (sum == nullptr || sum->GetClientID() != 0)
            return;
        auto* echo = new cSCRChecksum;
        echo->SetFrameID(sum->GetFrameID());
        echo->SetClientID(m_Api.GetLocalClientId());
        echo->Checksum = sum->Checksum;
        m_Api.SendReliable(echo);
    }

    // The own record's id and side follow the own place among the players, as the game's screens set them.
    void KeepRecord()
    {
        const int32_t local = m_Api.GetLocalClientId();
        if (local < 0 || m_Started)
            return;
        const int32_t side = GetMultiplayerScreens().SideOf(PlayerPosition(m_Api, local));
        cQVClientInfo own;
        if (m_Api.GetClientInfo(uint8_t(local), own) && own.GetId() == local && own.GetSide() == side &&
            own.GetName() == m_Name)
            return;
        if (m_RecordSentAt != 0 && Platform::ReadTickMs() - m_RecordSentAt < 500)
            return;
        auto* record = new cQVClientInfo;
        record->SetName(m_Name);
        record->SetId(local);
        record->SetSide(side);
        record->SetFirstSending(m_RecordSentAt == 0);
        m_Api.SetLocalClientInfo(record);
        record->Release();
        m_RecordSentAt = Platform::ReadTickMs();
    }

    bool m_JoinFailed = false;
    bool m_Started = false;
    bool m_HostGone = false;
    bool m_HandOverSent = false;
    int32_t m_Frames = 0;

private:
    cMPApi& m_Api;
    cString m_Name;
    uint32_t m_RecordSentAt = 0;
};
} // namespace

QV_DEFINE_DESCRIPTOR(cHostilePlayer, cObject, NotCreatable)

int main(int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf(stderr, "usage: QvHostilePlayer SETTINGS-FILE PORT NAME FRAMES SECONDS\n");
        return 2;
    }
    const int port = std::atoi(argv[2]);
    const int32_t frames = std::atoi(argv[4]);
    const uint32_t limitMs = uint32_t(std::atoi(argv[5])) * 1000u;
    if (port <= 0 || port > 65535 || frames <= 0 || limitMs == 0)
        return 2;
    // The classes take the program's ids, so the messages read alike on both ends.
    QvClassLists::RegisterThrough<QvClassLists::eCut::MultiplayerGame>();
    TimeSystem::Get()->Init();

    cScheduler scheduler;
    cMPApi::SetPortOverride(port);
    int exitCode = 1;
    {
        cMPApi api(cString(argv[1]), nullptr, &scheduler);
        cHostilePlayer player(api, cString(argv[3]));
        api.SetCallback(&player, &cHostilePlayer::OnJoinResult, cMPApi::kJoinResult);
        api.SetCallback(&player, &cHostilePlayer::OnGameStarted, cMPApi::kGameStarted);
        api.SetCallback(&player, &cHostilePlayer::OnServerSilent, cMPApi::kServerSilence);
        api.SetCallback(&player, &cHostilePlayer::OnFrameExecuted, cMPApi::kFrameExecuted);
        api.SetCallback(&player, &cHostilePlayer::OnReliableMessage, cMPApi::kMessageFrame);
        api.JoinGame("127.0.0.1", 5000, 3);
        const uint32_t start = Platform::ReadTickMs();
        while (Platform::ReadTickMs() - start < limitMs && !player.m_JoinFailed && !player.m_HostGone &&
               player.m_Frames < frames)
        {
            scheduler.Update();
            player.KeepRecord();
            Platform::SleepThreadMs(5);
        }
        std::printf("hostile player: %d frames, hand-over %s\n", int(player.m_Frames),
                    player.m_HandOverSent ? "sent" : "not sent");
        exitCode = player.m_HandOverSent ? 0 : 1;
        api.Disconnect();
        for (int32_t i = 0; i < cMPApi::kCallbackCount; ++i)
            api.ClearCallback(i);
        scheduler.RemoveTimers(&player);
    }
    return exitCode;
}

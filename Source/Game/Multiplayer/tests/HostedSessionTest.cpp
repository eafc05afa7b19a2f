// The manager hosting a real session over 127.0.0.1: the multiplayer API's one instance reads settings
// written into a fresh folder and hosts on a port the system chooses; the test drives the game's clock in
// real time, every wait bounded. Each test leaves the session again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Net/MPApi.h"
#include "Libs/Net/SessionTransport.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/Net/Sockets.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"

namespace
{
class cSessionScreens : public cMultiplayerScreensSeam
{
public:
    cString GetSelectedMap() const override { return "Duel.level"; }
    void OnPlayersChanged(cMultiplayerManager&) override {}
    void OnChatLine(const cString& line) override { chat.push_back(line); }
    std::vector<cString> chat;
};

// Shared setup for tests that host for real. The API instance and the manager outlive each test,
// while the screens object is new for each one, so TearDown has to undo whatever a test left in
// the two long-lived ones.
class MultiplayerHostedSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the first test in a process finds no instance and builds one; later tests reuse it
        // along with the settings it was built with.
        if (cMPApi::FindInstance() == nullptr)
        {
            TimeSystem::Get()->Init();
            Platform::TemporaryDirectory folder;
            ASSERT_FALSE(folder.GetPath().empty());
            const std::filesystem::path file = std::filesystem::path(folder.GetPath()) / "mplayer.inf";
            // The unnamed stream closes at the end of this statement, so the whole text is on disk
            // before the instance is created below.
            std::ofstream(file, std::ios::binary)
                << "SERVERPORT = 2000\r\nFINDERPORT = 2001\r\nMAXPLAYERNUM = 4\r\nTRANSTYPE = 1\r\n"
                   "LOCALADDRESS = \"127.0.0.1\"\r\nBROADCASTADDRESS = \"127.255.255.255\"\r\n";
            cMPApi::SetSettingsFile(cString(file.string().c_str()));
            // The override has to be in place when the instance is created. It is put back to the
            // file's own port right after, so it does not stay set for later code in the process.
            cMPApi::SetPortOverride(0);
            cMPApi::GetInstance();
            cMPApi::SetPortOverride(cMPApi::kPortOfFile);
        }
        SetMultiplayerScreens(&m_Screens);
    }

    // Runs even when an ASSERT has ended the test early, so no session leaks into the next test.
    // The first test has already left its session by then, so leaving must also work without one.
    void TearDown() override
    {
        m_Manager->LeaveSession();
        // m_Screens dies with the fixture; a pointer left installed would dangle. It is removed
        // after leaving, so the screens are still there while the session closes.
        SetMultiplayerScreens(nullptr);
    }

    // Runs the game's clock until the condition holds, at most the time given.
    static bool RunUntil(const std::function<bool()>& condition, int32_t ms = 10000)
    {
        // A steady clock keeps the limit right even if the system time is changed. The condition
        // is tested before the limit, so one that already holds returns true without moving the
        // game's clock.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Game time moves only through this call while a test waits; the short sleep leaves
            // the processor to the network threads.
            GetTimeManager()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The host's record as every machine holds it, once its own join has brought it back.
    static bool HostsRecordArrived(cQVClientInfo& record)
    {
        // The name is compared too, so a record for client 0 that does not carry it yet is not
        // taken for the finished one. On success the caller's record holds the copy.
        return RunUntil([&] { return cMPApi::GetInstance()->GetClientInfo(0, record) && record.GetName() == "Ann"; });
    }

    cSessionScreens m_Screens;
    cMultiplayerManager* m_Manager = cMultiplayerManager::GetInstance();
};

TEST_F(MultiplayerHostedSession, EveryHostedSessionServesItsClientsFromTheFirstAgain)
{
    // The second round matters most: a served id left at 0 by the first session would fail the
    // check for -1 straight after hosting.
    for (int32_t session = 0; session < 2; ++session)
    {
        SCOPED_TRACE(testing::Message() << "session " << session);
        ASSERT_TRUE(m_Manager->HostGame("Ann", "Game", ""));
        EXPECT_GT(cMPApi::GetInstance()->GetServerPort(), 0);
        EXPECT_EQ(m_Manager->GetHighestServedClientId(), -1);
        // The host's own join is its first client: it is sent the setup.
        EXPECT_TRUE(RunUntil([&] { return m_Manager->GetHighestServedClientId() == 0; }));
        m_Manager->LeaveSession();
    }
}

TEST_F(MultiplayerHostedSession, AChatLineHoldsTheNextBackForASecond)
{
    ASSERT_TRUE(m_Manager->HostGame("Ann", "Game", ""));
    cQVClientInfo record;
    ASSERT_TRUE(HostsRecordArrived(record));
    ASSERT_TRUE(m_Manager->HasAnimTimePassed());
    m_Manager->SendChatLine("first", -1);
    // No clock update lies between sending and this reading, so it is the time the line was sent
    // at.
    const float sent = GetTimeManager()->GetTime(kAnimLogicDomain);
    EXPECT_FALSE(m_Manager->HasAnimTimePassed());
    ASSERT_TRUE(RunUntil([&] { return !m_Screens.chat.empty(); }));
    EXPECT_EQ(m_Screens.chat[0], cString("#c0,255,0#<Ann>#c255,255,255# first"));
    // The wait ends at the first update past 0.9 s, normally a few milliseconds later and still
    // within the second. The next wait, to 1.05 s, leaves a margin beyond it.
    ASSERT_TRUE(RunUntil([&] { return GetTimeManager()->GetTime(kAnimLogicDomain) > sent + 0.9f; }));
    EXPECT_FALSE(m_Manager->HasAnimTimePassed());
    ASSERT_TRUE(RunUntil([&] { return GetTimeManager()->GetTime(kAnimLogicDomain) > sent + 1.05f; }));
    EXPECT_TRUE(m_Manager->HasAnimTimePassed());
}

TEST_F(MultiplayerHostedSession, ExtraMissionPointsReachOnlyThePlayerOfTheirName)
{
    ASSERT_TRUE(m_Manager->HostGame("Ann", "Game", ""));
    cQVClientInfo record;
    ASSERT_TRUE(HostsRecordArrived(record));
    EXPECT_EQ(record.GetExtraMP(), 0);
    m_Manager->SendExtraMP("Ann", 20);
    // Published: every machine's copy of the record holds them.
    EXPECT_TRUE(RunUntil([&] { return cMPApi::GetInstance()->GetClientInfo(0, record) && record.GetExtraMP() == 20; }));
    // Points for another name change nothing here; a chat line sent after them tells when they have come.
    m_Manager->SendExtraMP("Anna", 30);
    // Differs from the host's name in case only, as "Anna" does in length only. Had either been
    // credited, the record would no longer show 20.
    m_Manager->SendExtraMP("ann", 40);
    m_Manager->SendChatLine("after", -1);
    ASSERT_TRUE(RunUntil([&] { return !m_Screens.chat.empty(); }));
    ASSERT_TRUE(cMPApi::GetInstance()->GetOwnClientInfo(record));
    EXPECT_EQ(record.GetExtraMP(), 20);
}

TEST_F(MultiplayerHostedSession, APeerWithoutARecordTakesNoPlaceSoTheNextPlayerIsTheHostsEnemy)
{
    ASSERT_TRUE(m_Manager->HostGame("Ann", "Game", ""));
    cQVClientInfo record;
    ASSERT_TRUE(HostsRecordArrived(record));
    cMPApi* api = cMPApi::GetInstance();
    // The API gives the port in host byte order, while Connect takes it in network order.
    const uint16_t port = Platform::Net::ToNetworkOrder16(api->GetServerPort());
    const uint32_t loopback = Platform::Net::MakeIPv4(127, 0, 0, 1);
    // Client 1 only says hello; client 2 is a player.
    Network::cSessionClient stranger;
    Network::cSessionClient player;
    // Declared after the sessions, so the wires are destroyed first and neither outlives the
    // session it points to.
    Network::cClientTransport strangerWire(&stranger, 1);
    Network::cClientTransport playerWire(&player, 1);
    stranger.SetTransport(&strangerWire);
    player.SetTransport(&playerWire);
    ASSERT_TRUE(strangerWire.Connect("127.0.0.1", port, loopback));
    ASSERT_TRUE(RunUntil([&] { return stranger.IsJoined(); }));
    // Connecting only once the stranger has joined fixes the ids: the stranger is 1 and the player
    // 2.
    ASSERT_TRUE(playerWire.Connect("127.0.0.1", port, loopback));
    ASSERT_TRUE(RunUntil([&] { return player.IsJoined(); }));
    ASSERT_EQ(player.GetOwnClientId(), 2);
    auto* bob = new cQVClientInfo;
    bob->SetName("Bob");
    bob->SetId(2);
    player.SetLocalClientInfo(bob);
    // Gives up the test's own reference; bob is not touched after this.
    bob->Release();
    cQVClientInfo held;
    ASSERT_TRUE(RunUntil([&] { return api->GetClientInfo(2, held) && held.GetName() == "Bob"; }));

    // The plain base class, so SideOf gives its default answer instead of one from a test's
    // override.
    const cMultiplayerScreensSeam unattended;
    const struct
    {
        int32_t clientId;
        int32_t position;
        int32_t side;
    } places[] = {{0, 0, 1}, {1, 1, 0}, {2, 1, 0}};
    // Only Ann (0) and Bob (2) have records. Bob therefore stands at position 1 and gets side 0,
    // opposite Ann's side 1; had the stranger counted, he would stand at 2.
    for (const auto& place : places)
    {
        EXPECT_EQ(PlayerPosition(*api, place.clientId), place.position) << place.clientId;
        EXPECT_EQ(unattended.SideOf(PlayerPosition(*api, place.clientId)), place.side) << place.clientId;
    }
}

TEST_F(MultiplayerHostedSession, TheHostRefusesARecordWhoseArmyNamesATemplateItDoesNotHave)
{
    // The host's templates: the one file "Tank.base" (read by name only).
    Platform::TemporaryDirectory folder;
    std::ofstream(std::filesystem::path(folder.GetPath()) / "Tank.base", std::ios::binary) << "";
    cBaseHolder templates;
    templates.SetEntityBasePath(cString((folder.GetPath() + "/").c_str()));
    ASSERT_TRUE(m_Manager->HostGame("Ann", "Game", ""));
    cQVClientInfo record;
    ASSERT_TRUE(HostsRecordArrived(record));
    cMPApi* api = cMPApi::GetInstance();
    const uint16_t port = Platform::Net::ToNetworkOrder16(api->GetServerPort());
    // "tank" is to match "Tank.base" although the case differs; no file exists for "Dragon".
    const struct
    {
        const char* name;
        const char* base;
        bool accepted;
    } joiners[] = {{"Bob", "tank", true}, {"Cid", "Dragon", false}};
    // Held by pointer, so a session keeps its address when the vector grows; its wire refers to
    // that address. Both peers stay connected after the loop, while the host is checked.
    std::vector<std::unique_ptr<Network::cSessionClient>> sessions;
    std::vector<std::unique_ptr<Network::cClientTransport>> wires;
    for (const auto& joiner : joiners)
    {
        sessions.push_back(std::make_unique<Network::cSessionClient>());
        wires.push_back(std::make_unique<Network::cClientTransport>(sessions.back().get(), 1));
        sessions.back()->SetTransport(wires.back().get());
        ASSERT_TRUE(wires.back()->Connect("127.0.0.1", port, Platform::Net::MakeIPv4(127, 0, 0, 1)));
        // Waiting for each join before the next connection makes Bob client 1 and Cid client 2,
        // the ids looked up below.
        ASSERT_TRUE(RunUntil([&] { return sessions.back()->IsJoined(); })) << joiner.name;
        auto* sent = new cQVClientInfo;
        sent->SetName(joiner.name);
        auto* unit = new cQVClientInfo::cUnit;
        unit->SetBase(joiner.base);
        unit->SetLevel(1);
        sent->InsertArmyUnit(unit, -1);
        sessions.back()->SetLocalClientInfo(sent);
        sent->Release();
    }
    // The refused record never reaches anybody; the accepted one does.
    cQVClientInfo held;
    EXPECT_TRUE(RunUntil([&] { return api->GetClientInfo(1, held) && held.GetName() == "Bob"; }));
    // An absence cannot be waited for, so a condition that never holds runs the clock for the full
    // 500 ms and gives a wrongly accepted record time to arrive.
    RunUntil([] { return false; }, 500);
    EXPECT_FALSE(api->GetClientInfo(2, held));
    // Drops both connections while their sessions still exist.
    wires.clear();
}

// The host's replay: the offer leaves before the session closes, the main thread waiting for it by sleeping
// while the network threads send; without a hosted session nothing is offered.
TEST_F(MultiplayerHostedSession, TheHostsReplayOfferReachesAJoinedPeerBeforeTheSessionCloses)
{
    ASSERT_TRUE(m_Manager->HostGame("Ann", "Game", ""));
    cQVClientInfo record;
    ASSERT_TRUE(HostsRecordArrived(record));
    cMPApi* api = cMPApi::GetInstance();
    const uint16_t port = Platform::Net::ToNetworkOrder16(api->GetServerPort());
    Network::cSessionClient peer;
    Network::cClientTransport wire(&peer, 1);
    peer.SetTransport(&wire);
    ASSERT_TRUE(wire.Connect("127.0.0.1", port, Platform::Net::MakeIPv4(127, 0, 0, 1)));
    ASSERT_TRUE(RunUntil([&] { return peer.IsJoined(); }));
    // Throws away the notices left from joining, so whatever is found later arrived after this
    // point. Each one is freed as soon as it is popped.
    while (peer.PopNotice() != nullptr)
    {
    }
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_Manager->SendReplayOffer());
    // The call blocks for at least this long, and by its return the session is already closed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(cMultiplayerManager::kReplayOfferLeaveMs));
    EXPECT_EQ(m_Manager->GetSessionState(), cMultiplayerManager::kNoSession);
    EXPECT_FALSE(m_Manager->SendReplayOffer());
    // The session is gone on the host; the offer reached the peer all the same.
    EXPECT_TRUE(RunUntil([&] {
        // Empties the queue on each round and drops other notices. A notice without a message is
        // passed over too, since dynamic_cast of null gives null.
        while (std::unique_ptr<Network::cSessionNotice> notice = peer.PopNotice())
            if (dynamic_cast<cMsgReplayGame*>(notice->Message) != nullptr)
                return true;
        return false;
    }));
}
} // namespace

// The multiplayer API on the datagram hub (its socket threads running) with a FakeClock that the test
// moves in 10 ms steps: each API has a scheduler of its own, so a host and a joining player run side
// by side in one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Libs/Net/DatagramHub.h"
#include "Libs/Net/MPApi.h"
#include "Libs/Net/tests/NetTestSupport.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/Net/Sockets.h"
#include "Platform/System/Clock.h"

using namespace Network;
namespace Net = Platform::Net;

namespace
{
// What one callback slot heard: (text or pointer, value) in order.
class cCallbackProbe : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCallbackProbe)
    struct tCall
    {
        // After the callback this is compared or turned back into a number, not followed: in the
        // client silence slot it is a client id in a pointer's place.
        void* Argument = nullptr;
        std::string Text;
        int32_t Value = 0;
        // Tick of the call itself, so a delay can be measured without the rest of the Run that
        // contained it.
        uint32_t At = 0;
    };
    // Bound to each callback slot by AddPlayer. The call is recorded before the hook runs, so a
    // hook finds its own call already in the list. Text is copied during the call, so it does not
    // depend on how long the caller keeps its buffer.
    void Note(void* argument, int32_t value)
    {
        calls.push_back({argument, argument != nullptr && asText ? static_cast<const char*>(argument) : "", value,
                         Platform::ReadTickMs()});
        if (then)
            then(argument, value);
    }
    std::vector<tCall> calls;
    // Set just for slots whose argument is a zero-ended string. Elsewhere the pointer may be a
    // message or an id, and reading it as characters would run into foreign memory.
    bool asText = false;
    // Runs inside the callback, on the caller's stack, so a test can act on the API from there.
    std::function<void(void*, int32_t)> then;
};

// A game order that notes where it was carried out.
std::vector<std::pair<int32_t, float>>* g_Journal = nullptr;
// Run aims both pointers at one player while that player's scheduler updates. With no journal set,
// an executed order leaves no trace.
cScheduler* g_JournalClock = nullptr;

// An order's only effect is an entry in the current journal, so comparing two journals compares
// what two machines carried out, in which order and at which game time.
class cJournalOrder : public cGameMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cJournalOrder)
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }
    void Execute() override
    {
        // Without a clock the time is noted as 0, which is the case in the test without a session:
        // it sets the journal alone.
        if (g_Journal != nullptr)
            g_Journal->push_back({m_Value, g_JournalClock != nullptr ? g_JournalClock->GetTime(kGameLogicDomain) : 0.0f});
    }
    static void DescribeClass(cClassDescriptor& d)
    {
        // Makes the number reachable by name through the descriptor, by way of the same getter and
        // setter the tests use.
        d.AddProperty(cProperty::InitInt<&cJournalOrder::GetValue, &cJournalOrder::SetValue>("Value"));
    }

private:
    int32_t m_Value = 0;
};
} // namespace

QV_DEFINE_DESCRIPTOR(cCallbackProbe, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cJournalOrder, cGameMessage, Creatable, &cJournalOrder::DescribeClass)

namespace
{
// Binary mode keeps the \r\n of the texts as written on every platform. The stream is a temporary
// that closes at the end of its statement, so the file is complete before its path is returned. A
// file of the same name is overwritten.
std::string WriteSettings(const std::string& name, const std::string& text)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "qv-mpapi";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Gives all six keys, so no test that uses it depends on a value filled in from the sample. The
// addresses stay within loopback.
const char* const kLoopbackSettings = "SERVERPORT = 2000\r\nFINDERPORT = 2000\r\nMAXPLAYERNUM = 4\r\nTRANSTYPE = 1\r\n"
                                      "LOCALADDRESS = \"127.0.0.1\"\r\nBROADCASTADDRESS = \"127.255.255.255\"\r\n";

// One machine of the test: its game clock, its API, the orders it carried out and one probe for
// each callback slot.
struct tPlayerApi
{
    // Declared first and so destroyed last, as the API is built on it and the destructor still
    // removes timers from it.
    cScheduler Scheduler;
    std::unique_ptr<cMPApi> Api;
    std::vector<std::pair<int32_t, float>> Journal;
    cCallbackProbe Probes[cMPApi::kCallbackCount];
    // Members die in reverse order, which would take the probes away before the API that calls
    // them. So the API is ended by hand first; then timers aimed at a probe are removed from the
    // scheduler, which outlives the probes.
    ~tPlayerApi()
    {
        Api.reset();
        for (cCallbackProbe& probe : Probes)
            Scheduler.RemoveTimers(&probe);
    }
};

class MPApiTest : public ::testing::Test
{
protected:
    MPApiTest()
    {
        cJournalOrder::GetClassDescriptor()->GetAllPropertyNames();
        m_Clock.tickMs = 5000;
        // The start of the time system waits for the tick to move and would hang on a clock that
        // stands still, so each read moves it by 1 meanwhile. Afterwards the step goes back to 0
        // and the tick to 5000, and from then on time passes only when Run moves it.
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        m_Clock.tickStepPerRead = 0;
        m_Clock.tickMs = 5000;
        // AddPlayer hands this path to the API, so a test that wants other settings replaces it
        // before adding a player.
        m_Settings = WriteSettings("mplayer.inf", kLoopbackSettings);
    }

    // The returned reference stays good when more players are added: the vector may move its
    // pointers, but the players themselves stay where they are.
    tPlayerApi& AddPlayer()
    {
        m_Players.push_back(std::make_unique<tPlayerApi>());
        tPlayerApi& player = *m_Players.back();
        player.Api = std::make_unique<cMPApi>(cString(m_Settings.c_str()), &m_Hub, &player.Scheduler);
        // Each slot has its own probe, so the index into Probes tells which callback was made.
        for (int32_t i = 0; i < cMPApi::kCallbackCount; ++i)
            player.Api->SetCallback(&player.Probes[i], &cCallbackProbe::Note, i);
        player.Probes[cMPApi::kGameList].asText = true;
        player.Probes[cMPApi::kJoinResult].asText = true;
        return player;
    }

    // The host's game, with the guest joined as client 1.
    bool HostAndJoin(tPlayerApi& host, tPlayerApi& guest)
    {
        // The host also plays, through a client session of its own with id 0. Waiting until that
        // one is in leaves id 1 for the guest.
        host.Api->HostGame(false);
        Run(3000, [&] { return host.Api->GetClientSession()->IsJoined(); });
        guest.Api->JoinGame("127.0.0.1", 5000, 1);
        // The bound outlasts the single try of 5000 ms, so a failed join also leaves a result; the
        // client id then tells success from failure.
        Run(6000, [&] { return !guest.Probes[cMPApi::kJoinResult].calls.empty(); });
        return guest.Api->GetLocalClientId() == 1;
    }

    // 10 ms steps of the fake clock and the hub; the socket threads take what the hub handed them
    // (waited for, with a bound) before the clock moves on, so a slow machine changes nothing.
    void Run(uint32_t ms, const std::function<bool()>& until = nullptr)
    {
        // The condition is looked at before each step and not after the last one, and nothing is
        // returned, so callers check the state again themselves. A condition with side effects is
        // run once per step.
        for (uint32_t t = 0; t < ms; t += 10)
        {
            if (until && until())
                return;
            m_Clock.AdvanceMs(10);
            m_Hub.Advance(10);
            // Measured in real time, as the fake clock stands still here. If an inbox does not
            // empty, the step goes on after about 2 s instead of hanging the test.
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!m_Hub.AreInboxesEmpty() && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            // An empty inbox shows that a thread has taken the datagram, not that it has dealt
            // with it; this pause gives it time to finish.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            for (auto& player : m_Players)
            {
                // Orders run inside Update and do not know whose machine they are on, so the
                // journal and its clock are switched before each player's turn.
                g_Journal = &player->Journal;
                g_JournalClock = &player->Scheduler;
                player->Scheduler.Update();
            }
            // Cleared so that an order executed between steps is not credited to the player
            // updated last.
            g_Journal = nullptr;
            g_JournalClock = nullptr;
        }
    }

    // Declared ahead of the hub and the players, so the fake clock is in place before they are
    // made and until they are gone.
    Platform::FakeClock m_Clock;
    cDatagramHub m_Hub;
    std::string m_Settings;
    // Destroyed before the hub: their sockets are the hub's.
    std::vector<std::unique_ptr<tPlayerApi>> m_Players;
};

// The timer of the API with that callback in the domain: its group's frequency and mode.
template <typename TCallback>
bool FindTimer(cScheduler& scheduler, const char* domain, cMPApi* api, TCallback callback, float& frequency, int32_t& mode)
{
    // A domain the scheduler does not have gives null; the walk is then empty and the answer is
    // false.
    cVirtualTimeManager* time = scheduler.FindDomain(domain);
    for (cTimerGroup* group = time != nullptr ? time->GetFirstGroup() : nullptr; group != nullptr; group = group->GetNext())
    {
        // A timer added since the last update may still wait among the new entries, so looking at
        // the active ones alone could miss a timer just started.
        for (const tArray<cTimerEntry*>* entries : {&group->GetActiveEntries(), &group->GetNewEntries()})
        {
            for (cTimerEntry* entry : *entries)
            {
                // A removed entry can still sit in its list, and counting it would make a stopped
                // timer look alive.
                if (!entry->IsRemoved() && entry->GetObject() == api && HasTimerCallback(*entry, callback))
                {
                    frequency = group->GetFrequency();
                    mode = group->GetMode();
                    return true;
                }
            }
        }
    }
    // On a miss frequency and mode keep their earlier values, so they mean something only after a
    // true answer.
    return false;
}
} // namespace

TEST(MPApiSettings, AFileThatCannotBeReadIsShownAndEndsTheProgramWithCodeSix)
{
    // This style runs the statement in a freshly started copy of the test program instead of a
    // bare fork, which matters in a program whose tests start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The settings are read in the constructor, so making the API is enough to end the program.
    // Both the exit code and the text on standard error have to match.
    EXPECT_EXIT(
        {
            cScheduler scheduler;
            cMPApi api(cString("no such folder/game_inf/mplayer.inf"), nullptr, &scheduler);
        },
        testing::ExitedWithCode(6), "mplayer.inf file is not accessible!");
}

TEST_F(MPApiTest, ReadsItsSettingsAndReportsAKeyThatTookTheSampleValue)
{
    QvNetTest::cDebugOutputCapture capture;
    // MAXPLAYERNUM is left out on purpose; it is the key whose report is looked for below.
    m_Settings = WriteSettings("partial.inf", "SERVERPORT = 2000\r\nFINDERPORT = 2000\r\nTRANSTYPE = 0\r\n"
                                              "LOCALADDRESS = \"127.0.0.1\"\r\nBROADCASTADDRESS = \"127.0.0.255\"\r\n");
    tPlayerApi& player = AddPlayer();
    const tMultiplayerSettings& settings = player.Api->GetSettings();
    EXPECT_EQ(Net::FromNetworkOrder16(settings.ServerPort), 2000);
    // The file gives 2000 for both ports, yet the finder's comes out 256 higher. That is one step
    // of the stored value on a little-endian machine: 2000 is 0x07D0, stored as 0xD007; 0xD008
    // reads back as 0x08D0, which is 2256.
    EXPECT_EQ(Net::FromNetworkOrder16(settings.FinderPort), 2256);
    EXPECT_EQ(settings.MaxPlayers, 8);
    // The file says 0 here, and the settings hold 1 all the same.
    EXPECT_EQ(settings.TransportType, 1);
    const std::string heard = capture.GetText();
    const std::string line = "mplayer.inf: MAXPLAYERNUM is missing or unsound; the sample's value is taken\n";
    ASSERT_NE(heard.find(line), std::string::npos);
    // Searching again from just behind the first hit shows that the line was written once only.
    EXPECT_EQ(heard.find(line, heard.find(line) + 1), std::string::npos);
    EXPECT_EQ(player.Api->GetSendFreq(), 5);
}

TEST_F(MPApiTest, WithoutASessionAnOrderIsCarriedOutAtOnceAndNothingIsJoined)
{
    tPlayerApi& player = AddPlayer();
    std::vector<std::pair<int32_t, float>> journal;
    g_Journal = &journal;
    auto* order = new cJournalOrder;
    order->SetValue(7);
    // Send uses up one reference, so the test takes another to be able to look at the order
    // afterwards. A count of 1 after the call shows that nothing else kept it.
    order->AddRef();
    player.Api->Send(order, -1);
    // The journal is a local of this test, so the global pointer must not outlast it.
    g_Journal = nullptr;
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].first, 7);
    EXPECT_EQ(order->GetRefCount(), 1);
    order->Release();
    EXPECT_EQ(player.Api->GetLastClientIndex(), -1);
    QvNetTest::cSamplePart info;
    EXPECT_FALSE(player.Api->GetClientInfo(0, info));
    EXPECT_FALSE(player.Api->GetOwnClientInfo(info));
    EXPECT_FALSE(player.Api->GetClientInfoByIndex(0, info));
    player.Api->SendReliable(new cJournalOrder);
    EXPECT_FALSE(player.Api->IsWaitingForFrames());
}

TEST_F(MPApiTest, TheGameListIsClearedThenFilledAndSlotsBeyondNineAreIgnored)
{
    tPlayerApi& player = AddPlayer();
    cCallbackProbe stray;
    // Slots run from 0 to 9. These four calls miss the range on both sides, and the stray probe
    // has to stay silent through the whole search.
    player.Api->SetCallback(&stray, &cCallbackProbe::Note, 10);
    player.Api->SetCallback(&stray, &cCallbackProbe::Note, -1);
    player.Api->ClearCallback(12);
    player.Api->ClearCallback(-3);
    player.Api->StartSearch(true);
    cGameFinder* finder = player.Api->GetFinder();
    ASSERT_NE(finder, nullptr);
    float frequency = 0.0f;
    int32_t mode = -1;
    ASSERT_TRUE(FindTimer(player.Scheduler, kMpLogicDomain, player.Api.get(), &cMPApi::UpdateSearch, frequency, mode));
    // Ten updates a second means one every 100 ms, so a Run of 200 ms leaves room for the list to
    // be sent.
    EXPECT_EQ(frequency, 10.0f);
    EXPECT_EQ(mode, 1);
    // Hands the finder text as if a datagram had come from that peer, so no announcer is needed.
    auto hear = [&](int32_t number, const std::string& text) {
        finder->OnData(number, reinterpret_cast<const uint8_t*>(text.c_str()), int32_t(text.size() + 1));
    };
    finder->OnPeerAdded(1, Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 7), 0));
    hear(1, "Desert Map(2)");
    finder->OnPeerAdded(2, Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 8), 0));
    hear(2, std::string(200, 'j'));
    Run(200);
    // A reference to the live vector, so the later size check also sees calls made after this
    // line.
    const std::vector<cCallbackProbe::tCall>& list = player.Probes[cMPApi::kGameList].calls;
    ASSERT_EQ(list.size(), 3u);
    // A null text with value -1 tells the listener to empty its list; the entries follow, numbered
    // from 0.
    EXPECT_EQ(list[0].Argument, nullptr);
    EXPECT_EQ(list[0].Value, -1);
    EXPECT_EQ(list[1].Text, "127.0.0.7 Desert Map");
    EXPECT_EQ(list[1].Value, 0);
    EXPECT_EQ(list[2].Text, "127.0.0.8 " + std::string(117, 'j'));
    EXPECT_EQ(list[2].Value, 1);
    EXPECT_TRUE(stray.calls.empty());
    // Nothing changed: no new list.
    Run(200);
    EXPECT_EQ(list.size(), 3u);
    player.Api->StopSearch();
    EXPECT_FALSE(player.Api->IsSearching());
    EXPECT_FALSE(FindTimer(player.Scheduler, kMpLogicDomain, player.Api.get(), &cMPApi::UpdateSearch, frequency, mode));
}

TEST_F(MPApiTest, AJoinOfThreeTriesToAHostThatNeverAnswersFailsAfterAboutThreeSeconds)
{
    // A socket that holds the server port and never answers.
    std::unique_ptr<cHubSocket> silent(static_cast<cHubSocket*>(m_Hub.MakeSocket()));
    silent->Create(Net::kDatagram);
    // Holding the server's address lets the hellos arrive somewhere they can be counted.
    silent->Bind(Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 1), Net::ToNetworkOrder16(2000)));
    tPlayerApi& player = AddPlayer();
    const uint32_t start = m_Clock.tickMs;
    player.Api->JoinGame("127.0.0.1", 1000, 3);
    // The first of the three tries begins inside JoinGame, so two are left at once.
    EXPECT_EQ(player.Api->GetTriesLeft(), 2);
    // A join already counting its tries is not restarted.
    player.Api->JoinGame("127.0.0.9", 1000, 5);
    // Had the second call started over, 4 would be left here: five tries less the one begun.
    EXPECT_EQ(player.Api->GetTriesLeft(), 2);
    float frequency = 0.0f;
    int32_t mode = -1;
    ASSERT_TRUE(FindTimer(player.Scheduler, kMpLogicDomain, player.Api.get(), &cMPApi::UpdateClient, frequency, mode));
    EXPECT_EQ(frequency, 10.0f);
    EXPECT_EQ(mode, 1);
    const std::vector<cCallbackProbe::tCall>& result = player.Probes[cMPApi::kJoinResult].calls;
    int32_t hellos = 0;
    // Counts datagrams without looking at their contents. As part of the Run conditions it empties
    // the socket before each step.
    auto drain = [&] {
        uint8_t bytes[16];
        Network::cAddress from;
        while (silent->GetPendingCount() > 0)
        {
            silent->ReceiveFrom(bytes, int32_t(sizeof bytes), from);
            ++hellos;
        }
    };
    Run(5000, [&] {
        drain();
        return !result.empty();
    });
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].Argument, nullptr);
    EXPECT_EQ(result[0].Value, 0);
    const uint32_t took = m_Clock.tickMs - start;
    // Three tries of 1000 ms give 3000. The end of a try is noticed by an update that comes every
    // 100 ms, and time moves in steps of 10, hence the margin above.
    EXPECT_GE(took, 3000u);
    EXPECT_LE(took, 3150u);
    EXPECT_FALSE(player.Api->IsJoining());
    EXPECT_FALSE(FindTimer(player.Scheduler, kMpLogicDomain, player.Api.get(), &cMPApi::UpdateClient, frequency, mode));
    // One hello per try reached the silent host.
    Run(100, [&] {
        drain();
        return false;
    });
    // The extra 100 ms before this let a last hello still under way be counted, and would show a
    // fourth if one were sent.
    EXPECT_EQ(hellos, 3);
}

TEST_F(MPApiTest, AHostAndAPlayerRunTheSameOrdersAtTheSameGameTimes)
{
    tPlayerApi& host = AddPlayer();
    host.Api->HostGame(false);
    EXPECT_EQ(host.Api->GetLocalClientId(), 0);
    float frequency = 0.0f;
    int32_t mode = -1;
    ASSERT_TRUE(FindTimer(host.Scheduler, kMpLogicDomain, host.Api.get(), &cMPApi::UpdateHost, frequency, mode));
    EXPECT_EQ(frequency, 10.0f);
    EXPECT_EQ(mode, 1);
    // The own join has no deadline, so no join result either.
    Run(3000, [&] { return host.Api->GetClientSession()->IsJoined(); });
    ASSERT_TRUE(host.Api->GetClientSession()->IsJoined());
    Run(1500);
    EXPECT_TRUE(host.Probes[cMPApi::kJoinResult].calls.empty());
    // For the host this stays true even after its own client is in, so it does not tell whether
    // the host has joined; the client session's IsJoined does.
    EXPECT_TRUE(host.Api->IsJoining());

    tPlayerApi& guest = AddPlayer();
    guest.Api->JoinGame("127.0.0.1", 5000, 1);
    Run(6000, [&] { return !guest.Probes[cMPApi::kJoinResult].calls.empty(); });
    ASSERT_EQ(guest.Probes[cMPApi::kJoinResult].calls.size(), 1u);
    EXPECT_EQ(guest.Probes[cMPApi::kJoinResult].calls[0].Text, "127.0.0.1");
    // 1 stands for success, along with the address joined; a failed join gives 0 and a null text.
    EXPECT_EQ(guest.Probes[cMPApi::kJoinResult].calls[0].Value, 1);
    EXPECT_EQ(guest.Api->GetLocalClientId(), 1);

    host.Api->StartGame();
    Run(3000, [&] { return !guest.Probes[cMPApi::kGameStarted].calls.empty() && !host.Probes[cMPApi::kGameStarted].calls.empty(); });
    ASSERT_EQ(host.Probes[cMPApi::kGameStarted].calls.size(), 1u);
    ASSERT_EQ(guest.Probes[cMPApi::kGameStarted].calls.size(), 1u);
    EXPECT_EQ(guest.Probes[cMPApi::kGameStarted].calls[0].Value, -1);
    ASSERT_TRUE(FindTimer(guest.Scheduler, kMpLogicDomain, guest.Api.get(), &cMPApi::ResumeTimer, frequency, mode));
    // Five checks a second, so a player held for want of frames may wait up to 200 ms after the
    // next one has come.
    EXPECT_EQ(frequency, 5.0f);
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(guest.Scheduler.IsLockStepping());

    int32_t posted = 0;
    const std::vector<cCallbackProbe::tCall>& hostFrames = host.Probes[cMPApi::kFrameExecuted].calls;
    const std::vector<cCallbackProbe::tCall>& guestFrames = guest.Probes[cMPApi::kFrameExecuted].calls;
    // At most 400 rounds of 50 ms, so 20 s of fake time, for both to reach 30 frames.
    for (int32_t round = 0; round < 400 && (hostFrames.size() < 30 || guestFrames.size() < 30); ++round)
    {
        auto* order = new cJournalOrder;
        // Each order gets a number of its own, so one that is lost, doubled or swapped shows in
        // the journals. The guest sends in even rounds and the host in odd ones.
        order->SetValue(++posted);
        ((round % 2) != 0 ? host : guest).Api->Send(order, -1);
        Run(50);
    }
    ASSERT_GE(hostFrames.size(), 30u);
    ASSERT_GE(guestFrames.size(), 30u);
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(hostFrames[i].Value, guestFrames[i].Value);
    // One machine may be some orders ahead when the loop ends, so only the shared beginning is
    // compared. The entries hold value and game time, and the times have to be equal to the last
    // bit.
    const size_t common = std::min(host.Journal.size(), guest.Journal.size());
    EXPECT_GT(common, 20u);
    EXPECT_TRUE(std::equal(host.Journal.begin(), host.Journal.begin() + std::ptrdiff_t(common), guest.Journal.begin()));

    guest.Api->Disconnect();
    EXPECT_FALSE(guest.Scheduler.IsLockStepping());
    // A hold left from waiting for frames must not outlive the session, or the player's own game
    // would stand still.
    EXPECT_FALSE(guest.Scheduler.IsPaused(kGameLogicDomain));
    EXPECT_FALSE(FindTimer(guest.Scheduler, kMpLogicDomain, guest.Api.get(), &cMPApi::ResumeTimer, frequency, mode));
}

TEST_F(MPApiTest, CallbacksRunWithoutTheSessionLockSoAKickFromOneCannotDeadlock)
{
    tPlayerApi& host = AddPlayer();
    tPlayerApi& guest = AddPlayer();
    ASSERT_TRUE(HostAndJoin(host, guest));

    bool clientLockFree = false;
    host.Probes[cMPApi::kClientInfo].then = [&](void*, int32_t clientId) {
        // The host's own client can be reported here as well; only the guest is to be kicked.
        if (clientId != 1)
            return;
        // The host's network thread takes the server lock and then this lock: it must be free here.
        std::thread other([&] {
            // The mutex is recursive, so trying it on this thread would succeed even if this
            // thread held it. Only another thread can tell whether it is free.
            Platform::RecursiveMutex& mutex = host.Api->GetClientSession()->GetMutex();
            clientLockFree = mutex.TryLock();
            if (clientLockFree)
                mutex.Unlock();
        });
        // Joining first makes the result readable here and sees to it that the lock has been given
        // back before the kick.
        other.join();
        host.Api->KickClient(clientId, 3);
    };
    auto* info = new QvNetTest::cSamplePart;
    info->SetValue(11);
    guest.Api->SetLocalClientInfo(info);
    // SetLocalClientInfo leaves the caller's reference alone, unlike Send, so it has to be
    // released here.
    info->Release();
    auto kicked = [&] {
        const std::vector<int32_t> ids = host.Api->GetServerSession()->GetClientIds();
        return std::find(ids.begin(), ids.end(), 1) == ids.end();
    };
    Run(5000, kicked);
    EXPECT_TRUE(kicked());
    ASSERT_FALSE(host.Probes[cMPApi::kClientInfo].calls.empty());
    EXPECT_TRUE(clientLockFree);
    EXPECT_EQ(host.Probes[cMPApi::kClientInfo].calls.back().Value, 1);
    QvNetTest::cSamplePart copy;
    // The guest can still read its own record after the host has dropped it.
    EXPECT_TRUE(guest.Api->GetOwnClientInfo(copy));
    EXPECT_EQ(copy.GetValue(), 11);
}

TEST_F(MPApiTest, PlayersSilentForTenSecondsAreReportedOnceAndReportedBack)
{
    tPlayerApi& host = AddPlayer();
    tPlayerApi& guest = AddPlayer();
    ASSERT_TRUE(HostAndJoin(host, guest));
    tHubConditions cut;
    cut.LossPercent = 100;
    m_Hub.SetConditions(cut);
    // Lets datagrams already handed over be dealt with before the times of last hearing are noted;
    // a later arrival would make those times too old.
    Run(100);
    // From now on nothing is heard: each is reported once 10 s have passed since it was last heard.
    std::vector<std::pair<int32_t, uint32_t>> lastHeard = host.Api->GetServerSession()->GetLastReceiveTimes();
    // The host's own client goes over the hub too, so the server keeps a time for it beside the
    // guest's.
    ASSERT_EQ(lastHeard.size(), 2u);
    const uint32_t serverLastHeard = guest.Api->GetClientSession()->GetLastReceiveTime();
    const std::vector<cCallbackProbe::tCall>& hostHeard = host.Probes[cMPApi::kClientSilence].calls;
    const std::vector<cCallbackProbe::tCall>& guestHeard = guest.Probes[cMPApi::kServerSilence].calls;
    Run(15000, [&] { return hostHeard.size() == 2 && guestHeard.size() == 1; });
    ASSERT_EQ(guestHeard.size(), 1u);
    EXPECT_EQ(guestHeard[0].Argument, nullptr);
    // 1 reports that silence has begun, 0 that the other side is heard again.
    EXPECT_EQ(guestHeard[0].Value, 1);
    EXPECT_GT(guestHeard[0].At - serverLastHeard, 10000u);
    // Exactly 10000 ms does not count yet. The upper bound leaves room for a check that runs at
    // intervals and for the 10 ms steps of Run.
    EXPECT_LE(guestHeard[0].At - serverLastHeard, 10120u);
    // Both clients of the host, its own among them, went quiet.
    ASSERT_EQ(hostHeard.size(), 2u);
    for (const cCallbackProbe::tCall& call : hostHeard)
    {
        EXPECT_EQ(call.Value, 1);
        // The client id travels in the pointer argument itself and is turned back into a number.
        // The two reports may come in either order, so the time is looked up by id.
        const int32_t id = int32_t(reinterpret_cast<intptr_t>(call.Argument));
        const auto heard = std::find_if(lastHeard.begin(), lastHeard.end(), [&](const auto& entry) { return entry.first == id; });
        ASSERT_NE(heard, lastHeard.end()) << id;
        EXPECT_GT(call.At - heard->second, 10000u) << id;
        EXPECT_LE(call.At - heard->second, 10120u) << id;
    }
    Run(2000);
    // The silence goes on for 2 s more without a second report.
    EXPECT_EQ(hostHeard.size(), 2u);
    // Default conditions end the total loss, and each silent side is then reported back once.
    m_Hub.SetConditions(tHubConditions());
    Run(6000, [&] { return hostHeard.size() == 4 && guestHeard.size() == 2; });
    ASSERT_EQ(hostHeard.size(), 4u);
    ASSERT_EQ(guestHeard.size(), 2u);
    EXPECT_EQ(guestHeard[1].Value, 0);
    EXPECT_EQ(hostHeard[2].Value, 0);
    EXPECT_EQ(hostHeard[3].Value, 0);
}

// String counts are plain: what the sessions keep, and what comes back from them, holds strings of its
// own, and so does a message sent, with every part it owns.
TEST_F(MPApiTest, WhatGoesToOrComesFromTheSessionsSharesNoStringWithTheCaller)
{
    tPlayerApi& host = AddPlayer();
    tPlayerApi& guest = AddPlayer();
    ASSERT_TRUE(HostAndJoin(host, guest));

    const cString label("guest record");
    auto* info = new QvNetTest::cOtherPart;
    info->SetLabel(label);
    guest.Api->SetLocalClientInfo(info);
    info->Release();
    // A null message or one of another class gives an empty string, which then fails the
    // comparison with the label.
    const auto labelOf = [](cNetworkMessage* message) {
        auto* part = dynamic_cast<QvNetTest::cOtherPart*>(message);
        return part != nullptr ? part->GetLabel() : cString();
    };
    {
        Network::cSessionClient& session = *guest.Api->GetClientSession();
        // The session's threads may replace or use the record at any time, so it is looked at only
        // under the session's lock.
        Platform::RecursiveMutexLock hold(session.GetMutex());
        cNetworkMessage* held = session.GetLocalClientInfo();
        ASSERT_NE(held, nullptr);
        EXPECT_NE(held, info);
        // Declared after the lock and so destroyed before it is let go: this copy shares the
        // session's string, and its plain count must not change outside the lock.
        const cString heldLabel = labelOf(held);
        EXPECT_EQ(heldLabel, label);
        // Equal contents at different addresses show that the text was copied and not shared.
        EXPECT_NE(heldLabel.GetText(), label.GetText());
    }
    Run(3000, [&] {
        QvNetTest::cOtherPart copy;
        return host.Api->GetClientInfo(1, copy) && copy.GetLabel() == label;
    });
    // The guest's record is checked on both machines: on the host it came over the wire, on the
    // guest it is its own.
    for (tPlayerApi* player : {&host, &guest})
    {
        QvNetTest::cOtherPart copy;
        ASSERT_TRUE(player->Api->GetClientInfo(1, copy));
        Network::cSessionClient& session = *player->Api->GetClientSession();
        Platform::RecursiveMutexLock hold(session.GetMutex());
        const cString heldLabel = labelOf(session.GetMemberInfo(1));
        EXPECT_EQ(copy.GetLabel(), label);
        EXPECT_NE(copy.GetLabel().GetText(), heldLabel.GetText());
    }

    const cString name("an order");
    auto* message = new QvNetTest::cSampleMessage;
    message->SetName(name);
    auto* part = new QvNetTest::cOtherPart;
    part->SetLabel(label);
    message->InsertPart(part, -1);
    // Keeps the message alive for the checks below, as Send uses up the other reference.
    message->AddRef();
    guest.Api->Send(message, -1);
    {
        // From here on the message may be in use by the session as well, so it is examined and
        // released under the session's lock.
        Platform::RecursiveMutexLock hold(guest.Api->GetClientSession()->GetMutex());
        EXPECT_EQ(message->GetName(), name);
        // This is the same message object as before, now with a text of its own: sending swaps the
        // strings inside the message rather than leaving the caller's in place. The part it owns
        // is treated alike.
        EXPECT_NE(message->GetName().GetText(), name.GetText());
        EXPECT_NE(labelOf(message->GetPart(0)).GetText(), label.GetText());
        message->Release();
    }
}

namespace
{
// Orders of negative value and other parts are the host's alone.
bool OnlyTheHostSendsNegativeOrders(const cNetworkMessage& message, int32_t senderId)
{
    // The host's id and any id below zero may send everything; the rules below bind the other
    // players alone.
    if (senderId < 0 || senderId == kHostClientId)
        return true;
    if (const auto* order = dynamic_cast<const cJournalOrder*>(&message))
        return order->GetValue() >= 0;
    // Whatever is neither an order nor a cOtherPart passes, sample parts among them.
    return dynamic_cast<const QvNetTest::cOtherPart*>(&message) == nullptr;
}
} // namespace

TEST_F(MPApiTest, WhatItsSenderMayNotSendIsCarriedOutOnNoMachineAndNotRelayed)
{
    // Set on the class and not on one API, so it holds for host and guest alike. It is in place
    // before either exists.
    cMPApi::SetSenderCheck(&OnlyTheHostSendsNegativeOrders);
    tPlayerApi& host = AddPlayer();
    tPlayerApi& guest = AddPlayer();
    ASSERT_TRUE(HostAndJoin(host, guest));
    host.Api->StartGame();
    Run(3000, [&] { return !guest.Probes[cMPApi::kGameStarted].calls.empty(); });
    ASSERT_FALSE(guest.Probes[cMPApi::kGameStarted].calls.empty());

    std::vector<std::string> hostHeard;
    std::vector<std::string> guestHeard;
    const auto note = [](std::vector<std::string>& heard) {
        // The class name is copied during the callback, so the message need not live on. The
        // returned hook refers to the caller's list, which must therefore outlive the Runs.
        return [&heard](void* argument, int32_t) {
            heard.push_back(static_cast<cNetworkMessage*>(argument)->GetDescriptor()->GetName().GetText());
        };
    };
    host.Probes[cMPApi::kMessageFrame].then = note(hostHeard);
    guest.Probes[cMPApi::kMessageFrame].then = note(guestHeard);

    // Both send a host's kind of order and an ordinary one, and a relayed message of each kind.
    const struct
    {
        tPlayerApi* from;
        // Of the four, only the guest's -1 breaks the rule; the host's -3 shows that a negative
        // value is not refused as such.
        int32_t value;
    } orders[] = {{&guest, -1}, {&guest, 2}, {&host, -3}, {&host, 4}};
    for (const auto& order : orders)
    {
        auto* message = new cJournalOrder;
        message->SetValue(order.value);
        order.from->Api->Send(message, -1);
    }
    for (tPlayerApi* from : {&guest, &host})
    {
        auto* other = new QvNetTest::cOtherPart;
        from->Api->SendReliable(other);
        auto* part = new QvNetTest::cSamplePart;
        // The values tell the two sample parts apart by sender, though the check below goes by
        // class name alone.
        part->SetValue(from == &host ? 100 : 101);
        from->Api->SendReliable(part);
    }
    Run(4000, [&] { return host.Journal.size() >= 3 && guest.Journal.size() >= 3 &&
                           hostHeard.size() >= 3 && guestHeard.size() >= 3; });
    // The wait above ends as soon as the expected messages are in. This extra time would let a
    // refused one show up, if it had been passed on after all.
    Run(1500);
    std::vector<int32_t> hostValues;
    std::vector<int32_t> guestValues;
    for (const auto& [value, at] : host.Journal)
        hostValues.push_back(value);
    for (const auto& [value, at] : guest.Journal)
        guestValues.push_back(value);
    // Orders of two senders may be taken in either order, so the values are compared sorted.
    std::sort(hostValues.begin(), hostValues.end());
    std::sort(guestValues.begin(), guestValues.end());
    EXPECT_EQ(hostValues, (std::vector<int32_t>{-3, 2, 4}));
    // The guest's own refused order is missing on the guest too: sending it did not carry it out
    // locally.
    EXPECT_EQ(guestValues, hostValues);
    // The host's other part and both sample parts are relayed to both; the guest's other part to nobody.
    std::sort(hostHeard.begin(), hostHeard.end());
    std::sort(guestHeard.begin(), guestHeard.end());
    EXPECT_EQ(hostHeard, (std::vector<std::string>{"cOtherPart", "cSamplePart", "cSamplePart"}));
    EXPECT_EQ(guestHeard, hostHeard);
    // The check belongs to the whole class, so it is taken off again for the tests that follow.
    cMPApi::SetSenderCheck(nullptr);
}

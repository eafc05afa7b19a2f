/*
 * Tests the search for games on the network in two ways: by handing datagram bytes straight to a
 * finder, and by letting an announcer and a finder talk over a simulated hub. In the direct tests
 * a peer number is first tied to an address with OnPeerAdded; text heard under that number then
 * becomes a list entry built from both. Notices taken from the finder tell what changed since they
 * were last taken. Expiry follows a fake clock, so its limit can be checked exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Net/DatagramHub.h"
#include "Libs/Net/GameSearch.h"
#include "Libs/Net/tests/NetTestSupport.h"
#include "Libs/Net/tests/SessionWire.h"

using namespace Network;
using QvNetTest::cSessionWire;
namespace Net = Platform::Net;

namespace
{
// The length counts the closing zero, so "Desert Map" goes in as 11 bytes.
void Hear(cGameFinder& finder, int32_t number, const std::string& text)
{
    finder.OnData(number, reinterpret_cast<const uint8_t*>(text.c_str()), int32_t(text.size() + 1));
}
} // namespace

TEST(GameSearch, EntriesAppearChangeAndVanishWithTheirNotices)
{
    Platform::FakeClock clock;
    clock.tickMs = 100;
    cGameFinder finder;
    finder.OnPeerAdded(1, Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 7), 0));
    Hear(finder, 1, "Desert Map");
    Hear(finder, 1, "Desert Map");
    std::vector<int32_t> values;
    // The repeated text raised no notice of its own: one kConnected stands for both.
    EXPECT_EQ(cSessionWire::Notices(finder, &values), std::vector<int32_t>{cSessionNotice::kConnected});
    EXPECT_EQ(values, std::vector<int32_t>{1});
    ASSERT_EQ(finder.GetGames().size(), 1u);
    EXPECT_EQ(finder.GetGames()[0].Description, "Desert Map(127.0.0.7)");
    EXPECT_EQ(finder.GetGames()[0].Address, Net::MakeIPv4(127, 0, 0, 7));
    EXPECT_EQ(FormatGameListEntry(finder.GetGames()[0]), "127.0.0.7 Desert Map");

    // Another host on the same address shares the entry: its text follows the latest.
    Hear(finder, 1, "Jungle Map");
    values.clear();
    EXPECT_EQ(cSessionWire::Notices(finder, &values),
              (std::vector<int32_t>{cSessionNotice::kDropped, cSessionNotice::kConnected}));
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(finder.GetGames()[0].Description, "Jungle Map(127.0.0.7)");

    // Silent for 2000 ms it stays, one tick later it is gone.
    clock.AdvanceMs(2000);
    // Last heard at tick 100, the entry is exactly 2000 ms old at 2100 and stays; the next 50 ms
    // take it over the limit.
    finder.OnTick();
    EXPECT_EQ(finder.GetGames().size(), 1u);
    clock.AdvanceMs(50);
    finder.OnTick();
    EXPECT_TRUE(finder.GetGames().empty());
    EXPECT_EQ(cSessionWire::Notices(finder), std::vector<int32_t>{cSessionNotice::kDropped});
}

TEST(GameSearch, LongTextsAreCutAndTextsEndAtTheirZero)
{
    Platform::FakeClock clock;
    cGameFinder finder;
    finder.OnPeerAdded(1, Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 1), 0));
    Hear(finder, 1, std::string(300, 'a'));
    EXPECT_EQ(finder.GetGames()[0].Description, std::string(127, 'a') + "(127.0.0.1)");
    // The whole line is held to 127 characters: the address and its space take 10, which leaves
    // 117 for the text.
    EXPECT_EQ(FormatGameListEntry(finder.GetGames()[0]), "127.0.0.1 " + std::string(117, 'a'));
    finder.OnPeerAdded(2, Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 2), 0));
    const uint8_t bytes[] = {'a', 'b', 0, 'c', 0};
    // All 5 bytes are handed over, but the text stops at the first zero, so 'c' is lost.
    finder.OnData(2, bytes, 5);
    EXPECT_EQ(finder.GetGames()[1].Description, "ab(127.0.0.2)");
    finder.OnPeerAdded(3, Net::MakeAddress(Net::MakeIPv4(127, 0, 0, 7), 0));
    Hear(finder, 3, "Desert Map(2)");
    EXPECT_EQ(FormatGameListEntry(finder.GetGames()[2]), "127.0.0.7 Desert Map");
    // A datagram of a sender the finder never numbered changes nothing.
    Hear(finder, 9, "x");
    EXPECT_EQ(finder.GetGames().size(), 3u);
}

TEST(GameSearch, AnAnnouncedGameIsFoundOverTheHub)
{
    cDatagramHub hub;
    cGameFinder finder;
    // Port 0 leaves the choice of port open, so the announcer has to be given the one GetPort
    // reports.
    ASSERT_TRUE(finder.Start(0, 0, &hub));
    // The finder's own address stands in for the broadcast address.
    cGameAnnouncer announcer;
    const uint16_t port = finder.GetPort();
    ASSERT_TRUE(announcer.Start("Desert Map", port, Net::MakeIPv4(127, 0, 0, 1), Net::MakeIPv4(127, 0, 0, 7), true, &hub));
    EXPECT_TRUE(QvNetTest::WaitUntil([&] {
        hub.Advance(5);
        return finder.GetGames().size() == 1;
    }));
    announcer.Stop();
    finder.Stop();
    // Stopping the finder keeps its list, so the entry can still be read here.
    ASSERT_EQ(finder.GetGames().size(), 1u);
    EXPECT_EQ(finder.GetGames()[0].Description, "Desert Map(127.0.0.7)");
    cGameAnnouncer silent;
    EXPECT_FALSE(silent.Start("Desert Map", port, Net::MakeIPv4(127, 0, 0, 1), 0, false, &hub));
}

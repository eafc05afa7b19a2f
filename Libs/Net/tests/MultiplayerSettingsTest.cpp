/*
 * Checks how the multiplayer settings are read, once from the sample file and then from short
 * texts with missing or unusable keys. A bad key does not fail the reading: it takes a default and
 * its name is listed in DefaultedKeys, whereas an unreadable file makes the call answer false.
 * Ports are held in network byte order and are converted before they are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Net/MultiplayerSettings.h"
#include "Platform/Net/Sockets.h"

using namespace Network;
namespace Net = Platform::Net;

TEST(MultiplayerSettings, TheSampleFileGivesLoopbackValues)
{
    tMultiplayerSettings settings;
    ASSERT_TRUE(ReadMultiplayerSettings(cString(QV_TEST_DATA_DIR "/../../../../data/inf/mplayer.inf"), settings));
    EXPECT_EQ(Net::FromNetworkOrder16(settings.ServerPort), 2000);
    EXPECT_EQ(Net::FromNetworkOrder16(settings.FinderPort), 2001);
    EXPECT_EQ(settings.MaxPlayers, 8);
    EXPECT_EQ(settings.LocalAddress, Net::MakeIPv4(127, 0, 0, 1));
    EXPECT_EQ(settings.BroadcastAddress, Net::MakeIPv4(127, 255, 255, 255));
    EXPECT_EQ(settings.SyncInterval, 5);
    // The ports, player count and interval above equal the defaults, so only this shows that they
    // came from the file.
    EXPECT_TRUE(settings.DefaultedKeys.empty());
}

TEST(MultiplayerSettings, MissingOrUnsoundKeysTakeTheSampleValuesAndAreListed)
{
    struct tCase
    {
        const char* Text;
        uint16_t Server;
        uint16_t Finder;
        int32_t Players;
        int32_t SyncInterval;
        std::vector<std::string> Defaulted;
    };
    // In the first case both ports are 2000 and the finder moves to 2256 without being listed.
    // That is 0x08D0 against 0x07D0, what adding one gives while the bytes are in network order on
    // a little-endian machine. The second shows that key case does not matter, that 3000.7 loses
    // its fraction, and that 100 players and an interval of 0 are refused. In the third, 70000
    // does not fit a 16-bit port.
    const tCase cases[] = {
        {"SERVERPORT = 2000\r\nFINDERPORT = 2000\r\nMAXPLAYERNUM = 4\r\nTRANSTYPE = 0\r\nSYNCINTERVAL = 25\r\n", 2000,
         2256, 4, 25, {"LOCALADDRESS", "BROADCASTADDRESS"}},
        {"serverport = 3000.7\r\nMAXPLAYERNUM = 100\r\nSYNCINTERVAL = 0\r\n", 3000, 2001, 8, 5,
         {"FINDERPORT", "MAXPLAYERNUM", "TRANSTYPE", "LOCALADDRESS", "BROADCASTADDRESS", "SYNCINTERVAL"}},
        {"SERVERPORT = 70000\r\nFINDERPORT = \"x\"\r\nMAXPLAYERNUM = 24\r\nTRANSTYPE = 1\r\nLOCALADDRESS = \"1.2.3\"\r\n"
         "BROADCASTADDRESS = \"127.255.255.255\"\r\n",
         2000, 2001, 24, 5, {"SERVERPORT", "FINDERPORT", "LOCALADDRESS", "SYNCINTERVAL"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.Text);
        tMultiplayerSettings settings;
        ASSERT_TRUE(ReadMultiplayerSettingsText(cString("mplayer.inf"), cString(c.Text), settings));
        EXPECT_EQ(Net::FromNetworkOrder16(settings.ServerPort), c.Server);
        EXPECT_EQ(Net::FromNetworkOrder16(settings.FinderPort), c.Finder);
        EXPECT_EQ(settings.MaxPlayers, c.Players);
        EXPECT_EQ(settings.SyncInterval, c.SyncInterval);
        // Holds whether the key is 0, missing or 1; a 0 is not listed as defaulted either.
        EXPECT_EQ(settings.TransportType, 1);
        // Compares the order as well, which is the same in each case whatever the text's own
        // order.
        EXPECT_EQ(settings.DefaultedKeys, c.Defaulted);
    }
}

TEST(MultiplayerSettings, AFileThatCannotBeReadIsReported)
{
    tMultiplayerSettings settings;
    EXPECT_FALSE(ReadMultiplayerSettings(cString("/nonexistent/qv/mplayer.inf"), settings));
    EXPECT_STREQ(kSettingsNotAccessible, "mplayer.inf file is not accessible!");
}

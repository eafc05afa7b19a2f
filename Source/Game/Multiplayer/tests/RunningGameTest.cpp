// A running multiplayer game's screen: the players' chat lines (how a line is written, who is shown one)
// the text that says the game waits for the others, and the result the conquer rules give the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Game/Game/ConquerOptions.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"

namespace
{
class cRecordingScreens : public cMultiplayerScreensSeam
{
public:
    void OnChatLine(const cString& line) override { lines.push_back(line); }
    void ShowDisconnectWindow(cMultiplayerManager&, const cString& text) override { lines.push_back("window " + text); }
    void ShowMultiplayerMenu(cMultiplayerManager&) override { lines.push_back("menu"); }
    void OfferReplay(const cString& line) override { lines.push_back("replay " + line); }
    std::vector<cString> lines;
};

TEST(MultiplayerChat, ALineCarriesTheSendersNameAndTheTagOfTheSideItIsFor)
{
    const struct
    {
        int32_t side;
        const char* expected;
    } cases[] = {
        {0, "#c0,255,0#<Ann>(#iAXIS_DISPLAY#)#c255,255,255# hold the bridge"},
        {1, "#c0,255,0#<Ann>(#iALLIED_DISPLAY#)#c255,255,255# hold the bridge"},
        {2, "#c0,255,0#<Ann>#c255,255,255# hold the bridge"},
        {-1, "#c0,255,0#<Ann>#c255,255,255# hold the bridge"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cMultiplayerManager::ComposeChatLine("Ann", c.side, "hold the bridge"), cString(c.expected))
            << "side " << c.side;
    // A format sign in a name or text is written as it is.
    EXPECT_EQ(cMultiplayerManager::ComposeChatLine("%s", 5, "100%"), cString("#c0,255,0#<%s>#c255,255,255# 100%"));
}

TEST(MultiplayerChat, ALineForOneSideReachesOnlyThatSidesPlayersAndOthersReachEverybody)
{
    // The local player here keeps the record's default side, 1 (allied).
    cRecordingScreens screens;
    SetMultiplayerScreens(&screens);
    const struct
    {
        int32_t side;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "side " << c.side);
        EXPECT_EQ(cMultiplayerManager::IsChatLineShown(c.side, 1), c.shown);
        EXPECT_EQ(cMultiplayerManager::IsChatLineShown(c.side, 0), c.side != 1);
        screens.lines.clear();
        auto* chat = new cMsgChat;
        chat->SetMessage("line");
        chat->SetSide(c.side);
        cMultiplayerManager::GetInstance()->OnReliableMessage(chat, 0);
        chat->Release();
        EXPECT_EQ(screens.lines.size(), c.shown ? 1u : 0u);
    }
    SetMultiplayerScreens(nullptr);
}

TEST(MultiplayerChat, TheFirstLineOfASessionIsNeverHeldBack)
{
    EXPECT_TRUE(cMultiplayerManager::GetInstance()->HasAnimTimePassed());
}

TEST(MultiplayerConnection, ALostHostShowsItsWindowOnceAndItsAnswerLeadsBackToTheMenu)
{
    cRecordingScreens screens;
    SetMultiplayerScreens(&screens);
    cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
    // Heard again after the loss: nothing more.
    manager->OnServerSilent(nullptr, 0);
    EXPECT_TRUE(screens.lines.empty());
    manager->OnServerSilent(nullptr, 1);
    ASSERT_EQ(screens.lines.size(), 1u);
    EXPECT_EQ(screens.lines[0], cString("window #iMP_YOUDISCONNECTED#"));
    // The host's own record says so too.
    cQVClientInfo host;
    host.SetServer(true);
    manager->OnClientDroppedNotice(static_cast<cNetworkMessage*>(&host), 0);
    ASSERT_EQ(screens.lines.size(), 2u);
    EXPECT_EQ(screens.lines[1], cString("window #iMP_YOUDISCONNECTED#"));
    manager->OnDisconnectWindowClosed();
    EXPECT_EQ(screens.lines.back(), cString("menu"));
    EXPECT_EQ(manager->GetSessionState(), cMultiplayerManager::kNoSession);
    SetMultiplayerScreens(nullptr);
}

TEST(MultiplayerConnection, AJoinerShowsTheHostsReplayOffer)
{
    cRecordingScreens screens;
    SetMultiplayerScreens(&screens);
    auto* offer = new cMsgReplayGame;
    cMultiplayerManager::GetInstance()->OnReliableMessage(offer, 0);
    offer->Release();
    ASSERT_EQ(screens.lines.size(), 1u);
    EXPECT_EQ(screens.lines[0], cString("replay #c0,255,0##iREPLAYGAMEMESSAGE#"));
    SetMultiplayerScreens(nullptr);
}

// The host pauses in a frame and lifts the pause outside the frames: a copy that hears the release before it
// runs that frame keeps it for the pause, which then holds nothing, or it would wait for the host for ever.
TEST(MultiplayerPause, AReleaseHeardBeforeItsPauseOrderIsKeptForThatOrder)
{
    cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
    EXPECT_TRUE(manager->PauseOrderHolds()) << "no release heard: a pause order pauses";
    for (int32_t releases : {1, 2})
    {
        SCOPED_TRACE(releases);
        for (int32_t i = 0; i < releases; ++i)
        {
            auto* release = new cMsgPauseOff;
            manager->OnReliableMessage(release, 0);
            release->Release();
        }
        for (int32_t i = 0; i < releases; ++i)
            EXPECT_FALSE(manager->PauseOrderHolds()) << "order " << i;
        EXPECT_TRUE(manager->PauseOrderHolds()) << "each release is kept for one order only";
    }
    // A pause this player asked for is on its way until a pause order runs or a release comes.
    manager->NotePauseAsked();
    EXPECT_TRUE(manager->IsPauseAsked());
    EXPECT_TRUE(manager->PauseOrderHolds());
    EXPECT_FALSE(manager->IsPauseAsked());
    manager->NotePauseAsked();
    auto* release = new cMsgPauseOff;
    manager->OnReliableMessage(release, 0);
    release->Release();
    EXPECT_FALSE(manager->IsPauseAsked());
    EXPECT_FALSE(manager->PauseOrderHolds()) << "the release lifts the pause asked for";
}

TEST(MultiplayerWaitingText, ShownOnceWhenWaitingStartsAndHiddenOnceWhenItEnds)
{
    // One call a second: waiting, still waiting, flowing again, flowing, waiting at tick 0.
    const struct
    {
        bool waiting;
        uint32_t now;
        int32_t step;
        uint32_t since;
    } steps[] = {{false, 500, 0, 0}, {true, 1000, 1, 1000}, {true, 2000, 0, 1000},
                 {false, 3000, -1, 0}, {false, 4000, 0, 0}, {true, 0, 1, 1}, {true, 5000, 0, 1}};
    uint32_t since = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "at " << s.now << (s.waiting ? " waiting" : " flowing"));
        EXPECT_EQ(cMultiplayerManager::StepWaitingText(s.waiting, since, s.now), s.step);
        EXPECT_EQ(since, s.since);
    }
}

TEST(MultiplayerResult, ThePlayersTeamWinsLosesToAWinnerOrWaitsForTheOthers)
{
    constexpr int32_t W = kConquerWon, L = kConquerLost, U = kConquerUndecided;
    const struct
    {
        const char* name;
        sConquerResults table;
        int32_t playerTeam, expected;
    } cases[] = {
        {"own team undecided", {{U, W, U, U, L, U, U}}, 2, -1},
        {"own team won", {{U, W, U, U, L, U, U}}, 1, 0},
        {"lost, team 1 won", {{U, W, U, U, L, U, U}}, 4, 1},
        {"lost, an earlier team still open", {{U, U, U, U, L, W, U}}, 4, -1},
        {"lost, every team lost", {{L, L, L, L, L, L, L}}, 4, 3},
        // Team 0's own state is not asked; only teams 1-6 can hold the winner.
        {"lost, only team 0 won", {{W, L, L, L, L, L, L}}, 4, 3},
        {"a team outside the table", {{U, W, U, U, L, U, U}}, 7, -1},
        {"no team", {{U, W, U, U, L, U, U}}, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cMultiplayerManager::GameResultFor(&c.table, c.playerTeam), c.expected) << c.name;
    EXPECT_EQ(cMultiplayerManager::GameResultFor(nullptr, 3), 0);
}

TEST(MultiplayerResult, EachResultHasItsWindowTextAndSpeech)
{
    const struct
    {
        int32_t result;
        const char* text;
        const char* speech;
    } cases[] = {
        {0, "#iMULTIPLAYER_YOU_ARE_VICTORIOUS#", "Sounds/Game/Speech/GeneralMessages/victory.wav"},
        {1, "#iMULTIPLAYER_YOU_LOST#", "Sounds/Game/Speech/GeneralMessages/youdefeated.wav"},
        {2, "#iMULTIPLAYER_DRAW#", nullptr},
        {3, "", nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(cMultiplayerManager::ResultText(c.result), c.text) << c.result;
        EXPECT_STREQ(cMultiplayerManager::ResultSpeech(c.result), c.speech) << c.result;
    }
}

TEST(MultiplayerDefeats, EveryMachineTellsOfTheOtherPlayersDefeatsByAllianceOnceEach)
{
    constexpr int32_t W = kConquerWon, L = kConquerLost, U = kConquerUndecided;
    // The local team 1; teams 2 and 3 its allies, 4 to 7 enemies, 0 neutral.
    const int32_t alliance[8] = {0, 1, 1, 1, -1, -1, -1, -1};
    const struct
    {
        const char* name;
        sConquerResults table;
        bool played[8];
        const char* told; // team and A (allied) or E (enemy), in order
    } cases[] = {
        {"an ally and an enemy beaten", {{U, U, L, U, L, U, U}}, {0, 1, 1, 0, 1, 0, 0, 0}, "2A 4E "},
        {"the own defeat is the result's", {{U, L, U, U, W, U, U}}, {0, 1, 1, 0, 1, 0, 0, 0}, ""},
        // Teams nobody plays have no units from the start: their defeat is no news.
        {"unplayed teams", {{L, U, L, L, U, L, L}}, {0, 1, 0, 0, 1, 0, 0, 0}, ""},
        {"a neutral team", {{L, U, U, U, U, U, U}}, {1, 1, 0, 0, 0, 0, 0, 0}, ""},
        {"undecided and won teams", {{U, U, U, W, U, W, U}}, {1, 1, 1, 1, 1, 1, 1, 1}, ""},
        {"every other team beaten", {{L, W, L, L, L, L, L}}, {1, 1, 1, 1, 1, 1, 1, 1}, "2A 3A 4E 5E 6E "},
    };
    for (const auto& c : cases)
    {
        bool announced[8] = {};
        const auto tell = [&] {
            std::string told;
            for (const cMultiplayerManager::tDefeatLine& line :
                 cMultiplayerManager::DefeatsToAnnounce(c.table, 1, alliance, c.played, announced))
            {
                const bool allied = alliance[line.Team] == 1;
                EXPECT_STREQ(line.Text, allied ? "#c0,255,0##iALLIED_DEFEATED#" : "#c0,255,0##iENEMY_DEFEATED#");
                EXPECT_STREQ(line.Sound, allied ? "Sounds/Game/Speech/GeneralMessages/allydefeated.wav" : nullptr);
                told += std::to_string(line.Team) + (allied ? "A " : "E ");
            }
            return told;
        };
        EXPECT_EQ(tell(), c.told) << c.name;
        // The same table again: each defeat is told once.
        EXPECT_EQ(tell(), "") << c.name;
    }
}
} // namespace

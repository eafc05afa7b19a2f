/*
 * Checks the loading screen from the choice of its tip to a real level load running behind it.
 * Progress messages go through the message router to the screen, which moves its bar and forces
 * frames of the application, and a counting application makes those frames measurable. The screen
 * has to be shown before messages are posted, since it stops listening when it is left. Random
 * streams, the seed clock and the tips file outlast a single round, so the cases set them again
 * before relying on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/Briefing.h"
#include "Source/UI/Dialog/LoadingScreen.h"
#include "Source/UI/Dialog/tests/FrontScreensFixture.h"
#include "Source/UI/Pointer.h"

namespace
{
// The program's application as the loading screen sees it: active or not, its frames counted.
class cCountingApplication : public cApplication
{
public:
    // Counts the frame and draws nothing, so the cases need no renderer.
    void Render() override { ++frames; }
    int32_t frames = 0;
};

// A sender of progress messages under any class id.
class cProgressSender : public cReferencedObject
{
public:
    // The class id is passed in and need not be this object's own, which lets one sender stand for
    // worlds, dialogs and plain objects. A null count sends a float of -1 instead of an integer,
    // the form of a message that carries no count.
    void Post(int32_t classId, int32_t number, const int32_t* count)
    {
        tMessageParameter<int32_t> counted(count != nullptr ? *count : 0);
        tMessageParameter<float> plain(-1.0f);
        // Both parameters live on the stack, so they are valid only until Dispatch returns. The
        // cast gives the two branches of the choice a common pointer type.
        GetMessageManager()->Dispatch(this, classId, number, cString(),
                                      count != nullptr ? static_cast<cMessageParameter*>(&counted) : &plain);
    }
};

int32_t ClassIdOf(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }

class LoadingScreenTest : public FrontScreensFixture
{
protected:
    void SetUp() override
    {
        FrontScreensFixture::SetUp();
        // An inactive application gets no forced frames, and then every count of frames here would
        // be 0.
        m_Application.SetActive(true);
    }
    cLoadingScreen& Loading() { return *Registry().GetLoadingScreen(); }
    // The text is written byte for byte, so callers put the \r\n line ends in themselves.
    void WriteTips(const std::string& text) const
    {
        std::filesystem::create_directories(WorkFolder() + "/inf/vitrel");
        std::ofstream(WorkFolder() + "/inf/vitrel/loadingscreens.inf", std::ios::binary) << text;
    }
    std::string ShownTip()
    {
        auto* text = dynamic_cast<cVitrelText*>(Loading().FindWidget("Text"));
        // A missing text widget gives "(none)" and not an empty string, because an empty tip is a
        // valid result in several cases.
        return text != nullptr ? std::string(cString(text->GetText()).GetText()) : std::string("(none)");
    }

    cCountingApplication m_Application;
    cProgressSender m_Sender;
};
} // namespace

TEST_F(LoadingScreenTest, TheTipIsTheTextOfADrawnSectionAndTheGamesStreamNeverMoves)
{
    struct tCase
    {
        const char* name;
        const char* file; // null: no file
        bool picked;
        std::set<std::string> tips;
    };
    // The second tip has its key in lower case and a further value after the comma: the key is
    // found all the same and only the first value becomes the tip. A section without a text still
    // counts as picked, with an empty tip. For the section left open, both the cut text and an
    // empty one are accepted.
    const tCase cases[] = {
        {"two tips", "[One]\r\n{\r\n\tText = \"Dig in.\"\r\n}\r\n[Two]\r\n{\r\n\ttext = \"#iTIP_2#\", more\r\n}\r\n", true,
         {"Dig in.", "#iTIP_2#"}},
        {"a tip without its text", "[One]\r\n{\r\n\tPicture = x\r\n}\r\n", true, {""}},
        {"entries but no sections", "Text = \"Not a tip.\"\r\n", false, {""}},
        {"an empty file", "", false, {""}},
        {"no file", nullptr, false, {""}},
        {"a section left open", "[One]\r\n{\r\n\tText = \"Cut", true, {"Cut", ""}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file of the round before must go, or the case without a file would read it.
        std::filesystem::remove(WorkFolder() + "/inf/vitrel/loadingscreens.inf");
        if (c.file != nullptr)
            WriteTips(c.file);
        SetRandomSeed(1, 12345);
        // Starts with other text to show that the tip is overwritten even when nothing is picked
        // and the result is false.
        cString tip("stale");
        EXPECT_EQ(PickLoadingTip(cString(kLoadingTipsFile), tip), c.picked);
        EXPECT_TRUE(c.tips.count(tip.GetText()) == 1) << tip.GetText();
        // The screen shows what it picked; the game's stream is where it was.
        cDialog::ShowScreen("LoadingScreen");
        // Showing the screen draws a tip of its own, which may differ from the one picked above,
        // so both are compared with the set of possible tips and not with each other.
        EXPECT_TRUE(c.tips.count(ShownTip()) == 1) << ShownTip();
        cDialog::HideScreen("LoadingScreen");
        // Stream 1 belongs to the game. If a tip drew from it, the course of a game would depend
        // on whether a loading screen had been shown.
        EXPECT_EQ(GetRandomSeed(1), 12345);
    }
}

TEST_F(LoadingScreenTest, ASeedClockSeedsTheLooksStreamSoTheSameFrameDrawsTheSameTip)
{
    WriteTips("[One]\r\n{\r\n\tText = \"1\"\r\n}\r\n[Two]\r\n{\r\n\tText = \"2\"\r\n}\r\n[Three]\r\n{\r\n"
              "\tText = \"3\"\r\n}\r\n");
    for (const int32_t frame : {40, 41, 7000})
    {
        SCOPED_TRACE(frame);
        // What seeding the stream with the frame and drawing one of three sections leaves.
        SeedRandom(0, frame);
        // Both bounds are included, so this gives 0, 1 or 2 for the three sections. The tips are
        // numbered from 1: a draw of 0 stands for the tip "1".
        const int32_t drawn = GetRandomInt(0, 0, 2);
        const int32_t after = GetRandomSeed(0);
        SetLoadingSeedClock([frame] { return frame; });
        // Puts the stream somewhere else, so that the tip can match only if the pick seeds the
        // stream from the clock itself.
        SetRandomSeed(0, 99);
        cString tip;
        ASSERT_TRUE(PickLoadingTip(cString(kLoadingTipsFile), tip));
        EXPECT_EQ(std::string(tip.GetText()), std::to_string(drawn + 1));
        // The same seed afterwards means that the pick made just the one draw and took nothing
        // more from the stream.
        EXPECT_EQ(GetRandomSeed(0), after);
    }
    // The clock is shared by the whole process, so the case's own function is removed for those
    // that follow.
    SetLoadingSeedClock({});
}

TEST_F(LoadingScreenTest, ProgressMovesTheBarAndForcesFramesOnlyAsItMoves)
{
    const int32_t world = ClassIdOf(cWorld::GetClassDescriptor());
    const int32_t qvWorld = ClassIdOf(cQVWorld::GetClassDescriptor());
    const int32_t dialog = ClassIdOf(cDialog::GetClassDescriptor());
    const int32_t object = ClassIdOf(cReferencedObject::GetClassDescriptor());
    struct tCase
    {
        const char* name;
        int32_t sender;
        int32_t number;
        bool counted;
        int32_t count;
        int32_t messages;
        float bar;
        int32_t leastFrames, mostFrames;
    };
    // The bar starts at 1 and a whole phase is worth one step. With a count of 200, each message
    // adds 1/200, so 200 of them bring it to 2, and 40 to 50 frames means one for every four or
    // five messages. Thirty whole steps would lead to 31, but the bar stops at 11 after ten, while
    // all thirty messages still force their frame.
    const tCase cases[] = {
        {"a phase of one item: a whole step at once", world, kWorldMsgLoadSection, true, 1, 1, 2.0f, 1, 1},
        {"a phase of 200 items, drawn about every fifth", qvWorld, kWorldMsgStartEntity, true, 200, 200, 2.0f, 40, 50},
        {"the level's world counts under its own class, about every third", qvWorld, kWorldMsgResourceProgress, true, 100, 100, 2.0f, 30, 50},
        {"a count of 0 steps by one", dialog, 0, true, 0, 2, 3.0f, 2, 2},
        {"a count below 0 steps by one", object, 1, true, -7, 1, 2.0f, 1, 1},
        {"a message without a count steps by one", object, 0, false, 0, 1, 2.0f, 1, 1},
        {"whole steps", qvWorld, kQVWorldMsgLevelLoading, false, 0, 3, 4.0f, 3, 3},
        {"the bar stops at its end", qvWorld, kQVWorldMsgLevelLoaded, false, 0, 30, 11.0f, 30, 30},
        {"a plain world's whole step is not heard", world, kQVWorldMsgLevelLoading, false, 0, 3, 1.0f, 0, 0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cDialog::ShowScreen("LoadingScreen");
        EXPECT_EQ(Loading().GetBar().GetValue(), 1.0f);
        EXPECT_EQ(m_Application.frames, 1) << "one frame as it shows";
        // The frame drawn on showing is taken out, so that the limits below apply to the messages
        // alone.
        m_Application.frames = 0;
        for (int32_t i = 0; i < c.messages; ++i)
            m_Sender.Post(c.sender, c.number, c.counted ? &c.count : nullptr);
        // Compared with a tolerance because adding a fraction such as 1/200 many times gathers
        // rounding errors.
        EXPECT_NEAR(Loading().GetBar().GetValue(), c.bar, 1e-3f);
        EXPECT_GE(m_Application.frames, c.leastFrames);
        EXPECT_LE(m_Application.frames, c.mostFrames);
        cDialog::HideScreen("LoadingScreen");
        // Leaving the screen forces one more frame, which must not count towards the next part.
        m_Application.frames = 0;
    }
    // An inactive application draws nothing; the bar moves all the same.
    m_Application.SetActive(false);
    cDialog::ShowScreen("LoadingScreen");
    for (int32_t i = 0; i < 3; ++i)
        m_Sender.Post(qvWorld, kQVWorldMsgLevelLoading, nullptr);
    EXPECT_EQ(Loading().GetBar().GetValue(), 4.0f);
    EXPECT_EQ(m_Application.frames, 0);
    // Still -1, as no value of the bar has been drawn since the screen was shown.
    EXPECT_EQ(Loading().GetLastDrawnValue(), -1.0f);
}

TEST_F(LoadingScreenTest, LeavingFillsTheBarShowsThePointerAgainAndStopsListening)
{
    // The registry's first "LoadingScreen" is this screen, the second a plain one attaching nothing.
    ASSERT_EQ(Registry().GetScreenObject(18), static_cast<cDialog*>(Registry().GetLoadingScreen()));
    EXPECT_EQ(dynamic_cast<cLoadingScreen*>(Registry().GetScreenObject(39)), nullptr);
    // The registry and game state 0 are set up before the pointer is asked for, as the rest of the
    // case needs a current one.
    Registry().Init();
    m_Root->EnterGameState(0);
    cPointer* pointer = Registry().GetCurrentPointer();
    ASSERT_NE(pointer, nullptr);
    // The world's view lies under the screen, the pointer's screen over it; the message window is not shown.
    ScreenNamed("MainViewport")->ActivateScreen();
    ScreenNamed("Pointer")->ActivateScreen();
    // The second round shows that leaving puts everything back well enough for the screen to cover
    // the view and hide the pointer again.
    for (int32_t round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        cDialog::ShowScreen("LoadingScreen");
        EXPECT_TRUE(pointer->IsHidden());
        // The view stays active and is merely kept from drawing, so leaving the screen has only to
        // uncover it.
        EXPECT_FALSE(ScreenNamed("MainViewport")->Draws()) << "covered while the level loads";
        EXPECT_TRUE(ScreenNamed("MainViewport")->IsActive());
        EXPECT_TRUE(ScreenNamed("Pointer")->Draws());
        EXPECT_TRUE(ScreenNamed("MessageWindow")->Draws());
        // Moves the bar to 2, well short of its end, so that the full bar after hiding comes from
        // leaving the screen and not from the messages.
        m_Sender.Post(ClassIdOf(cQVWorld::GetClassDescriptor()), kQVWorldMsgLevelLoading, nullptr);
        m_Application.frames = 0;
        cDialog::HideScreen("LoadingScreen");
        EXPECT_EQ(Loading().GetBar().GetValue(), cLoadingScreen::kBarMaximum);
        EXPECT_EQ(m_Application.frames, 1) << "one last frame with the bar full";
        EXPECT_FALSE(pointer->IsHidden());
        EXPECT_TRUE(ScreenNamed("MainViewport")->Draws());
        // Each showing starts the bar again at 1.
        cDialog::ShowScreen("LoadingScreen");
        EXPECT_EQ(Loading().GetBar().GetValue(), 1.0f);
        cDialog::HideScreen("LoadingScreen");
        const float full = Loading().GetBar().GetValue();
        m_Sender.Post(ClassIdOf(cWorld::GetClassDescriptor()), kWorldMsgLoadSection, nullptr);
        EXPECT_EQ(Loading().GetBar().GetValue(), full) << "nothing heard once left";
    }
}

TEST_F(LoadingScreenTest, TheBriefingsNextLoadsTheSampleLevelBehindTheLoadingScreen)
{
    // The level and its data are looked up in the work folder, so the sample is copied there,
    // replacing files of the same name.
    std::filesystem::copy(QV_SAMPLE_DATA, WorkFolder(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    cQVGame* game = cQVGame::GetInstance();
    game->LoadBaseData();
    game->SetGameMode(new cScenario(cString("levels/Sample.level")));
    game->SetGameState(0);
    // What the person sees while the level loads: the loading screen over nothing else.
    struct tSeen : cReferencedObject
    {
        void OnEntity(cRoutedMessage*)
        {
            // Called in the middle of the load, the only time at which the screens shown during it
            // can be checked. The flag is joined with its old value, so a single wrong moment
            // keeps it false to the end.
            ++heard;
            shownAlone = shownAlone && cDialog::FindScreen("LoadingScreen")->IsActive() && !cDialog::FindScreen("Briefing")->IsActive() &&
                         !cDialog::FindScreen("Management")->IsActive();
        }
        int32_t heard = 0;
        bool shownAlone = true;
    } seen;
    // Filters by the sender's class and the message number, since the world that will send these
    // does not exist yet.
    GetMessageManager()->AddListener(cMessageListener::Make<&tSeen::OnEntity>(
        &seen, cMessageListener::kFilterType, nullptr, ClassIdOf(cWorld::GetClassDescriptor()), kWorldMsgLoadSection));
    // The screen's counters run on from one showing to the next, so the values before the load are
    // kept and differences are compared.
    const int64_t messagesBefore = Loading().GetProgressMessages();
    const int64_t framesBefore = Loading().GetFramesForced();
    cDialog::ShowScreen("Briefing");
    // Next is pressed only if the briefing is really up. Otherwise the world checked below must
    // already have come from showing it.
    if (RegistryScreen("Briefing")->IsShown())
        RegistryScreen("Briefing")->FindWidget("Next")->GetEvents().FireEventToListeners(kDialogLeftPressed);
    // Removed before the first ASSERT, which would leave the function at once and let the router
    // keep a pointer to an object on a stack that is gone.
    GetMessageManager()->RemoveListeners(&seen, MessageCallback<&tSeen::OnEntity>());
    ASSERT_NE(game->GetWorld(), nullptr);
    // Without at least one message heard, the flag checked next would still have its starting
    // value and prove nothing.
    EXPECT_GT(seen.heard, 0);
    EXPECT_TRUE(seen.shownAlone);
    EXPECT_EQ(Shown(), std::set<std::string>{"Management"});
    // The screen also listens to other kinds of progress, so it must have counted more than the
    // one kind heard here.
    EXPECT_GT(Loading().GetProgressMessages() - messagesBefore, seen.heard);
    EXPECT_GT(Loading().GetFramesForced() - framesBefore, 2);
    EXPECT_LT(Loading().GetFramesForced() - framesBefore, Loading().GetProgressMessages() - messagesBefore)
        << "counted phases draw less often than they report";
    EXPECT_EQ(Loading().GetBar().GetValue(), cLoadingScreen::kBarMaximum);
}

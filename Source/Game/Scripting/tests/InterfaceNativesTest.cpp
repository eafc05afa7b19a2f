/*
 * Calls script natives by name through the fixture's Call and checks both the returned cell and
 * the effect on the world, the game singleton or the recording seams. Arguments travel as raw
 * cells: integers as they are, floats by their bits, texts and vectors as addresses in the
 * machine's data. The game singleton is not owned by the fixture, so pause, cut-scene mode and
 * speed have to be put back after a test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Source/Game/Scripting/tests/NativeCallSupport.h"

using namespace NativeCallTest;

namespace
{
class InterfaceNativesTest : public cNativeCallTest
{
protected:
    void TearDown() override
    {
        // Both natives need the seams still installed; the base TearDown sets those to null, so it
        // has to come last.
        Call("SetCutScene", {0, 1});
        Call("ResumeGame", {});
        cQVGame::GetInstance()->SetGameSpeed(1.0f);
        cNativeCallTest::TearDown();
    }
};
} // namespace

TEST_F(InterfaceNativesTest, AlliancesAreReadAndSetOneDirectionAtATime)
{
    EXPECT_EQ(Call("GetAlliance", {1, 2}), 0); // no world
    cQVWorld* world = MakeWorld();
    // SetAlliance(1, 2) writes the table's entry (2, 1), so this seeds the entry (1, 2) it must
    // leave alone. GetAlliance(2, 1) reads that entry below and has to find the 0 again.
    world->GetAlliancesForEdit().Set(1, 2, 0);
    EXPECT_EQ(Call("SetAlliance", {1, 2, -1}), 1);
    EXPECT_EQ(world->GetAlliances().Get(2, 1), -1); // row b, column a
    EXPECT_EQ(Call("GetAlliance", {1, 2}), -1);
    EXPECT_EQ(Call("GetAlliance", {2, 1}), 0); // the other direction kept its value
    EXPECT_EQ(Call("SetAlliance", {3, 4, 255}), 1);
    EXPECT_EQ(Call("GetAlliance", {3, 4}), -1); // the low byte, signed
    // Taken as a copy, because the native answers 1 even for a team it refuses: with 8 or -1 as an
    // index only an unchanged table shows the refusal.
    const cAlliance before = world->GetAlliances();
    EXPECT_EQ(Call("SetAlliance", {8, 1, 1}), 1);
    EXPECT_EQ(Call("SetAlliance", {1, -1, 1}), 1);
    EXPECT_TRUE(world->GetAlliances() == before);
    EXPECT_EQ(Call("GetAlliance", {-1, 2}), 0);
    // The test never sets these two pairs: a team towards itself reads 1, team 0 towards team 5
    // reads 0.
    EXPECT_EQ(Call("GetAlliance", {3, 3}), 1);
    EXPECT_EQ(Call("GetAlliance", {0, 5}), 0);
}

TEST_F(InterfaceNativesTest, RotateVec2WritesTheThreeCellsItReadAndNothingOnARefusedAddress)
{
    const Cell vector = Floats({1.0f, 0.0f, 7.0f});
    // Floats writes at the next free address, so this cell lies directly behind the vector, at
    // vector + 12. A native that wrote four cells instead of three would change the 5.
    const Cell after = Floats({5.0f});
    // The angle is in degrees: 90 turns (1, 0) into (0, 1), and the third cell keeps its 7.
    EXPECT_EQ(Call("RotateVec2", {vector, F(90.0f)}), 1);
    EXPECT_NEAR(FloatAt(vector), 0.0f, 1e-6f);
    EXPECT_NEAR(FloatAt(vector + 4), 1.0f, 1e-6f);
    EXPECT_EQ(FloatAt(vector + 8), 7.0f);
    EXPECT_EQ(FloatAt(after), 5.0f);
    EXPECT_EQ(Call("RotateVec2", {m_Machine.GetHeapTop() + 64, F(90.0f)}), 1); // refused: nothing
    EXPECT_EQ(Call("RotateVec2", {2, F(90.0f)}), 1);                          // off a cell
    // A second quarter turn would have made this 0, so the 1 shows that neither refused call
    // reached the vector.
    EXPECT_NEAR(FloatAt(vector + 4), 1.0f, 1e-6f);
}

TEST_F(InterfaceNativesTest, TextsToNumbersAndTheMathematicalNatives)
{
    struct sCase
    {
        const char* text;
        Cell value;
    };
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so "  -7x" gives -7. A text that does not begin with a number gives 0, and one out of
    // range is held at the nearest int limit.
    for (const sCase& c : {sCase{"42", 42}, sCase{"  -7x", -7}, sCase{"abc", 0}, sCase{"", 0}, sCase{"x12", 0},
                           sCase{"99999999999", INT_MAX}, sCase{"-99999999999", INT_MIN}})
        EXPECT_EQ(Call("Str2Int", {Text(c.text)}), c.value) << c.text;
    EXPECT_FLOAT_EQ(AsFloat(Call("sqrt", {F(16.0f)})), 4.0f);
    // Angles are in radians here, unlike the degrees of RotateVec2. The results come back as float
    // bits, hence AsFloat around each call.
    EXPECT_NEAR(AsFloat(Call("sin", {F(1.5707964f)})), 1.0f, 1e-6f);
    EXPECT_NEAR(AsFloat(Call("cos", {F(0.0f)})), 1.0f, 1e-6f);
    EXPECT_NEAR(AsFloat(Call("asin", {F(1.0f)})), 1.5707964f, 1e-6f);
    EXPECT_NEAR(AsFloat(Call("acos", {F(1.0f)})), 0.0f, 1e-6f);
    EXPECT_NEAR(AsFloat(Call("GetNorthDir", {})), 0.0f, 1e-6f); // no world, no compass
}

// The screen decides what a repeated switch does (and re-seeds); the natives hand over every call as it came.
TEST_F(InterfaceNativesTest, CutSceneNativesHandEverySwitchAndStepToTheCutScene)
{
    // Starts the record empty, so that the indexes 0 to 3 below match the four calls in order.
    m_CutScene.switches.SetCount(0);
    EXPECT_EQ(Call("SetCutScene", {0, 0}), 1);
    EXPECT_EQ(Call("SetCutScene", {1, 1}), 1);
    EXPECT_TRUE(m_CutScene.cutSceneMode);
    EXPECT_EQ(Call("SetCutScene", {7, 0}), 1); // any value but 0 is on
    EXPECT_EQ(Call("SetCutScene", {0, -1}), 1);
    ASSERT_EQ(m_CutScene.switches.GetCount(), 4);
    EXPECT_EQ(m_CutScene.switches[0], 0);
    // Each entry packs both arguments as flags: 1 if the first is not 0, plus 2 if the second is
    // not 0. So {1, 1} is kept as 3, {7, 0} as 1 and {0, -1} as 2.
    EXPECT_EQ(m_CutScene.switches[1], 3);
    EXPECT_EQ(m_CutScene.switches[2], 1);
    EXPECT_EQ(m_CutScene.switches[3], 2);
    EXPECT_FALSE(m_CutScene.cutSceneMode);

    EXPECT_EQ(Call("SetCSProgressSteps", {10}), 1);
    EXPECT_EQ(m_CutScene.progressMaximum, 10.0f);
    Call("CSProgressStep", {3});
    Call("CSProgressStep", {2});
    // Steps add up, 3 + 2 = 5, against the maximum of 10 set before.
    EXPECT_EQ(m_CutScene.progressValue, 5.0f);
}

TEST_F(InterfaceNativesTest, ALockedPauseOutlastsThePlayersPauseKeyUntilResumed)
{
    cQVGame* game = cQVGame::GetInstance();
    EXPECT_EQ(Call("PauseGame", {0, 0}), 1);
    EXPECT_TRUE(game->GetPaused());
    EXPECT_FALSE(m_Interface.pauseTextVisible); // no text asked for
    Call("ResumeGame", {});
    EXPECT_FALSE(game->GetPaused());

    EXPECT_EQ(Call("PauseGame", {1, 1}), 1);
    EXPECT_TRUE(m_Interface.pauseTextVisible);
    // After PauseGame {1, 1} the toggle leaves the game paused; ResumeGame is what ends the pause,
    // and it takes the text away too.
    game->TogglePause(); // the player's pause key
    EXPECT_TRUE(game->GetPaused());
    EXPECT_EQ(Call("ResumeGame", {}), 1);
    EXPECT_FALSE(game->GetPaused());
    EXPECT_FALSE(m_Interface.pauseTextVisible);

    EXPECT_EQ(Call("SetGameSpeed", {F(2.0f)}), 1);
    EXPECT_EQ(AsFloat(Call("GetGameSpeed", {})), 2.0f);
    EXPECT_GT(m_Interface.speedTextWrites, 0);
}

TEST_F(InterfaceNativesTest, GameFlowNativesWithoutAGameModeOrAWorld)
{
    cQVGame* game = cQVGame::GetInstance();
    game->SetGodMode(true);
    game->SetNoDamageMode(true);
    // The answer is 0 without a game mode, yet both flags are cleared: 0 does not mean that
    // nothing was done.
    EXPECT_EQ(Call("GodModeOff", {}), 0);
    EXPECT_FALSE(game->GetGodMode());
    EXPECT_FALSE(game->GetNoDamageMode());
    EXPECT_EQ(Call("RefreshFOW", {}), 0);
    EXPECT_EQ(Call("IsDororizire", {}), 0);
    EXPECT_EQ(Call("AddPP", {10}), 1);
    EXPECT_EQ(Call("HideUI", {}), 1);
    EXPECT_EQ(Call("IsUIVisible", {}), 0);
    EXPECT_EQ(Call("ShowUI", {}), 1);
    EXPECT_EQ(Call("IsUIVisible", {}), 1);
    EXPECT_EQ(Call("GetCameraFollow", {}), 0);
    EXPECT_EQ(Call("Log", {Text("a line"), Text("NoChannel")}), 1);
    // Each call hands out the next number, so the same place and duration given twice yield two
    // ticks rather than one shared.
    const Cell first = Call("AddMapTick", {Floats({1.0f, 2.0f, 0.0f}), F(5.0f)});
    EXPECT_EQ(Call("AddMapTick", {Floats({1.0f, 2.0f, 0.0f}), F(5.0f)}), first + 1);
    EXPECT_EQ(Call("TriggerReinforce", {Text("Relief"), Floats({1, 2, 0}), Floats({3, 4, 0}), 1}), 1);
    EXPECT_EQ(m_Stage.recountedTeams.GetCount(), 8);
    EXPECT_EQ(m_Stage.recountedTeams[7], 7); // the used supply stays as counted for team 7
    EXPECT_EQ(m_Stage.triggeredIds[0], cString("Relief"));
}

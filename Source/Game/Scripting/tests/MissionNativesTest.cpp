/*
 * Runs the mission natives against a real scenario that the fixture makes the game's current mode.
 * Objectives and mission results are read back from the mode's mission, while player messages are
 * caught as text lines by the interface seam and read with LastLine. Tests also take the mode or
 * the world away, to pin what the natives answer without one. The mode, the message mask and the
 * difficulty are set outside the fixture's own members, so tests can affect each other through
 * them.
 */
#include <gtest/gtest.h>

#include <climits>

#include <string>

#include "Libs/Interface/TextServer.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Scripting/tests/NativeCallSupport.h"

using namespace NativeCallTest;

namespace
{
class MissionNativesTest : public cNativeCallTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it installs the interface seam that collects the messages these
        // tests read.
        cNativeCallTest::SetUp();
        m_Mode = new cScenario("levels/None.lvl");
        cQVGame::GetInstance()->SetGameMode(m_Mode);
    }
    void TearDown() override
    {
        cQVGame::GetInstance()->SetGameMode(nullptr);
        // The mask test leaves 6 behind; all eight low bits are set again so that later tests do
        // not start with a narrowed mask.
        SetEnabledMessages(0xFFu);
        cNativeCallTest::TearDown();
    }
    std::string LastLine() const
    {
        const tArray<cWString>& lines = m_Interface.messageLines;
        // Without any line this gives an empty text, so a comparison fails cleanly instead of
        // indexing at -1.
        return lines.GetCount() > 0 ? std::string(NarrowText(lines[lines.GetCount() - 1]).GetText()) : std::string();
    }

    // Handed to the game by SetGameMode and kept here for access only. A test that clears the mode
    // early sets this to null as well.
    cScenario* m_Mode = nullptr;
};
} // namespace

TEST_F(MissionNativesTest, ObjectivesByNameAnsweredAsStated)
{
    cObjectives* objectives = m_Mode->GetMission()->GetObjectives();
    // 0 is the answer for an unknown objective and also the state of a fresh one. The state alone
    // therefore cannot prove that AddObjective worked, which is why the count is checked too.
    EXPECT_EQ(Call("GetObjectiveState", {Text("Hold")}), 0); // never given
    EXPECT_EQ(Call("AddObjective", {Text("Hold"), 0, Text("#iOBJECTIVE_CONQUER#"), Text("Hold the bridge"), 0}), 1);
    ASSERT_EQ(objectives->GetCount(), 1);
    // The last argument, 0, is what keeps the objective from being shown.
    EXPECT_FALSE(objectives->GetAt(0)->GetShown());
    // Adding may tell the player something itself, so the count is taken after it and only growth
    // from here on is put down to the state change.
    const int32_t linesAfterAdd = m_Interface.messageLines.GetCount();
    EXPECT_EQ(Call("GetObjectiveState", {Text("Hold")}), 0);
    EXPECT_EQ(Call("GetObjectiveState", {Text("None")}), 0);
    EXPECT_EQ(Call("SetObjectiveState", {Text("None"), 2}), 0);
    EXPECT_EQ(Call("SetObjectiveState", {Text("Hold"), 2}), 1);
    EXPECT_EQ(Call("GetObjectiveState", {Text("Hold")}), 2);
    const int32_t linesAfterSet = m_Interface.messageLines.GetCount();
    EXPECT_GT(linesAfterSet, linesAfterAdd); // told through the State setter
    EXPECT_EQ(Call("SetObjectiveState", {Text("Hold"), 2}), 1); // equal: nothing told
    EXPECT_EQ(m_Interface.messageLines.GetCount(), linesAfterSet);
    EXPECT_EQ(Call("RemoveObjective", {Text("Hold")}), 1);
    EXPECT_EQ(Call("RemoveObjective", {Text("Hold")}), 0);
    EXPECT_EQ(objectives->GetCount(), 0);

    cQVGame::GetInstance()->SetGameMode(nullptr);
    m_Mode = nullptr;
    EXPECT_EQ(Call("AddObjective", {Text("Hold"), 0, Text("a"), Text("b"), 1}), 0); // no mission
    EXPECT_EQ(Call("GetObjectiveState", {Text("Hold")}), 0);
    EXPECT_EQ(Call("EndMission", {1}), 0);
}

TEST_F(MissionNativesTest, EndMissionEndsTheGameModesMissionWithTheResultAsGivenAndOnce)
{
    // The result is stored without a range check: negative values and even INT_MIN come back as
    // given.
    for (const Cell result : {2, 0, -1, INT_MIN, 1})
    {
        SCOPED_TRACE(result);
        // An ended mission keeps its first result, so each round needs a fresh one.
        m_Mode->SetMission(new cMission);
        EXPECT_EQ(Call("EndMission", {result}), 1);
        EXPECT_EQ(m_Mode->GetMission()->GetState(), result);
        EXPECT_TRUE(m_Mode->GetMission()->HasEnded());
        // The second result is chosen to differ from the first (2 after 1, otherwise 1), so that
        // an overwrite would show.
        EXPECT_EQ(Call("EndMission", {result == 1 ? 2 : 1}), 1); // a later end changes nothing
        EXPECT_EQ(m_Mode->GetMission()->GetState(), result);
        // Lifts the interface pause, so that it does not carry over into the next round or test.
        cQVGame::GetInstance()->PauseForInterface(false);
    }
}

TEST_F(MissionNativesTest, FormattedLinesTakeOnlyIntegerConversionsAndNeverReadPastTheirValues)
{
    struct sCase
    {
        const char* native;
        const char* format;
        // The arrays behind these lists live as long as the cases array, since that is initialised
        // as an aggregate. Copying a case out of the loop would not extend them.
        std::initializer_list<Cell> values;
        const char* line;
    };
    // Values are used up from left to right by the conversions that are accepted, and a rejected
    // one takes none: in "%s %d" with 7 the "%s" stays as text and "%d" still gets the 7. "%%"
    // becomes a single percent sign, while an excessive width or a lone "%" at the end is kept as
    // written.
    const sCase cases[] = {
        {"ShowShortMessageP2", "got %d", {7, 9}, "got 7"}, // one "%d": the second is not used
        {"ShowShortMessageP2", "%d and %d", {7, 9}, "7 and 9"},
        {"ShowShortMessageP1", "%d then %d", {7}, "7 then %d"}, // no value left: literal
        {"ShowShortMessageP1", "%s %d", {7}, "%s 7"},           // a text conversion: literal
        {"ShowShortMessageP3", "%05d|%x|%c", {42, 255, 'A'}, "00042|ff|A"},
        {"ShowShortMessageP4", "%d%d%d%d", {1, 2, 3, 4}, "1234"},
        {"ShowShortMessageP1", "100%% %f %n", {3}, "100% %f %n"},
        {"ShowShortMessageP1", "%999999d", {3}, "%999999d"},
        {"ShowShortMessageP1", "end %", {3}, "end %"},
    };
    for (const sCase& c : cases)
    {
        std::vector<Cell> arguments{Text(c.format)};
        arguments.insert(arguments.end(), c.values.begin(), c.values.end());
        Cell result = 0;
        // Call takes an initializer list, which cannot be built from a vector at run time, so the
        // cells are spelled out by count. The count includes the format: one value is case 2, four
        // values reach the default. A new case must therefore have one to four values, as the
        // default reads arguments[4].
        switch (arguments.size())
        {
        case 2: result = Call(c.native, {arguments[0], arguments[1]}); break;
        case 3: result = Call(c.native, {arguments[0], arguments[1], arguments[2]}); break;
        case 4: result = Call(c.native, {arguments[0], arguments[1], arguments[2], arguments[3]}); break;
        default: result = Call(c.native, {arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]}); break;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(LastLine(), c.line) << c.format;
    }
    // The plain native does not treat its text as a format, so "%d" comes out unchanged.
    EXPECT_EQ(Call("ShowShortMessage", {Text("plain %d")}), 1);
    EXPECT_EQ(LastLine(), "plain %d");
}

TEST_F(MissionNativesTest, MaskCountDownDifficultyAndSupportWithoutRecord)
{
    for (const Cell mask : {0, 255, 6})
    {
        EXPECT_EQ(Call("SetEnabledMessages", {mask}), 1);
        EXPECT_EQ(GetEnabledMessages(), uint32_t(mask));
    }
    EXPECT_EQ(Call("GetCountDown", {}), 0); // no world
    cQVWorld* world = MakeWorld();
    // The fraction is cut towards zero, not rounded down: -3.5 gives -3, and 0.4 already reads as
    // 0.
    for (const auto& [seconds, whole] : {std::pair{12.7f, 12}, std::pair{-3.5f, -3}, std::pair{0.4f, 0}})
    {
        world->SetCountDownSecondsF(seconds);
        EXPECT_EQ(Call("GetCountDown", {}), whole) << seconds;
    }
    EXPECT_EQ(Call("SetCountDown", {30}), 1);
    EXPECT_EQ(Call("GetCountDown", {}), 30);
    cQVGame::GetInstance()->SetDifficulty(2);
    EXPECT_EQ(Call("GetDifficulty", {}), 2);

    // No team record: no support, nothing called.
    EXPECT_EQ(Call("Recon", {3, Floats({1, 2, 3}), 0}), 0);
    EXPECT_EQ(Call("AirStrikePos", {3, Floats({1, 2, 3}), 0x400}), 0);
    EXPECT_EQ(Call("AirStrikeEntity", {3, 0, 0}), 0);
    EXPECT_EQ(Call("Artillery", {3, Floats({1, 2, 3}), 0}), 0);
    // The zeros above could also come from a support call that failed; the empty record shows that
    // the stage was never asked.
    EXPECT_EQ(m_Stage.calls.GetCount(), 0);
    EXPECT_EQ(Call("GetEntityByComp", {0}), 0);
    EXPECT_EQ(Call("AddSoundMessage", {Text("Hello"), Text("hello.wav")}), 1);
    EXPECT_EQ(Call("ClearSoundMessages", {}), 1);
    // DropWorld nulls the fixture's pointer, so the call in TearDown returns at once.
    DropWorld();
    EXPECT_EQ(Call("AddSoundMessage", {Text("Hello"), Text("hello.wav")}), 0);
    EXPECT_EQ(Call("ClearSoundMessages", {}), 0);
}

// A task with a squad of its own (none of a squad-parameters entity names it) is kept by the computer
// players' saved text with its squad: its members in order, state bits, lock, centre and hit points.
#include <gtest/gtest.h>

#include <string>

#include "Source/Game/AI/ComputerPlayerState.h"
#include "Source/Game/AI/tests/TacticalTestSupport.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/QVEntity.h"

using namespace TacticalTest;

namespace
{
class cOwnSquadTest : public cTacticalTest
{
protected:
    cTacticalAI* WorldTactical() const
    {
        auto* ai = dynamic_cast<cAI*>(m_World->FindAIOfTeam(2));
        return ai != nullptr ? ai->GetTacticalAI() : nullptr;
    }
    static uint32_t Id(const cEntity* entity) { return dynamic_cast<const cQVEntity*>(entity)->GetId(); }
};

TEST_F(cOwnSquadTest, ATaskWithASquadOfItsOwnComesBackInItsPlaceWithItsMembersInOrder)
{
    m_World->CreateAIPlayers();
    cTacticalAI* tactical = WorldTactical();
    ASSERT_NE(tactical, nullptr);
    cSoldier* first = Unit({30.0f, 30.0f, 0.0f});
    cSoldier* second = Unit({34.0f, 30.0f, 0.0f});
    cSoldier* third = Unit({38.0f, 30.0f, 0.0f});
    // Locked, so that its task leaves the free units to the other.
    cAISquadObject* named = Squad(1, true);
    Params(named, "Alpha");
    // Its member carries the name, so the loaded world's binding finds it again.
    dynamic_cast<cActorEntity*>(named->GetUnitAt(0))->SetSquadName(cString("Alpha"));
    tactical->AddTask(new cMoveTask(tactical, {60.0f, 60.0f, 0.0f}, 0, named, nullptr));
    // A task made without a squad gathers the team's free units into one of its own.
    auto* own = new cMoveTask(tactical, {50.0f, 50.0f, 0.0f}, 2, nullptr, nullptr);
    tactical->AddTask(own);
    auto* squad = dynamic_cast<cAISquadObject*>(own->GetSquad());
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->GetUnitEntryCount(), 3);
    squad->RestoreStateFlags(5);
    squad->SetLocked(true);

    const tSavedPlayers captured = CaptureSavedPlayers(*m_World);
    ASSERT_EQ(captured.Tasks.size(), 2u);
    const size_t ownPlace = captured.Tasks[0].OwnsSquad ? 0 : 1;
    const tSavedTask& kept = captured.Tasks[ownPlace];
    EXPECT_TRUE(kept.OwnsSquad);
    EXPECT_EQ(kept.Squad, 0u);
    EXPECT_EQ(kept.OwnSquad.Params, 0u);
    std::vector<uint32_t> members;
    for (int32_t i = 0; i < squad->GetUnitEntryCount(); ++i)
        members.push_back(Id(squad->GetUnitAt(i)));
    EXPECT_EQ(kept.OwnSquad.Units, members);
    const std::string text = WriteSavedPlayers(captured);
    tSavedPlayers read;
    ASSERT_TRUE(ReadSavedPlayers(text, read)) << text;
    EXPECT_EQ(WriteSavedPlayers(read), text);

    // The loaded world's tactical AI starts with no tasks and its units free.
    for (int32_t i = tactical->GetTaskCount() - 1; i >= 0; --i)
        tactical->GetTaskAt(i)->Finish(1, true);
    tactical->Update(0.1f);
    ASSERT_EQ(tactical->GetTaskCount(), 0);
    ASSERT_EQ(AI(first)->GetSquad(), nullptr);
    ApplySavedPlayers(*m_World, read);
    ASSERT_EQ(tactical->GetTaskCount(), 2);
    cTask* back = tactical->GetTaskAt(int32_t(ownPlace));
    ASSERT_TRUE(back->GetOwnsSquad());
    auto* backSquad = dynamic_cast<cAISquadObject*>(back->GetSquad());
    ASSERT_NE(backSquad, nullptr);
    for (cSoldier* unit : {first, second, third})
        EXPECT_EQ(AI(unit)->GetSquad(), backSquad);
    EXPECT_EQ(backSquad->GetStateFlags().GetFlags(), 5);
    EXPECT_TRUE(backSquad->GetLocked());
    EXPECT_EQ(WriteSavedPlayers(CaptureSavedPlayers(*m_World)), text);
}

// The own squad follows its task's words; it names no parameters and reads whole or not at all.
TEST(ComputerPlayerOwnSquadText, AnOwnSquadReadsBackAndDamagedOnesAreRefused)
{
    const std::string task = "2 0 3e800000 0 0 0 0 -1 0 42480000 42480000 0 2 0 0 0 -1";
    const std::string own = "0 5 1 41f00000 41f00000 0 0 0 2 18600005 18600006";
    tSavedPlayers saved;
    ASSERT_TRUE(ReadSavedPlayers("players1 0 1 " + task + " " + own + " 0", saved));
    ASSERT_EQ(saved.Tasks.size(), 1u);
    EXPECT_TRUE(saved.Tasks[0].OwnsSquad);
    EXPECT_EQ(saved.Tasks[0].OwnSquad.StateFlags, 5);
    EXPECT_EQ(saved.Tasks[0].OwnSquad.Units, (std::vector<uint32_t>{0x18600005u, 0x18600006u}));
    EXPECT_EQ(WriteSavedPlayers(saved), "players1 0 1 " + task + " " + own + " 0");
    for (const std::string& damaged : {"players1 0 1 " + task + " 0",                           // no squad
                                       "players1 0 1 " + task + " 34800000 5 1 0 0 0 0 0 0 0",  // parameters
                                       "players1 0 1 " + task + " 0 5 1 0 0"})                   // cut short
    {
        tSavedPlayers kept = saved;
        EXPECT_FALSE(ReadSavedPlayers(damaged, kept)) << damaged;
        EXPECT_EQ(kept.Tasks.size(), 1u);
    }
}
} // namespace

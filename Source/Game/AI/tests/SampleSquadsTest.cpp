// The sample level's squad parameters gather their units while the level is set up, before play begins,
// and hand each squad the tactical AI of its team's computer player.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/AI/SquadParams.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
// Loads the sample level without starting play, then walks the cSquadParams entities of the
// "Entities" group and compares their squads' unit counts with a fixed table. The fixture installs
// the computer players before the base set-up runs. After the base tear-down it clears three
// hooks, the task seam, the player maker and the squad finder, so that nothing of them stays
// behind for a later test.
class cSampleSquads : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        InstallComputerPlayers();
        WorldTest::cSampleLevelTest::SetUp();
    }
    void TearDown() override
    {
        WorldTest::cSampleLevelTest::TearDown();
        SetSquadTaskSeam(nullptr);
        SetAIPlayerMaker(nullptr);
        SetAISquadFinder(nullptr);
    }
};

TEST_F(cSampleSquads, EachSquadHoldsItsUnitsAndItsTeamsTacticalAIOnceTheLevelIsSetUp)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    ASSERT_NE(entities, nullptr);
    std::map<std::string, int32_t> members;
    for (tClassSetIterator<cSquadParams> it(entities->GetMembers(), cSquadParams::GetClassDescriptor());
         cSquadParams* params = it.Next();) {
        cAISquadObject* squad = params->GetSquad();
        ASSERT_NE(squad, nullptr) << params->GetSquadName().GetText();
        // The count is kept under the squad's name, so the single comparison below fails on a
        // missing squad and on a surplus one as well as on a wrong count.
        members[params->GetSquadName().GetText()] = squad->GetUnitCount(true);
        EXPECT_NE(squad->GetTacticalAIObject(), nullptr) << params->GetSquadName().GetText();
    }
    const std::map<std::string, int32_t> expected{{"BlueArmour", 1}, {"BlueRifles", 4}, {"RedArmour", 1}, {"RedRifles", 4}};
    EXPECT_EQ(members, expected);
}
} // namespace

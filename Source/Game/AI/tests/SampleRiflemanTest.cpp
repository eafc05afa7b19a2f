// The shipped "Rifleman" template carries a soldier's unit AI: riflemen placed from it know each other,
// the ones of the other side as enemies, their own as friends.
#include <gtest/gtest.h>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Source/Game/AI/tests/AITestSupport.h"

namespace
{
using AITest::cUnitAITest;

TEST_F(cUnitAITest, SampleRiflemenKnowTheirEnemiesAndFriendsFromTheShippedTemplate)
{
    cBaseHolder* holder = m_Game->GetBaseHolder();
    holder->SetEntityBasePath(QV_SAMPLE_DATA "/inf/bases/");
    auto* base = dynamic_cast<cSoldierBase*>(holder->GetBase("Rifleman"));
    ASSERT_NE(base, nullptr);
    base->SetSectorMethod(kSectorByPosition);
    cSoldier* blue = Place(base, {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* mate = Place(base, {24.0f, 20.0f, 0.0f}, 2);
    cSoldier* red = Place(base, {50.0f, 20.0f, 0.0f}, 3);
    for (cSoldier* unit : {blue, mate, red})
        Detect(unit, true);
    ASSERT_NE(dynamic_cast<cSoldierAI*>(AI(blue)), nullptr);
    EXPECT_EQ(AI(blue)->GetTemplate()->GetPSWWeapon(), 6.0f);
    for (cSoldier* unit : {blue, mate, red})
        AI(unit)->RefreshLists(0.0f, 0, nullptr);
    ASSERT_EQ(AI(blue)->GetEnemyCount(), 1);
    EXPECT_EQ(AI(blue)->GetEnemyAt(0)->GetUnit(), red);
    EXPECT_EQ(AI(blue)->GetEnemyAt(0)->GetTargetStateCount(), 1);
    ASSERT_EQ(AI(blue)->GetFriendlyCount(), 1);
    EXPECT_EQ(AI(blue)->GetFriendlyAt(0)->GetUnit(), mate);
    // The medics' and repairers' search reads the same friends through the entities' view of the AI.
    const cUnitAI& seen = *AI(blue);
    ASSERT_EQ(seen.GetFriendlyUnitCount(), 1);
    EXPECT_EQ(seen.GetFriendlyUnitAt(0), mate);
    ASSERT_EQ(AI(red)->GetEnemyCount(), 2);
    EXPECT_EQ(AI(red)->GetFriendlyCount(), 0);
    // The rifle reaches 40: the search radius is the template's 50.
    EXPECT_EQ(AI(blue)->GetCloseUnitsRadius(), 50.0f);
}
} // namespace

// The sample level's script calls the scripted reinforcement "Relief" sixty seconds in: a truck of team 2
// with its two crewmen seated, and two crewmen on foot, placed near (70, 6) and ordered to (70, 24). The
// crews the level file writes inside their seats are soldiers of the level too.
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
class SampleRelief : public SamplePlay::cSamplePlayTest
{
protected:
    static std::vector<cUnit*> UnitsOf(const char* templateName)
    {
        std::vector<cUnit*> units;
        const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
        if (group == nullptr)
            return units;
        for (tClassSetIterator<cUnit> it(group->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
            if (unit->GetEntityBaseName() == templateName)
                units.push_back(unit);
        return units;
    }
    void PlayTo(int32_t frame)
    {
        while (m_Frame < frame)
        {
            Run(25);
            m_Frame += 25;
            PlayOnPastTheMissionsEnd();
        }
    }
    static float DistanceToArrival(const cUnit* unit)
    {
        const tVec3 at = const_cast<cUnit*>(unit)->GetPosition();
        return (tVec3{at.x, at.y, 0.0f} - tVec3{70.0f, 24.0f, 0.0f}).Length();
    }
    int32_t m_Frame = 0;
};
} // namespace

TEST_F(SampleRelief, SixtySecondsInATruckWithItsCrewAndTwoMenOnFootArriveAndMoveToTheirPoint)
{
    PlayTo(58 * SamplePlay::kFramesPerSecond);
    EXPECT_TRUE(UnitsOf("ReliefTruck").empty());
    EXPECT_TRUE(UnitsOf("ReliefCrewman").empty());
    PlayTo(62 * SamplePlay::kFramesPerSecond);

    const std::vector<cUnit*> trucks = UnitsOf("ReliefTruck");
    const std::vector<cUnit*> crewmen = UnitsOf("ReliefCrewman");
    ASSERT_EQ(trucks.size(), 1u);
    ASSERT_EQ(crewmen.size(), 4u);
    cMountPoint* seats = trucks[0]->GetComponent<cMountPoint>();
    ASSERT_NE(seats, nullptr);
    EXPECT_EQ(seats->GetMountedCount(), 2);
    std::vector<cUnit*> onFoot;
    for (cUnit* man : crewmen)
    {
        EXPECT_EQ(man->GetTeam(), 2);
        EXPECT_EQ(man->GetGroup(), cString("Relief"));
        bool seated = false;
        for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
            seated |= seats->GetMountedRecord(i)->GetSoldierRef().Get() == man;
        if (!seated)
            onFoot.push_back(man);
    }
    EXPECT_EQ(onFoot.size(), 2u);
    EXPECT_EQ(trucks[0]->GetTeam(), 2);

    // They were placed near the deploy point and go where they were ordered.
    std::vector<float> before;
    for (cUnit* unit : {trucks[0], onFoot[0], onFoot[1]})
    {
        EXPECT_LT(DistanceToArrival(unit), 30.0f);
        before.push_back(DistanceToArrival(unit));
    }
    PlayTo(75 * SamplePlay::kFramesPerSecond);
    int32_t i = 0;
    for (cUnit* unit : {trucks[0], onFoot[0], onFoot[1]})
        EXPECT_LT(DistanceToArrival(unit), before[size_t(i++)] - 3.0f) << unit->GetStringID();
}

TEST_F(SampleRelief, TheCrewsWrittenInsideTheirSeatsAreSoldiersOfTheLevel)
{
    // Only their seats' references know them in the level file; the level's load keeps them all the same.
    const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    ASSERT_NE(group, nullptr);
    for (const char* name : {"driver3", "passenger3", "gunner1", "gunner2", "sentry1"})
    {
        SCOPED_TRACE(name);
        int32_t found = 0;
        for (tClassSetIterator<cUnit> it(group->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
            found += unit->GetStringID() == name ? 1 : 0;
        EXPECT_EQ(found, 1);
    }
}

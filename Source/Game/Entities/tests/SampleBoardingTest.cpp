// The sample level's boarders: three riflemen whose executors hold a queued Mount order into the truck
// beside them walk up to it and take its seats once play begins.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Engine/Game.h"
#include "Libs/Engine/ObjectGroups.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
class SampleBoarding : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        InstallMovementService();
        InstallHumanMovements();
        InstallUnitOrders();
        WorldTest::cSampleLevelTest::SetUp();
        // The truck's seats live on its model.
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
    }
    void TearDown() override
    {
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        StopEngine();
        SetUnitOrderSeam(nullptr);
        SetCommandOwnerSeam(nullptr);
        SetMovementServiceMaker(nullptr);
        WorldTest::cSampleLevelTest::TearDown();
        SetMovementLists(nullptr);
    }
    template <class T>
    static T* Find(const char* id)
    {
        const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
        if (group == nullptr)
            return nullptr;
        for (tClassSetIterator<T> it(group->GetMembers(), T::GetClassDescriptor()); T* entity = it.Next();)
            if (entity->GetStringID() == id)
                return entity;
        return nullptr;
    }
};
} // namespace

TEST_F(SampleBoarding, TheRiflemenWalkUpToTheTruckAndTakeItsSeats)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    cVehicle* truck = Find<cVehicle>("truck4");
    ASSERT_NE(truck, nullptr);
    cMountPoint* seats = truck->GetComponent<cMountPoint>();
    ASSERT_NE(seats, nullptr);
    const char* boarders[] = {"boarder1", "boarder2", "boarder3"};
    for (const char* id : boarders)
    {
        cSoldier* soldier = Find<cSoldier>(id);
        ASSERT_NE(soldier, nullptr) << id;
        EXPECT_EQ(soldier->GetMount().Get(), nullptr) << id << " starts on foot";
    }
    tVec3 start[3];
    for (int32_t k = 0; k < 3; ++k)
        start[k] = Find<cSoldier>(boarders[k])->GetPos();
    // Three seconds in they are walking up, none seated yet.
    Run(75);
    for (int32_t k = 0; k < 3; ++k)
    {
        cSoldier* soldier = Find<cSoldier>(boarders[k]);
        const tVec3 at = soldier->GetPos();
        EXPECT_GT(std::hypot(at.x - start[k].x, at.y - start[k].y), 0.3f) << boarders[k];
        EXPECT_FALSE(dynamic_cast<cHumanController*>(soldier->GetUnitController())->GetMounted()) << boarders[k];
    }
    Run(25 * 5);
    for (const char* id : boarders)
    {
        SCOPED_TRACE(id);
        cSoldier* soldier = Find<cSoldier>(id);
        EXPECT_EQ(soldier->GetMount().Get(), truck);
        auto* human = dynamic_cast<cHumanController*>(soldier->GetUnitController());
        ASSERT_NE(human, nullptr);
        EXPECT_TRUE(human->GetMounted());
        ASSERT_NE(soldier->GetSeatNode(), nullptr);
        const tMatrix4& node = soldier->GetSeatNode()->GetWorldMatrix();
        EXPECT_NEAR(soldier->GetPos().x, node.m[12], 1e-3f);
        EXPECT_NEAR(soldier->GetPos().y, node.m[13], 1e-3f);
        EXPECT_TRUE(seats->GetMountPosition(soldier->GetMountPosIndex())->GetMounted());
    }
    EXPECT_EQ(seats->CountFreePositions(), 1);
}

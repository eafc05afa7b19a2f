// The sample level's heavy tank drives the move queued in its executor straight over a tree, which falls
// away from it and lies squashed; the tree beside its way stays standing.
#include <gtest/gtest.h>

#include "Libs/Engine/Game.h"
#include "Libs/Engine/ObjectGroups.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/RunoverControllers.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
class SampleTrees : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        InstallMovementService();
        InstallUnitOrders();
        WorldTest::cSampleLevelTest::SetUp();
        // The trees' footprints, which the tank drives over, come from their models.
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
    }
    static cEntity* Entity(const char* id)
    {
        const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
        if (group == nullptr)
            return nullptr;
        for (tClassSetIterator<cQVEntity> it(group->GetMembers(), cQVEntity::GetClassDescriptor()); cQVEntity* e = it.Next();)
            if (e->GetStringID() == id)
                return e;
        return nullptr;
    }
};
} // namespace

TEST_F(SampleTrees, TheHeavyTankFlattensTheTreeInItsWayAndLeavesTheOtherStanding)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    cEntity* crusher = Entity("crusher1");
    cEntity* inTheWay = Entity("tree1");
    cEntity* aside = Entity("tree2");
    ASSERT_NE(crusher, nullptr);
    ASSERT_NE(inTheWay, nullptr);
    ASSERT_NE(aside, nullptr);
    auto* felled = inTheWay->GetComponent<cRunoverTreeController>();
    auto* standing = aside->GetComponent<cRunoverTreeController>();
    ASSERT_NE(felled, nullptr);
    ASSERT_NE(standing, nullptr);
    Run(400);
    EXPECT_GT(crusher->GetPos().x, 30.0f) << crusher->GetPos().x << ", " << crusher->GetPos().y;
    EXPECT_TRUE(felled->GetAlreadyDestroyed());
    // Lying away from the tank, along +x, on the ground rising there.
    EXPECT_GT(felled->GetTrunkAxis().x, 0.8f);
    EXPECT_LT(felled->GetTrunkAxis().z, 0.6f);
    EXPECT_FALSE(standing->GetAlreadyDestroyed());
}
